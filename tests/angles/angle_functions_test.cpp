#include "angles/angle_filters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A file in memory holding text, open for reading from its start.
int memoryFile(const std::string &text)
{
	// Writing leaves the offset at the end of the file, so it is set back before the descriptor is
	// handed out.
	int fd = memfd_create("angles", 0);
	if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
	    lseek(fd, 0, SEEK_SET) != 0)
		std::abort();
	return fd;
}

// Runs a filter on text and keeps what it wrote and what it left unread.
struct FilterRun {
	int status;
	std::string out, err, unread;
};

FilterRun runFilter(int (*filter)(int, const char *, FILE *, FILE *), const std::string &input)
{
	FilterRun run{};
	int in = memoryFile(input);
	char *outText = nullptr, *errText = nullptr;
	std::size_t outSize = 0, errSize = 0;
	FILE *out = open_memstream(&outText, &outSize);
	FILE *err = open_memstream(&errText, &errSize);
	if (out == nullptr || err == nullptr)
		std::abort();
	run.status = filter(in, "standard input", out, err);
	char c;
	// The filter read through this same descriptor, so whatever still comes out of it is what the
	// filter left for the next reader.
	while (read(in, &c, 1) == 1)
		run.unread.push_back(c);
	close(in);
	std::fclose(out);
	std::fclose(err);
	// A memory stream's pointer and size are only sure to be current after a flush or close, so
	// the text is copied after fclose and then freed here.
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
	// The marker stands in the place of the degrees, and the two numbers after it are consumed
	// with it: reading ends after the whole triple, before its newline.
	EXPECT_EQ(join.unread, "\n7 8 9\n");

	// The marker may be the start of a word.
	split = runFilter(degsplitFilter, "12.5 -999abc 7\n");
	EXPECT_EQ(split.status, 0);
	EXPECT_EQ(split.unread, "abc 7\n");
}

TEST(AngleFilters, ReadErrorIsAFailureWithItsReason)
{
	for (auto filter : {degsplitFilter, degjoinFilter}) {
		// Opening a directory for reading succeeds and read then fails with EISDIR, which gives a
		// read error without any special device.
		int in = open("/", O_RDONLY);
		ASSERT_GE(in, 0);
		FILE *out = std::tmpfile();
		FILE *err = std::tmpfile();
		ASSERT_NE(out, nullptr);
		ASSERT_NE(err, nullptr);
		EXPECT_EQ(filter(in, "/", out, err), 1);
		std::rewind(err);
		char message[128] = "";
		std::size_t n = std::fread(message, 1, sizeof message - 1, err);
		EXPECT_EQ(std::string(message, n), "Cannot read /.\n/: Is a directory\n");
		close(in);
		std::fclose(out);
		std::fclose(err);
	}
}

// Numbers, each a whole word for strtod, with runs of white space that put
// the ends of the buffer anywhere, also inside long words.
TEST(NumberReader, ReadsTheSameNumbersWhateverTheBufferSize)
{
	// The fixed seed repeats the same engine sequence in each run, so a failure can be reproduced.
	std::mt19937_64 random(1077);
	std::uniform_real_distribution<double> angle(-400, 400);
	std::uniform_int_distribution<int> form(0, 5), blanks(1, 700);
	std::vector<std::string> words;
	for (int i = 0; i < 3000; i++) {
		char text[64];
		double x = angle(random);
		switch (form(random)) {
		case 0: std::snprintf(text, sizeof text, "%.17g", x); break;
		case 1: std::snprintf(text, sizeof text, "%a", x); break;
		case 2: std::snprintf(text, sizeof text, "%+.3e", x); break;
		case 3: std::snprintf(text, sizeof text, "%.0f.", x); break;
		// Forms 4 and 5 both land here, so plain decimals are about a third of the words.
		default: std::snprintf(text, sizeof text, "%.6f", x); break;
		}
		words.push_back(text);
	}
	// The longest word read, and a number spelt out to that length.
	words.push_back(std::string(longestWord, '0'));
	// Two characters of "0.", longestWord - 3 zeros and the final 1 make exactly longestWord
	// characters.
	words.push_back("0." + std::string(longestWord - 3, '0') + "1");

	std::string input;
	for (const std::string &w : words)
		input += w + std::string(static_cast<std::size_t>(blanks(random)), " \n\t"[w.size() % 3]);
	// The last word ends where the input does.
	input.erase(input.find_last_not_of(" \n\t") + 1);

	// The smallest buffer holds the longest word and one character more, so nearly every word
	// meets the buffer's end somewhere; the largest takes many words at a time.
	for (std::size_t size : {longestWord + 1, longestWord + 2, std::size_t{4096}, std::size_t{65536}}) {
		std::vector<char> buffer(size);
		int fd = memoryFile(input);
		NumberReader reader{.name = "input", .input = {.fd = fd, .buffer = buffer, .longest = longestWord}};
		for (const std::string &w : words) {
			std::string_view text;
			double value;
			ASSERT_EQ(readNumber(&reader, &text, &value), NumberRead::number) << w;
			ASSERT_EQ(text, w) << size;
			ASSERT_EQ(value, std::strtod(w.c_str(), nullptr)) << w;
		}
		std::string_view text;
		double value;
		// The last word has no white space after it, so it must have been returned as a number
		// above before the end is reported here.
		EXPECT_EQ(readNumber(&reader, &text, &value), NumberRead::endOfInput);
		close(fd);
	}
}

