/*
 * Runs the feedwatch program as a user would and compares its screen, its error output, its log
 * file and the settings of its port with exact expectations. A PtyLogger supplies the port: bytes
 * sent to it should come back as stamped lines in the file and as the same lines, numbered, on the
 * screen. Tests that send records wait for the headings first, then for the number of the last
 * record, and read the file after stopping the program. Runs that fail to open the port need only
 * run() and its exit status.
 */
#include "logger_programs.h"
#include "pty_logger.h"
#include "run_program.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fcntl.h>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string &feedwatch = feedwatchProgram.path;
const std::string &banner = feedwatchProgram.banner;
const std::string &headings = feedwatchProgram.headings;

ProgramResult run(const std::vector<std::string> &args)
{
	return runLogger(feedwatchProgram, args);
}

// One row of the speed table: options go ahead of the other arguments, text is what the port line
// must show, and speed is the termios constant expected in both directions.
struct SpeedCase {
	const char *name;
	std::vector<std::string> options;
	const char *text;
	speed_t speed;
	const char *warning = "";  // on standard error before anything else
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of a dump of its bytes.
void PrintTo(const SpeedCase &c, std::ostream *os)
{
	*os << c.name;
}

// The fallback differs from the default: no -b gives 4800, while a speed that is refused gives
// 2400 and a warning. 38400 has a termios constant of its own and is still refused, so being known
// to termios is not enough.
const SpeedCase speedCases[] = {
    {"Default", {}, "4800", B4800},
    {"Listed300", {"-b", "300"}, "300", B300},
    {"Listed19200", {"-b", "19200"}, "19200", B19200},
    {"NotListed38400", {"-b", "38400"}, "2400", B2400,
        "feedwatch: 38400 baud is not a speed feedwatch takes; it runs at 2400 baud\n"},
    {"Unlisted110", {"-b", "110"}, "2400", B2400,
        "feedwatch: 110 baud is not a speed feedwatch takes; it runs at 2400 baud\n"},
    {"NotANumber", {"-b", "fast"}, "2400", B2400,
        "feedwatch: fast baud is not a speed feedwatch takes; it runs at 2400 baud\n"},
    {"LaterWins", {"-b", "1200", "-b", "9600"}, "9600", B9600},
};

class FeedwatchSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(FeedwatchSpeed, PortLineBeforeThePortIsOpened)
{
	std::vector<std::string> args = GetParam().options;
	args.insert(args.end(), {"-p", noPort, "12", "out.txt"});
	ProgramResult r = run(args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, banner + "Using port " + noPort + " at baud " + GetParam().text + ".\n");
	// The parentheses make a std::string first; without them two character pointers would be
	// added, which does not compile.
	EXPECT_EQ(r.err, GetParam().warning + ("Cannot open port.\n" + noPort +
	    ": No such file or directory\n"));
}

TEST_P(FeedwatchSpeed, SetsThePortRawWithEightBits)
{
	ScratchDir dir;
	PtyLogger logger;
	std::vector<std::string> args = GetParam().options;
	args.insert(args.end(), {"-p", logger.port, "12", dir.file("out.txt")});
	std::string spyLog = dir.file("tcsetattr.log");
	startLogger(logger, {feedwatch, args, termiosSpyEnvironment(spyLog), {}});
	// The headings are the sign that the port has been set up, so its settings are read only after
	// they show.
	ASSERT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	EXPECT_EQ(logger.screen, banner + "Using port " + logger.port + " at baud " +
	    GetParam().text + ".\n" + headings);

	termios t = portSettings(logger);
	EXPECT_EQ(cfgetispeed(&t), GetParam().speed);
	EXPECT_EQ(cfgetospeed(&t), GetParam().speed);
	EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
	// A Linux pseudo-terminal forces eight bits and no parity by itself, so reading the port back
	// would pass whatever the program had asked for. The request recorded through the spy
	// environment is checked instead, and there must be exactly one.
	std::vector<RequestedSettings> requested = requestedSettings(spyLog);
	ASSERT_EQ(requested.size(), 1u);
	EXPECT_EQ(requested[0].cflag & CSIZE, static_cast<tcflag_t>(CS8));
	EXPECT_FALSE(requested[0].cflag & PARENB);
}

// The case's name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, FeedwatchSpeed, testing::ValuesIn(speedCases),
    [](const testing::TestParamInfo<SpeedCase> &info) { return info.param.name; });

