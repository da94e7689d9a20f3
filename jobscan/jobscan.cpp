/*
 * jobscan: lists the records of a DC file, the job file of a GPS survey,
 * one readable line per record of the types chosen by the options.
 */
#include "dc_listing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

[[noreturn]] static void usage();

int main(int argc, char *argv[])
{
	uint8_t selection = 0;
	int ch;

	if (argc < 2)
		usage();

	while ((ch = getopt(argc, argv, "hpv123jn?")) != -1) {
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
		default:
			usage();
		}
	}
	argc -= optind;
	argv += optind;
	if (argc < 1)
		usage();

	const char *name = argv[0];
	std::FILE *dc = std::fopen(name, "r");
	if (dc == nullptr) {
		std::fprintf(stderr, "cannot open %s for read.\n", name);
		return 1;
	}

	ListResult result = listRecords(dc, selection, stdout);
	std::fclose(dc);
	if (result == listReadFailed) {
		std::fprintf(stderr, "cannot read %s.\n", name);
		return 1;
	}
	if (result == listWriteFailed || std::fflush(stdout) != 0 ||
	    std::ferror(stdout)) {
		std::fputs("Cannot write standard output.\n", stderr);
		return 1;
	}
	return 0;
}

static void usage()
{
	std::fputs("usage: jobscan [options] DC_file\n"
	    "options:\n"
	    " -h\tprint header   records\n"
	    " -p\t      position\n"
	    " -v\t      vector\n"
	    " -1\t      QC1\n"
	    " -2\t      QC2\n"
	    " -3\t      QC3\n"
	    " -j\t      Job\n"
	    " -n\t      Note\n", stderr);
	std::exit(1);
}
