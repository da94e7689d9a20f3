/*
 * tidetable: earth-tide gravity for every minute of one UT day at one
 * station, as three blocks of eight hours.
 */
#include "day_request.h"
#include "tide.h"

#include <cstdio>

static void usage(const char *name);

int main(int argc, char *argv[])
{
	if (argc < 7) {
		usage(argv[0]);
		return 0;
	}

	DayRequest r;
	if (!readDayRequest(argv + 1, &r)) {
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
				double tide = TamEarthTide(r.year, r.month, r.day, hour,
				    minute, 0, r.longitude, r.latitude, r.elevation, 0.0, 0.0);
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
