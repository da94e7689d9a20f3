/*
 * Runs the download program and checks its screen, its standard error, the settings it asks of the
 * line and the file it writes. Runs that cannot open their port go through run, which returns the
 * status and both outputs. The others play the logger on a pseudo-terminal: they wait for the
 * headings, send bytes that include \x04 to end the dump, and wait for the exit before they read
 * the file. The settings table serves two tests, one without a port and one with; dump wraps a
 * whole session for the tests of what is stored.
 */
#include "logger_programs.h"
#include "pty_logger.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string &download = downloadProgram.path;
const std::string &banner = downloadProgram.banner;
const std::string &headings = downloadProgram.headings;

ProgramResult run(const std::vector<std::string> &args)
{
	return runLogger(downloadProgram, args);
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores. The speed and size are those the program must ask for, whatever the line then
// keeps.
struct SettingsCase {
	const char *name;
	std::vector<std::string> options;
	const char *portLineTail;  // after "Using port NAME at baud "
	speed_t speed;
	tcflag_t size;
	const char *warning = "";  // on standard error before anything else
};

// gtest finds this by the type of its argument and prints the name; without it a failure would
// show the bytes of the struct.
void PrintTo(const SettingsCase &c, std::ostream *os)
{
	*os << c.name;
}

const SettingsCase settingsCases[] = {
    {"Default", {}, "9600, byte size is 7 bits.\n", B9600, CS7},
    {"EightBits4800", {"-b", "4800", "-B", "8"}, "4800, byte size is 8 bits.\n", B4800, CS8},
    {"Listed38400", {"-b", "38400"}, "38400, byte size is 7 bits.\n", B38400, CS7},
    {"Unlisted57600", {"-b", "57600"}, "9600, byte size is 7 bits.\n", B9600, CS7,
        "download: 57600 baud is not a speed download takes; it runs at 9600 baud\n"},
    {"Unlisted110", {"-b", "110"}, "9600, byte size is 7 bits.\n", B9600, CS7,
        "download: 110 baud is not a speed download takes; it runs at 9600 baud\n"},
    {"FiveBits", {"-B", "5"}, "9600, byte size is 5 bits.\n", B9600, CS5},
    {"SixBits", {"-B", "6"}, "9600, byte size is 6 bits.\n", B9600, CS6},
};

class DownloadSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(DownloadSettings, PortLineBeforeThePortIsOpened)
{
	std::vector<std::string> args = GetParam().options;
	args.insert(args.end(), {"-p", noPort, "dump.txt"});
	ProgramResult r = run(args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, banner + "Using port " + noPort + " at baud " + GetParam().portLineTail);
	// The parentheses matter: warning is a plain C string, and only the sum inside them is a
	// std::string it can be joined to.
	EXPECT_EQ(r.err, GetParam().warning + ("Cannot open port.\n" + noPort +
	    ": No such file or directory\n"));
}

// The pseudo-terminal keeps 8 data bits whatever it is asked for; passing
// for a real serial port here, it shows that the program refuses to run on
// a line that keeps a size it did not ask for.
TEST_P(DownloadSettings, SetsThePortOrRefusesWhatItKeeps)
{
	ScratchDir dir;
	PtyLogger logger;
	std::vector<std::string> args = GetParam().options;
	args.insert(args.end(), {"-p", logger.port, dir.file("dump.txt")});
	std::string spyLog = dir.file("tcsetattr.log");
	std::vector<std::string> environment = termiosSpyEnvironment(spyLog);
	environment.push_back("TERMIOS_SPY_REAL_PORT=1");
	startLogger(logger, {download, args, environment, {}});
	// Only the row that asks for 8 bits gets as far as the headings; the others must exit with
	// status 1.
	bool taken = GetParam().size == CS8;
	if (taken)
		ASSERT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	else
		ASSERT_EQ(waitForExit(logger), 1) << logger.errors;

	// The speed and flags are checked for refused rows too, so the line must have taken them even
	// though its byte size was turned down.
	termios t = portSettings(logger);
	EXPECT_EQ(cfgetispeed(&t), GetParam().speed);
	EXPECT_EQ(cfgetospeed(&t), GetParam().speed);
	// Each of these would alter the dump: ISTRIP clears the eighth bit, ICRNL turns carriage
	// returns into newlines and IXON swallows flow-control bytes. ICANON would take \x04 as end of
	// file instead of passing it on, and ECHO would send the bytes back to the logger.
	EXPECT_FALSE(t.c_iflag & (ISTRIP | ICRNL | IXON));
	EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
	// The line itself always shows 8 bits, so the size asked for can be seen only in the log of
	// the tcsetattr calls. There must be exactly one.
	std::vector<RequestedSettings> requested = requestedSettings(spyLog);
	ASSERT_EQ(requested.size(), 1u);
	EXPECT_EQ(requested[0].cflag & CSIZE, GetParam().size);
	EXPECT_FALSE(requested[0].cflag & PARENB);

	std::string portLine = "Using port " + logger.port + " at baud " + GetParam().portLineTail;
	if (!taken) {
		const char *asked = GetParam().size == CS7 ? "7" : GetParam().size == CS6 ? "6" : "5";
		EXPECT_EQ(withoutLatenessNotes(logger.errors), GetParam().warning + ("Can't set port attributes.\n" +
		    logger.port + ": the device keeps 8 data bits, " + asked + " asked\n"));
		EXPECT_EQ(logger.screen, banner + portLine);
		// A refused line must leave no file behind, not even an empty one.
		EXPECT_FALSE(std::filesystem::exists(dir.file("dump.txt")));
		return;
	}
	sendBytes(logger, "\x04");
	EXPECT_EQ(waitForExit(logger), 0);
	EXPECT_EQ(logger.screen, banner + portLine + headings + "Downloaded 0 records in 0 lines.\n");
	EXPECT_EQ(readFile(dir.file("dump.txt")), "");
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadSettings, testing::ValuesIn(settingsCases),
    [](const testing::TestParamInfo<SettingsCase> &info) { return info.param.name; });

TEST(Download, DefaultPort)
{
	struct stat st;
	// The message expected below is that of a device file that does not exist.
	if (stat("/dev/ttyS0", &st) == 0)
		GTEST_SKIP() << "/dev/ttyS0 exists; not touching a real port";
	ProgramResult r = run({"dump.txt"});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, banner + "Using port /dev/ttyS0 at baud 9600, byte size is 7 bits.\n");
	EXPECT_EQ(r.err, "Cannot open port.\n/dev/ttyS0: No such file or directory\n");
}

