/*
 * degsplit: angles in decimal degrees from a file or standard input to
 * degrees, minutes and seconds on standard output, one line each, up to
 * the end marker -999.
 */
#include "angles.h"

int main(int argc, char *argv[])
{
	return angleFilterMain(argc, argv, "degsplit", degsplitFilter);
}
