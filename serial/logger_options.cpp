#include "logger_options.h"

#include "standard_output.h"
#include "suite_version.h"

#include <cstdlib>
#include <vector>

namespace {

// Values that no short option has.
enum LongOption { helpOption = 0x100, versionOption };

[[noreturn]] void answered()
{
	std::exit(finishStandardOutput());
}

}  // namespace

const option loggerLongOptions[] = {
	{"help", no_argument, nullptr, helpOption},
	{"version", no_argument, nullptr, versionOption},
	{nullptr, 0, nullptr, 0},
};

void answerLongOptions(int argc, char *argv[], const char *shortOptions,
                       const char *program, const char *version,
                       void (*printUsage)(std::FILE *))
{
	// getopt_long reorders what it reads: read a copy, so that the
	// program's own reading sees the command line as it was given.
	std::vector<char *> copy(argv, argv + argc + 1);
	opterr = 0;
	int ch;
	while ((ch = getopt_long(argc, copy.data(), shortOptions, loggerLongOptions,
	    nullptr)) != -1) {
		if (ch == helpOption) {
			printUsage(stdout);
			answered();
		}
		if (ch == versionOption) {
			std::printf("%s %s (version %s)\n", program, SUITE_VERSION, version);
			answered();
		}
	}
	opterr = 1;
	optind = 0;  // glibc: start afresh, as for a new command line
}