struct Dumped {
	int status;
	std::string file;
	std::vector<std::string> screenLines;  // after the headings
};

// Sends each string by itself, so a case can split a line between two writes. One of them must
// hold \x04, since that is what makes the program exit. The checks in here are EXPECTs because an
// ASSERT cannot leave a function that returns a value.
Dumped dump(const std::vector<std::string> &writes)
{
	ScratchDir dir;
	PtyLogger logger;
	startLogger(logger, {download, {"-p", logger.port, "-B", "8", dir.file("dump.txt")}, {}, {}});
	EXPECT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	for (const std::string &bytes : writes)
		sendBytes(logger, bytes);
	Dumped d;
	d.status = waitForExit(logger);
	d.file = readFile(dir.file("dump.txt"));
	std::vector<std::string> screen = splitLines(logger.screen);
	// The first five lines are the banner, the port line and the headings. With fewer than that,
	// screenLines stays empty and the caller's comparison fails, instead of the iterator running
	// past the end.
	if (screen.size() >= 5)
		d.screenLines.assign(screen.begin() + 5, screen.end());
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");
	return d;
}

TEST(Download, StoresEveryLineAndCountsRecords)
{
	// The file keeps all 100 characters, but the screen shows 74 after the five of "   4:", 79 in
	// all. The carriage return and the tab are each stored as a space. All five lines are stored
	// and numbered, but the empty one and the blank one are no records, which leaves 3.
	std::string hundred;
	for (int i = 0; i < 10; i++)
		hundred += "0123456789";
	Dumped d = dump({"HEAD 1\r\n\n", "  \t \n" + hundred + "\nlast", " line\n\x04"});
	EXPECT_EQ(d.status, 0);
	EXPECT_EQ(d.file, "HEAD 1 \n\n    \n" + hundred + "\nlast line\n");
	EXPECT_EQ(d.screenLines, (std::vector<std::string>{
	    "   1:HEAD 1 ", "   2:", "   3:    ", "   4:" + hundred.substr(0, 74),
	    "   5:last line", "Downloaded 3 records in 5 lines."}));
}