TEST(Feedwatch, DefaultPort)
{
	struct stat st;
	if (stat("/dev/ttyS0", &st) == 0)
		GTEST_SKIP() << "/dev/ttyS0 exists; not touching a real port";
	ProgramResult r = run({"12", "out.txt"});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, banner + "Using port /dev/ttyS0 at baud 4800.\n");
	EXPECT_EQ(r.err, "Cannot open port.\n/dev/ttyS0: No such file or directory\n");
}

// Both lists are in record order, so entry i of one belongs to entry i of the other.
struct Logged {
	std::vector<std::string> fileLines;
	std::vector<std::string> screenLines;  // after the headings
};

// Sends the bytes, waits for the screen line of the last record, stops the
// program and returns what it wrote.
Logged logLines(const std::string &counter, const std::vector<std::string> &writes,
                int records, const std::string &timeZone = {})
{
	ScratchDir dir;
	PtyLogger logger;
	Logged logged;
	startLogger(logger, {feedwatch, {"-p", logger.port, counter, dir.file("out.txt")},
	    timeZone.empty() ? std::vector<std::string>{} :
	    std::vector<std::string>{"TZ=" + timeZone}, {}});
	// EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
	// function must return a Logged. Callers therefore assert the number of lines before they
	// index them.
	EXPECT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	for (const std::string &bytes : writes)
		sendBytes(logger, bytes);
	char last[16];
	// Record 6 is awaited as "   6:"; the leading blanks keep the digits of a time stamp from
	// matching.
	std::snprintf(last, sizeof last, "%4d:", records);
	EXPECT_TRUE(waitForScreen(logger, last)) << logger.screen;
	// A record beyond the expected ones would show up here.
	collectOutput(logger, 300);
	terminate(logger);
	logged.fileLines = splitLines(readFile(dir.file("out.txt")));
	std::vector<std::string> screen = splitLines(logger.screen);
	// Five lines of banner, port line and headings come before the records. With fewer,
	// screenLines stays empty, and begin() + 5 would lie past the end.
	if (screen.size() >= 5)
		logged.screenLines.assign(screen.begin() + 5, screen.end());
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");
	return logged;
}

// The file line less its time stamp and comma, after checking the stamp's
// shape: date, comma, time with six digits of microseconds.
std::string afterStamp(const std::string &line)
{
	// A 9 stands for any digit and other characters for themselves, 27 in all:
	// "2040-02-29,12:00:00.000123,leap day,40" gives "leap day,40". A line that does not fit comes
	// back marked and whole, so the caller's comparison fails and shows it.
	const std::string shape = "9999-99-99,99:99:99.999999,";
	bool matches = line.size() >= shape.size();
	for (std::size_t i = 0; matches && i < shape.size(); i++)
		matches = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 :
		    line[i] == shape[i];
	return matches ? line.substr(shape.size()) : "no stamp: " + line;
}

TEST(Feedwatch, WritesRecordsWithStampTextAndCounter)
{
	// Nine lines go in and six records come out: the second, sixth and seventh hold no letter or
	// digit. That test looks at the whole line, before its first three characters are cut, so "ab
	// " is kept and leaves three blanks.
	Logged logged = logLines("c-17", {
	    "01 first reading\n",
	    " ... -- ,,\n",           // no letter or digit: dropped
	    "ab    \n",               // letters only in the first three characters
	    "x12\n",                  // exactly three characters
	    "ABC\r\n",                // the carriage return becomes a blank
	    std::string("\x01\x02\x7f\n"),
	    "\n",
	    "99 a,b,c\n",             // commas in the text stay
	    "\x04" "EOT is a blank\n",
	}, 6);

	std::vector<std::string> expected = {
	    "first reading,c-17", "   ,c-17", ",c-17", " ,c-17", "a,b,c,c-17",
	    "T is a blank,c-17"};
	ASSERT_EQ(logged.fileLines.size(), expected.size());
	ASSERT_EQ(logged.screenLines.size(), expected.size());
	for (std::size_t i = 0; i < expected.size(); i++) {
		EXPECT_EQ(afterStamp(logged.fileLines[i]), expected[i]);
		char number[32];
		std::snprintf(number, sizeof number, "%4zu:", i + 1);
		// The screen repeats the file line, stamp included, behind a number that starts at 1.
		EXPECT_EQ(logged.screenLines[i], number + logged.fileLines[i]);
	}
}

