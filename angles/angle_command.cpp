/*
 * The command line that degsplit and degjoin share: --help, --version and
 * the input file, read as cat reads it.
 */
#include "angles.h"

#include "standard_output.h"
#include "suite_version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

enum { helpOption = 1, versionOption };

[[noreturn]] static void usage(const char *program)
{
	std::fprintf(stderr, "usage: %s [file]\n", program);
	std::exit(1);
}

int angleFilterMain(int argc, char *argv[], const char *program,
    int (*filter)(int, const char *, FILE *, FILE *))
{
	// Long options only: the filters have no short ones.
	static const option longOptions[] = {
		{"help", no_argument, nullptr, helpOption},
		{"version", no_argument, nullptr, versionOption},
		{nullptr, 0, nullptr, 0},
	};
	int ch;
	while ((ch = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
		switch (ch) {
		case helpOption:
			std::printf("usage: %s [file]\n", program);
			return finishStandardOutput();
		case versionOption:
			std::printf("%s %s\n", program, SUITE_VERSION);
			return finishStandardOutput();
		default:
			usage(program);
		}
	}
	argc -= optind;
	argv += optind;
	if (argc > 1)
		usage(program);

	if (argc == 0 || std::strcmp(argv[0], "-") == 0)
		return filter(STDIN_FILENO, "standard input", stdout, stderr);
	const char *name = argv[0];
	int fd = open(name, O_RDONLY);
	if (fd < 0) {
		std::fprintf(stderr, "Cannot open %s.\n%s: %s\n", name, name, std::strerror(errno));
		return 1;
	}
	int status = filter(fd, name, stdout, stderr);
	close(fd);
	return status;
}
