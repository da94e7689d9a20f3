/*
 * Python 3 for the architecture the suite is cross-built for: the
 * interpreter's own main, from the target's libpython.  It runs
 * kel_test.py under qemu-user where no python3 of the target can be
 * installed beside this machine's; the standard library it finds under
 * /usr is the same files, its compiled modules the target's own.
 */
#include <Python.h>

int main(int argc, char **argv)
{
	return Py_BytesMain(argc, argv);
}
