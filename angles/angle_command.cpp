/*
 * The command line that degsplit and degjoin share: they read standard
 * input and take no arguments; --help and --version answer, and any
 * other argument is ignored with a warning, so that a file named there is
 * not taken for what was read.
 */
#include "angles/angle_command.h"

#include "text/printable_text.h"
#include "cli/standard_output.h"
#include "cli/suite_version.h"

#include <cstdio>
#include <cstring>

bool answerCommandLine(int argc, char *argv[], const char *program, int *status)
{
	for (int i = 1; i < argc; i++) {
		if (std::strcmp(argv[i], "--help") == 0) {
			std::printf("usage: %s < input\n", program);
			*status = finishStandardOutput();
			return true;
		}
		if (std::strcmp(argv[i], "--version") == 0) {
			std::printf("%s %s\n", program, SUITE_VERSION);
			*status = finishStandardOutput();
			return true;
		}
	}
	for (int i = 1; i < argc; i++)
		std::fprintf(stderr, "Ignoring argument \"%s\": the angles are read from standard input.\n",
		    printable(argv[i]).c_str());
	return false;
}