TEST(NumberReader, AWordLongerThanAnyNumberIsRefused)
{
	const std::string tooLong(longestWord + 1, '7');
	struct Case {
		std::string input;
		// The long word is tried at the very start, after a number has already been read, and at
		// twice the length, where it cannot fit the buffer.
		int numbersBefore;
	} cases[] = {{tooLong, 0}, {"12 " + tooLong + "5 7", 1}, {tooLong + tooLong, 0}};
	for (const Case &c : cases) {
		std::vector<char> buffer(longestWord + 1);
		int fd = memoryFile(c.input);
		NumberReader reader{.name = "input", .input = {.fd = fd, .buffer = buffer, .longest = longestWord}};
		std::string_view text;
		double value;
		for (int i = 0; i < c.numbersBefore; i++)
			ASSERT_EQ(readNumber(&reader, &text, &value), NumberRead::number);
		EXPECT_EQ(readNumber(&reader, &text, &value), NumberRead::unreadable);
		// The text reported is the first longestWord + 1 characters in all three cases, even where
		// the word goes on with a 5 or with more sevens.
		EXPECT_EQ(text, tooLong);
		close(fd);
	}
}

// On a terminal the angles of a line show before the next line is typed.
TEST(AngleFilters, LinesAreWrittenBeforeWaitingForInput)
{
	int in[2], out[2];
	ASSERT_EQ(pipe(in), 0);
	ASSERT_EQ(pipe(out), 0);
	FILE *outStream = fdopen(out[1], "w");
	ASSERT_NE(outStream, nullptr);
	int status = -1;
	std::thread filter([&] { status = degsplitFilter(in[0], "standard input", outStream, stderr); });

	ASSERT_EQ(write(in[1], "12.5 -12.5\n", 11), 11);
	const std::string expected = "\t12 30 0.000000\n\t-12 30 0.000000\n";
	std::string shown;
	while (shown.size() < expected.size()) {
		// The ten seconds keep a filter that holds back its output from hanging the test: the loop
		// ends and the comparison below fails.
		pollfd ready{out[0], POLLIN, 0};
		if (poll(&ready, 1, 10000) != 1)
			break;
		char text[64];
		ssize_t n = read(out[0], text, sizeof text);
		if (n <= 0)
			break;
		shown.append(text, static_cast<std::size_t>(n));
	}
	// EXPECT and not ASSERT: after a mismatch the marker must still be sent and the thread joined,
	// since destroying a joinable thread ends the program.
	EXPECT_EQ(shown, expected);

	// The write end of the pipe is still open, so the filter sees no end of input and has to stop
	// at the marker. Its status is read only after the join.
	ASSERT_EQ(write(in[1], "-999\n", 5), 5);
	filter.join();
	EXPECT_EQ(status, 0);
	// This closes out[1] too, which the stream owns since fdopen.
	std::fclose(outStream);
	close(in[0]);
	close(in[1]);
	close(out[0]);
}

// On a terminal degjoin ends at -999 alone on its line, waiting for no
// minutes and seconds that will never be typed.
TEST(AngleFilters, DegjoinEndsAtTheMarkerLineWithoutWaiting)
{
	int in[2];
	ASSERT_EQ(pipe(in), 0);
	char *outText = nullptr;
	std::size_t outSize = 0;
	FILE *outStream = open_memstream(&outText, &outSize);
	ASSERT_NE(outStream, nullptr);
	std::atomic<bool> done{false};
	int status = -1;
	std::thread filter([&] {
		status = degjoinFilter(in[0], "standard input", outStream, stderr);
		done = true;
	});

	ASSERT_EQ(write(in[1], "12 30 0\n-999\n", 13), 13);
	for (int waited = 0; !done && waited < 10000; waited += 10)
		usleep(10000);
	bool endedAtTheMarker = done;
	close(in[1]);  // lets a filter that still waits end
	filter.join();
	EXPECT_TRUE(endedAtTheMarker);
	EXPECT_EQ(status, 0);
	std::fclose(outStream);
	EXPECT_EQ(std::string(outText, outSize), "\t12.50000000\n");
	std::free(outText);
	close(in[0]);
}

// Near a whole minute the seconds come out close to 0 or to 60.  Whatever
// splitAngle gives must print as a valid angle (minutes below 60, seconds
// below 60.000000) within the rounding of the printed seconds.
TEST(SplitAngle, PrintedSecondsStayBelowSixtyAndWithinRounding)
{
	// In seconds, gathered around 5e-7, half of the last printed digit, where printing turns from
	// rounding up to 60.000000 to staying at 59.999999.
	const double offsets[] = {0, 1e-7, 4e-7, 4.9e-7, 5e-7, 5.1e-7, 6e-7, 1e-6, 1e-3};
	for (int minute = 0; minute <= 400 * 60; minute++) {
		for (double offset : offsets) {
			for (double sign : {1.0, -1.0}) {
				// The angle lies offset seconds short of a whole minute. Minute 750 with 1e-7 is
				// 12 29 59.9999999, which would print as 60.000000 and so has to come out as 12 30
				// 0.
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
				// At minute 0 the offset takes the angle across zero, so the expected sign comes
				// from x itself and not from sign; -0.0 counts as not negative.
				ASSERT_EQ(dms.negative, x < 0) << x;

				double magnitude = std::fabs(x);
				double whole = std::fabs(static_cast<double>(dms.degrees));
				double error = (magnitude - whole) * 3600 - dms.minutes * 60 - seconds;
				// Half a unit of the sixth decimal for the printing, and 5e-9 for the
				// floating-point error of the angle scaled to seconds.
				ASSERT_LE(std::fabs(error), 5e-7 + 5e-9)
				    << x << " split as " << dms.degrees << " " << dms.minutes
				    << " " << printed;
			}
		}
	}
}

}  // namespace
