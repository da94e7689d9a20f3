#include "output_file.h"

#include "failures.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE *openOutputFile(const char *name, bool append)
{
	const char *openFailure = "Cannot open output file %s for write.\n";
	int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0),
	    0666);
	if (fd < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	// A device or a pipe (/dev/null, a FIFO) is neither claimed nor emptied.
	struct stat st;
	if (fstat(fd, &st) < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	bool regular = S_ISREG(st.st_mode);
	if (regular && flock(fd, LOCK_EX | LOCK_NB) < 0)
		failWith(name, errno == EWOULDBLOCK ? "in use by another program" :
		    std::strerror(errno), openFailure, name);
	std::FILE *file = fdopen(fd, append ? "a" : "w");
	if (file == nullptr)
		failWith(name, std::strerror(errno), openFailure, name);
	if (regular && !append && ftruncate(fd, 0) < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	return file;
}

void writeOutputLine(std::FILE *file, const char *name, const char *line)
{
	if (std::fprintf(file, "%s\n", line) < 0 || std::fflush(file) != 0)
		failWith(name, std::strerror(errno), "Cannot write output file %s.\n",
		    name);
}
