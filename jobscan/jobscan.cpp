/*
 * jobscan: lists the records of a DC file, the job file of a GPS survey,
 * one readable line per record of the types chosen by the options.
 */
#include "cli/bad_option.h"
#include "jobscan/dc_listing.h"
#include "text/failures.h"
#include "text/printable_text.h"
#include "cli/standard_output.h"
#include "cli/suite_version.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

static const char usageText[] =
    "usage: jobscan [options] DC_file\n"
    "options:\n"
    " -h\tprint header   records\n"
    " -p\t      position\n"
    " -v\t      vector\n"
    " -1\t      QC1\n"
    " -2\t      QC2\n"
    " -3\t      QC3\n"
    " -j\t      Job\n"
    " -n\t      Note\n";

// Long options only, so that every letter keeps its meaning (-h: headers).
enum { optionHelp = 256, optionVersion };
static const struct option longOptions[] = {
	{"help", no_argument, nullptr, optionHelp},
	{"version", no_argument, nullptr, optionVersion},
	{nullptr, 0, nullptr, 0},
};

[[noreturn]] static void usage(std::FILE *to, int status);

int main(int argc, char *argv[])
{
	uint8_t selection = 0;
	int ch;

	if (argc < 2)
		usage(stderr, 1);

	opterr = 0;  // warnBadOption shows the option printable
	while ((ch = getopt_long(argc, argv, "hpv123jn?", longOptions, nullptr)) != -1) {
		switch (ch) {
		case 'h':
			selection |= selectHeader;
			break;
		case 'p':
			selection |= selectPosition;
			break;
		case 'v':
			selection |= selectVector;
			break;
		case '1':
			selection |= selectQC1;
			break;
		case '2':
			selection |= selectQC2;
			break;
		case '3':
			selection |= selectQC3;
			break;
		case 'j':
			selection |= selectJob;
			break;
		case 'n':
			selection |= selectNote;
			break;
		case optionHelp:
			usage(stdout, 0);
		case optionVersion:
			std::printf("%s %s\n", "jobscan", SUITE_VERSION);
			return finishStandardOutput();
		default:
			warnBadOption(argv, "hpv123jn?");
			usage(stderr, 1);
		}
	}
	argc -= optind;
	argv += optind;
	if (argc < 1)
		usage(stderr, 1);

	const char *name = argv[0];
	int dc = open(name, O_RDONLY);
	if (dc < 0)
		failWith(name, std::strerror(errno), "cannot open %s for read.\n", name);

	const Listing to = isatty(STDOUT_FILENO) != 1 ? Listing::plain :
	    utf8Locale() ? Listing::utf8Terminal : Listing::byteTerminal;
	ListResult result = listRecords(dc, selection, stdout, to);
	int reason = errno;
	close(dc);
	if (result == listReadFailed)
		failWith(name, std::strerror(reason), "cannot read %s.\n", name);
	// A write that failed has set the error indicator of standard output.
	return finishStandardOutput();
}

static void usage(std::FILE *to, int status)
{
	std::fputs(usageText, to);
	std::exit(to == stdout ? finishStandardOutput() : status);
}
