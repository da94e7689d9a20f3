/*
 * tidetable: earth-tide gravity for every minute of one UT day at one
 * station, as three blocks of eight hours.
 */
#include "tide.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

static void usage(const char *name);
static int32_t intArgument(const char *text);

int main(int argc, char *argv[])
{
	if (argc < 7) {
		usage(argv[0]);
		return 0;
	}

	double latitude = std::strtod(argv[1], nullptr);
	double longitude = std::strtod(argv[2], nullptr);
	double elevation = std::strtod(argv[3], nullptr);
	int32_t year = intArgument(argv[4]);
	int32_t month = intArgument(argv[5]);
	int32_t day = intArgument(argv[6]);

	if (month < 1 || month > 12) {
		usage(argv[0]);
		return 1;
	}

	for (int blockStart = 0; blockStart < 24; blockStart += 8) {
		for (int k = 0; k < 7; k++)
			std::fputs("HR:MN  KEL| ", stdout);
		std::fputs("HR:MN  KEL\n", stdout);
		for (int k = 0; k < 7; k++)
			std::fputs("-----  ---| ", stdout);
		std::fputs("-----  ---\n", stdout);

		for (int minute = 0; minute < 60; minute++) {
			for (int hour = blockStart; hour < blockStart + 8; hour++) {
				double tide = TamEarthTide(year, month, day, hour,
				    minute, 0, longitude, latitude, elevation, 0.0, 0.0);
				std::printf("%02d:%02d %4.0f", hour, minute, tide);
				std::fputs(hour < blockStart + 7 ? "| " : "\n", stdout);
			}
		}
		std::putchar('\n');
	}

	if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
		std::fputs("Cannot write standard output.\n", stderr);
		return 1;
	}
	return 0;
}

static void usage(const char *name)
{
	std::printf("usage: %s <lat> <lon> <elevation> <year> <month> <day>\n", name);
	std::fputs("where lat/lon are in decimal degrees, positive north/east;\n", stdout);
	std::fputs("      elevation in meters;\n", stdout);
	std::fputs("      year is 4 digits, month is 1-12, and day is 1-31 in month\n", stdout);
	std::fputs("      output is GMT time and correction.\n", stdout);
}

// Leading integer of the text, as atoi reads it, but without atoi's
// undefined behaviour for numbers beyond the range of int32_t: those
// saturate.
static int32_t intArgument(const char *text)
{
	long value = std::strtol(text, nullptr, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return static_cast<int32_t>(value);
}