TEST(Feedwatch, LongCounterIsCutAndLongLinesKeepIt)
{
	std::string counter = "123456789012345678901234567890";
	std::string kept = counter.substr(0, 24);
	std::string line1023 = "id " + std::string(1020, 'x');
	std::string line3000 = "id " + std::string(2997, 'y');
	// Four records: the line of 1023 characters fits in one piece, and the line of 3000 makes
	// pieces of 1023, 1023 and 954.
	Logged logged = logLines(counter, {line1023 + "\n", line3000 + "\n"}, 4);

	ASSERT_EQ(logged.fileLines.size(), 4u);
	EXPECT_EQ(afterStamp(logged.fileLines[0]), std::string(1020, 'x') + "," + kept);
	// Pieces of 1023 characters, each written like a line; only the first
	// loses the line's first three characters.
	EXPECT_EQ(afterStamp(logged.fileLines[1]), std::string(1020, 'y') + "," + kept);
	EXPECT_EQ(afterStamp(logged.fileLines[2]), std::string(1023, 'y') + "," + kept);
	EXPECT_EQ(afterStamp(logged.fileLines[3]), std::string(954, 'y') + "," + kept);
}

// Readings of the form "20,0001;": a piece that lost its first characters
// would lose "20," and a short tail would become an empty record.
TEST(Feedwatch, OverlongLineComesOutWholeAcrossItsPieces)
{
	// The lengths are 2049, 3070 and 1500, which leave tails of 3, 1 and 477 characters. The two
	// short tails, "5;2" and "8", would vanish if later pieces lost three characters too; each
	// holds a digit, so neither is dropped as blank.
	for (std::size_t length : {2 * 1023 + 3, 3 * 1023 + 1, 1500}) {
		std::string line;
		for (int i = 0; line.size() < length; i++) {
			char reading[16];
			std::snprintf(reading, sizeof reading, "20,%04d;", i);
			line += reading;
		}
		line.resize(length);
		// Division rounded up: (2049 + 1022) / 1023 is 3, and (3070 + 1022) / 1023 is 4.
		int pieces = static_cast<int>((length + 1022) / 1023);
		Logged logged = logLines("c9", {line + "\n"}, pieces);

		ASSERT_EQ(logged.fileLines.size(), static_cast<std::size_t>(pieces)) << length;
		std::string text;
		for (const std::string &fileLine : logged.fileLines) {
			std::string field = afterStamp(fileLine);
			ASSERT_TRUE(field.ends_with(",c9")) << field;
			text += field.substr(0, field.size() - 3);
		}
		EXPECT_EQ(text, line.substr(3)) << length;
		EXPECT_EQ(afterStamp(logged.fileLines.back()),
		    line.substr((static_cast<std::size_t>(pieces) - 1) * 1023) + ",c9") << length;
	}
}

// Seconds since 1970 for the stamp that begins a line, or -1 if its seven numbers cannot be read.
// The fraction is taken as a whole number of microseconds, so it must have six digits. timegm
// reads the fields as UTC, whatever zone the test itself runs in.
double stampSeconds(const std::string &line)
{
	std::tm tm{};
	int micro = 0;
	if (std::sscanf(line.c_str(), "%d-%d-%d,%d:%d:%d.%d", &tm.tm_year, &tm.tm_mon,
	    &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &micro) != 7)
		return -1;
	tm.tm_year -= 1900;
	tm.tm_mon -= 1;
	return static_cast<double>(timegm(&tm)) + micro / 1e6;
}