struct EotCase {
	const char *name;
	std::vector<std::string> writes;
	std::string file;
	std::vector<std::string> screenLines;
};

void PrintTo(const EotCase &c, std::ostream *os)
{
	*os << c.name;
}

class DownloadEot : public testing::TestWithParam<EotCase> {};

TEST_P(DownloadEot, EndsTheDump)
{
	Dumped d = dump(GetParam().writes);
	EXPECT_EQ(d.status, 0);
	EXPECT_EQ(d.file, GetParam().file);
	EXPECT_EQ(d.screenLines, GetParam().screenLines);
}

// The \x04 is stored as a space, so "two\x04junk" gives "two ". With only blanks before it, the
// line goes on: "tail" is kept because a newline ends it, "junk" is dropped for want of one. In
// the source, text after \x04 must not begin with a hexadecimal digit, which the escape would take
// in.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadEot, testing::Values(
    EotCase{"LastLineEndedByTheEotIsKept", {"one\ntwo, the last\x04"},
        "one\ntwo, the last \n",
        {"   1:one", "   2:two, the last ", "Downloaded 2 records in 2 lines."}},
    EotCase{"BlanksBeforeTheEotAreNoLine", {"one\n", "  \x04"}, "one\n",
        {"   1:one", "Downloaded 1 records in 1 lines."}},
    EotCase{"LineAfterTheEotInTheSameReadIsTheLast", {"one\n\x04tail\nnever\n"},
        "one\n tail\n",
        {"   1:one", "   2: tail", "Downloaded 2 records in 2 lines."}},
    EotCase{"BytesAfterTheEotAreDropped", {"one\n\x04junk"}, "one\n",
        {"   1:one", "Downloaded 1 records in 1 lines."}},
    EotCase{"TheEotEndsItsLine", {"two\x04junk"}, "two \n",
        {"   1:two ", "Downloaded 1 records in 1 lines."}}),
    [](const testing::TestParamInfo<EotCase> &info) { return info.param.name; });

// A pseudo-terminal keeps the claim after the last close; the next program
// on the line must find it free.
TEST(Download, GivesUpItsClaimOnThePortAtTheEnd)
{
	ScratchDir dir;
	PtyLogger logger;
	startLogger(logger, {download, {"-p", logger.port, "-B", "8", dir.file("dump.txt")}, {}, {}});
	ASSERT_TRUE(waitForScreen(logger, headings)) << logger.errors;
	int exclusive = 0;
	// O_NOCTTY keeps the line from becoming the controlling terminal of the test.
	int port = open(logger.port.c_str(), O_RDONLY | O_NOCTTY);  // root may, despite the claim
	if (port < 0)
		GTEST_SKIP() << "the claimed port cannot be opened by this user to check it";
	// Without TIOCGEXCL (qemu-user), an open without CAP_SYS_ADMIN tells;
	// the descriptor held here keeps the line as it is meanwhile.
	auto claimed = [&] {
		if (portClaimUnseen() != nullptr)
			return portExclusive(logger);
		EXPECT_EQ(ioctl(port, TIOCGEXCL, &exclusive), 0);
		return exclusive != 0;
	};
	// Seeing the claim while the program runs shows that the check works, so that its absence
	// after the exit means something.
	EXPECT_TRUE(claimed());
	sendBytes(logger, "\x04");
	EXPECT_EQ(waitForExit(logger), 0);
	EXPECT_FALSE(claimed());
	close(port);
}

}  // namespace
