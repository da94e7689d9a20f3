#include "angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs a filter on text and keeps what it wrote and what it left unread.
struct FilterRun {
	int status;
	std::string out, err, unread;
};

FilterRun runFilter(int (*filter)(FILE *, FILE *, FILE *), std::string input)
{
	FilterRun run{};
	FILE *in = fmemopen(input.data(), input.size(), "r");
	char *outText = nullptr, *errText = nullptr;
	std::size_t outSize = 0, errSize = 0;
	FILE *out = open_memstream(&outText, &outSize);
	FILE *err = open_memstream(&errText, &errSize);
	if (in == nullptr || out == nullptr || err == nullptr)
		std::abort();
	run.status = filter(in, out, err);
	for (int c; (c = std::getc(in)) != EOF;)
		run.unread.push_back(static_cast<char>(c));
	std::fclose(in);
	std::fclose(out);
	std::fclose(err);
	run.out.assign(outText, outSize);
	run.err.assign(errText, errSize);
	std::free(outText);
	std::free(errText);
	return run;
}

TEST(AngleFilters, TheMarkerEndsReadingRightAfterIt)
{
	FilterRun split = runFilter(degsplitFilter, "12.5 -999 45.7625 x\n");
	EXPECT_EQ(split.status, 0);
	EXPECT_EQ(split.out, "\t12 30 0.000000\n");
	EXPECT_EQ(split.unread, " 45.7625 x\n");

	FilterRun join = runFilter(degjoinFilter, "12 30 0\n-999 0 0\n7 8 9\n");
	EXPECT_EQ(join.status, 0);
	EXPECT_EQ(join.out, "\t12.50000000\n");
	EXPECT_EQ(join.unread, "\n7 8 9\n");
}

TEST(AngleFilters, ReadErrorIsAFailure)
{
	for (int (*filter)(FILE *, FILE *, FILE *) : {degsplitFilter, degjoinFilter}) {
		FILE *in = std::fopen("/", "r");
		ASSERT_NE(in, nullptr);
		FILE *out = std::tmpfile();
		FILE *err = std::tmpfile();
		ASSERT_NE(out, nullptr);
		ASSERT_NE(err, nullptr);
		EXPECT_EQ(filter(in, out, err), 1);
		std::rewind(err);
		char message[64] = "";
		EXPECT_NE(std::fgets(message, sizeof message, err), nullptr);
		EXPECT_STREQ(message, "Cannot read standard input.\n");
		std::fclose(in);
		std::fclose(out);
		std::fclose(err);
	}
}

// Near a whole minute the seconds come out close to 0 or to 60.  Whatever
// splitAngle gives must print as a valid angle (minutes below 60, seconds
// below 60.000000) within the rounding of the printed seconds.
TEST(SplitAngle, PrintedSecondsStayBelowSixtyAndWithinRounding)
{
	const double offsets[] = {0, 1e-7, 4e-7, 4.9e-7, 5e-7, 5.1e-7, 6e-7, 1e-6, 1e-3};
	for (int minute = 0; minute <= 400 * 60; minute++) {
		for (double offset : offsets) {
			for (double sign : {1.0, -1.0}) {
				double x = sign * (minute / 60.0 - offset / 3600);
				DegreesMinutesSeconds dms;
				ASSERT_TRUE(splitAngle(x, &dms)) << x;
				char printed[32];
				std::snprintf(printed, sizeof printed, "%lf", dms.seconds);
				double seconds = std::strtod(printed, nullptr);
				ASSERT_GE(dms.minutes, 0) << x;
				ASSERT_LT(dms.minutes, 60) << x;
				ASSERT_GE(seconds, 0) << x;
				ASSERT_LT(seconds, 60) << x;
				ASSERT_EQ(dms.negative, x < 0) << x;

				double magnitude = std::fabs(x);
				double whole = std::fabs(static_cast<double>(dms.degrees));
				double error = (magnitude - whole) * 3600 - dms.minutes * 60 - seconds;
				ASSERT_LE(std::fabs(error), 5e-7 + 5e-9)
				    << x << " split as " << dms.degrees << " " << dms.minutes
				    << " " << printed;
			}
		}
	}
}

}  // namespace