double now()
{
	timeval tv;
	gettimeofday(&tv, nullptr);
	return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

TEST(Feedwatch, StampsAreUtcWhateverTheTimeZone)
{
	// A POSIX zone counts hours west of Greenwich, so JST-9 is nine hours ahead. A stamp in local
	// time would miss the window from before to after by 32400 seconds.
	for (const char *zone : {"JST-9", "EST5EDT", "NZST-12NZDT"}) {
		double before = now();
		Logged logged = logLines("5", {"01 one\n02 two\n"}, 2, zone);
		double after = now();
		ASSERT_EQ(logged.fileLines.size(), 2u) << zone;
		double first = stampSeconds(logged.fileLines[0]);
		double second = stampSeconds(logged.fileLines[1]);
		// The microsecond of slack covers rounding when seconds and microseconds are joined in a
		// double.
		EXPECT_GE(first, before - 1e-6) << zone << " " << logged.fileLines[0];
		EXPECT_LE(first, second) << zone;
		EXPECT_LE(second, after + 1e-6) << zone << " " << logged.fileLines[1];
	}
}

// A clock past 2038-01-19 03:14:07, where a 32-bit time_t ends (the
// leap day of 2040 at noon, moved there by a preload): each record is
// stamped with that clock's time, whatever the architecture.
TEST(Feedwatch, StampsPastTheYear2038)
{
	ScratchDir dir;
	const double noon = static_cast<double>(utc(2040, 2, 29, 12));
	const std::string shift = dir.file("clock-shift");
	const double before = now();
	{
		// The block closes the stream, so the shift is in the file before the program starts.
		// Seventeen digits keep the double exact; the default six would write 412345678.25 as
		// 4.12346e+08, more than five minutes off.
		std::ofstream file(shift);
		file.precision(17);
		file << noon - before << "\n";
	}
	PtyLogger logger;
	startLogger(logger, {feedwatch, {"-p", logger.port, "40", dir.file("out.txt")},
	    clockShiftEnvironment(shift), {}});
	ASSERT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	sendBytes(logger, "01 leap day\n02 past 2038\n");
	ASSERT_TRUE(waitForScreen(logger, "   2:")) << whatItDid(logger);
	// Taken once both records have shown, so the shifted clock cannot have stamped them later than
	// noon + elapsed.
	const double elapsed = now() - before;
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");
	std::vector<std::string> lines = splitLines(readFile(dir.file("out.txt")));
	ASSERT_EQ(lines.size(), 2u) << readFile(dir.file("out.txt"));
	for (const std::string &line : lines) {
		EXPECT_EQ(line.rfind("2040-02-29,12:", 0), 0u) << line;
		EXPECT_GE(stampSeconds(line), noon - 1e-3) << line;
		EXPECT_LE(stampSeconds(line), noon + elapsed + 1e-3) << line;
	}
	EXPECT_EQ(afterStamp(lines[0]), "leap day,40");
	EXPECT_EQ(afterStamp(lines[1]), "past 2038,40");
}

// -a on a log just short of 2 GiB, where a 32-bit off_t ends (armhf,
// i386): the records go on past it.  The log is a hole and a line feed,
// and takes no room on the disk.
TEST(Feedwatch, AppendsPastTwoGibibytes)
{
	ScratchDir dir;
	const std::string log = dir.file("out.txt");
	// The line feed is written at start - 1, which makes the file exactly start bytes long, 100
	// short of the limit. The three records take 43, 44 and 43 bytes with their line feeds, 130
	// together, so the third one crosses it.
	const long long start = (2LL << 30) - 100;
	int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	ASSERT_GE(fd, 0) << log;
	ASSERT_EQ(lseek(fd, static_cast<off_t>(start - 1), SEEK_SET), static_cast<off_t>(start - 1));
	ASSERT_EQ(write(fd, "\n", 1), 1);
	ASSERT_EQ(close(fd), 0);

	PtyLogger logger;
	startLogger(logger, {feedwatch, {"-a", "-p", logger.port, "9", log}, {}, {}});
	ASSERT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	sendBytes(logger, "01 first reading\n02 second reading\n03 third reading\n");
	ASSERT_TRUE(waitForScreen(logger, "   3:")) << whatItDid(logger);
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");

	struct stat st;
	ASSERT_EQ(stat(log.c_str(), &st), 0);
	ASSERT_GT(static_cast<long long>(st.st_size), 2LL << 30);
	// Only the bytes from start on are read back, not the hole; the string gets its full size
	// first because pread writes straight into it.
	std::string appended(static_cast<std::size_t>(st.st_size - start), '\0');
	fd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	EXPECT_EQ(pread(fd, appended.data(), appended.size(), static_cast<off_t>(start)),
	    static_cast<ssize_t>(appended.size()));
	close(fd);
	std::vector<std::string> lines = splitLines(appended);
	ASSERT_EQ(lines.size(), 3u) << appended;
	EXPECT_EQ(afterStamp(lines[0]), "first reading,9");
	EXPECT_EQ(afterStamp(lines[1]), "second reading,9");
	EXPECT_EQ(afterStamp(lines[2]), "third reading,9");
}

}  // namespace
