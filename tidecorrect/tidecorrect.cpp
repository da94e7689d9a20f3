/*
 * tidecorrect: appends the earth-tide gravity value to every record of a
 * feedwatch log, for the instant of the record's UTC stamp at one
 * station; by default from TamEarthTide, with -e from the elastic-Earth
 * model, with -l and the station's ocean loading besides.
 */
#include "number_argument.h"
#include "record_stamp.h"
#include "suite_version.h"
#include "tide_station.h"

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <stdio_ext.h>
#include <string_view>

struct Station {
	double latitude;   // decimal degrees, positive north
	double longitude;  // decimal degrees, positive east
	double elevation;  // metres
};

static const char *const standardInputName = "standard input";

[[noreturn]] static void usage(std::FILE *to, int status);
static bool numberArgument(const char *text, double *value);
static void correctLog(std::FILE *in, const char *name,
    const TideStation *station);
[[noreturn]] static void failWrite();

int main(int argc, char *argv[])
{
	static const option longOptions[] = {
		{"help", no_argument, nullptr, 'h'},
		{"version", no_argument, nullptr, 'V'},
		{nullptr, 0, nullptr, 0},
	};
	bool elastic = false;
	const char *loadingPath = nullptr;
	int ch;

	// A southern latitude such as -33.9 is the first operand, not an
	// option; "+" ends the options at the first operand.
	while (optind < argc && !isNegativeNumber(argv[optind]) &&
	    (ch = getopt_long(argc, argv, "+el:", longOptions, nullptr)) != -1) {
		switch (ch) {
		case 'e':
			elastic = true;
			break;
		case 'l':
			elastic = true;
			loadingPath = optarg;
			break;
		case 'h':
			usage(stdout, 0);
		case 'V':
			std::printf("%s %s\n", "tidecorrect", SUITE_VERSION);
			if (std::fflush(stdout) != 0 || std::ferror(stdout))
				failWrite();
			return 0;
		default:
			usage(stderr, 1);
		}
	}
	argc -= optind;
	argv += optind;
	if (argc < 3)
		usage(stderr, 1);

	Station station;
	if (!numberArgument(argv[0], &station.latitude) ||
	    !numberArgument(argv[1], &station.longitude) ||
	    !numberArgument(argv[2], &station.elevation) ||
	    !(std::fabs(station.latitude) <= 90) ||
	    !(std::fabs(station.longitude) <= 360) ||
	    !std::isfinite(station.elevation))
		usage(stderr, 1);
	argc -= 3;
	argv += 3;

	// The loading file is read before any log, so that a bad one ends the
	// run with nothing written.
	TideStation model;
	char message[512];
	if (prepareTideStation(&model, elastic ? elasticModel : classicalModel,
	    station.longitude, station.latitude, station.elevation, loadingPath,
	    message, sizeof message) != 0) {
		std::fprintf(stderr, "tidecorrect: %s\n", message);
		return 1;
	}

	if (argc == 0)
		correctLog(stdin, standardInputName, &model);
	for (int i = 0; i < argc; i++) {
		if (std::strcmp(argv[i], "-") == 0) {
			correctLog(stdin, standardInputName, &model);
			continue;
		}
		std::FILE *in = std::fopen(argv[i], "r");
		if (in == nullptr) {
			std::fprintf(stderr, "tidecorrect: %s: %s\n", argv[i],
			    std::strerror(errno));
			return 1;
		}
		correctLog(in, argv[i], &model);
		std::fclose(in);
	}

	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		failWrite();
	return 0;
}

[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fputs("usage: tidecorrect [-e] [-l file.blq] lat lon elevation [file ...]\n"
	    "where lat (-90 to 90) and lon (-360 to 360) are in decimal degrees,\n"
	    "      positive north/east, and elevation is in meters;\n"
	    "      each file is a feedwatch log (none or -: standard input);\n"
	    "      -e: elastic-Earth model; -l: ocean loading from file.blq, implies -e.\n",
	    to);
	if (to == stdout && (std::fflush(stdout) != 0 || std::ferror(stdout)))
		failWrite();
	std::exit(status);
}


// The whole text must be a number, so that a slip such as 45,5 or 45.5N
// is refused instead of read as 45.
static bool numberArgument(const char *text, double *value)
{
	if (text[0] == '\0' || std::isspace(static_cast<unsigned char>(text[0])))
		return false;
	char *end;
	*value = std::strtod(text, &end);
	return *end == '\0';
}

// Writes every line of the log with the tide value for its stamp appended,
// from the prepared station's model; ends the run at the first line
// that is neither empty nor a record.
static void correctLog(std::FILE *in, const char *name,
    const TideStation *station)
{
	char *line = nullptr;
	std::size_t size = 0;
	ssize_t length;
	long lineNumber = 0;

	// One thread only: the streams need not lock at every line.
	__fsetlocking(in, FSETLOCKING_BYCALLER);
	__fsetlocking(stdout, FSETLOCKING_BYCALLER);

	while ((length = getline(&line, &size, in)) != -1) {
		lineNumber++;
		std::string_view text(line, static_cast<std::size_t>(length));
		if (text.ends_with('\n'))
			text.remove_suffix(1);
		if (text.empty()) {
			if (std::putchar('\n') == EOF)
				failWrite();
			continue;
		}

		RecordStamp stamp;
		if (!readRecordStamp(text, &stamp)) {
			if (std::fflush(stdout) != 0 || std::ferror(stdout))
				failWrite();
			std::fprintf(stderr, "tidecorrect: %s:%ld: not a record\n", name,
			    lineNumber);
			std::free(line);
			std::exit(1);
		}
		RecordStamp s = nearestSecond(stamp);
		double tide = stationTide(station, s.year, s.month, s.day, s.hour,
		    s.minute, s.second);

		// ",%.3f\n", as printf writes it, at a fraction of printf's cost,
		// which would be a tenth of the model's.
		char value[400];  // room for the widest double in fixed notation
		value[0] = ',';
		char *end = std::to_chars(value + 1, value + sizeof value - 1, tide,
		    std::chars_format::fixed, 3).ptr;
		*end++ = '\n';
		std::size_t valueLength = static_cast<std::size_t>(end - value);
		if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
		    std::fwrite(value, 1, valueLength, stdout) != valueLength)
			failWrite();
	}
	int readError = std::ferror(in) ? errno : 0;
	std::free(line);
	if (readError != 0) {
		std::fprintf(stderr, "tidecorrect: %s: %s\n", name,
		    std::strerror(readError));
		std::exit(1);
	}
}

[[noreturn]] static void failWrite()
{
	std::fprintf(stderr, "tidecorrect: standard output: %s\n",
	    std::strerror(errno));
	std::exit(1);
}
