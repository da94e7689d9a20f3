// Behaviour that feedwatch and download share: the port, the output file,
// the screen, the end of a run from outside and a line that hangs up.
#include "logger_programs.h"
#include "pty_logger.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Program = LoggerProgram;

const Program &feedwatch = feedwatchProgram;
const Program &download = downloadProgram;

const std::string headingRule = "---- ----------\n";

std::vector<std::string> arguments(const Program &program, const std::string &port,
                                   const std::string &outputFile)
{
	return loggerArguments(program, port, outputFile);
}

std::string numberedLines(int first, int last)
{
	std::string text;
	char line[64];
	for (int i = first; i <= last; i++) {
		std::snprintf(line, sizeof line, "L%02d line %02d\n", i, i);
		text += line;
	}
	return text;
}

class Logger : public testing::TestWithParam<Program> {
protected:
	ScratchDir dir;
	std::string outputFile = dir.file("out.txt");

	void start(PtyLogger &logger, std::vector<std::string> args = {})
	{
		if (args.empty())
			args = arguments(GetParam(), logger.port, outputFile);
		startLogger(logger, {GetParam().path, args, {}, {}});
	}
};

TEST_P(Logger, EndedFromOutsideLeavesEveryLineInTheFile)
{
	PtyLogger logger;
	start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	for (int first = 1; first <= 40; first += 10)
		sendBytes(logger, numberedLines(first, first + 9));
	ASSERT_TRUE(waitForScreen(logger, "  40:")) << logger.screen;
	EXPECT_EQ(terminate(logger), 128 + SIGTERM);

	std::vector<std::string> lines = splitLines(readFile(outputFile));
	ASSERT_EQ(lines.size(), 40u);
	for (int i = 1; i <= 40; i++) {
		char text[32];
		std::snprintf(text, sizeof text, "line %02d", i);
		EXPECT_NE(lines[static_cast<std::size_t>(i - 1)].find(text), std::string::npos)
		    << lines[static_cast<std::size_t>(i - 1)];
	}
	EXPECT_EQ(logger.screen.find("Downloaded"), std::string::npos);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");
}

// The device goes with its line (the master side of a pseudo-terminal
// takes its slave's name with it): the program waits for it to come back.
TEST_P(Logger, HangUpIsReportedOnceAndTheProgramWaitsIdle)
{
	PtyLogger logger;
	linkPort(logger, dir.file("ttyUSB0"));
	start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, "L01 before the hang-up\n");
	ASSERT_TRUE(waitForScreen(logger, "   1:")) << logger.screen;
	// The read must be waiting when the line goes, as it would be in use.
	ASSERT_TRUE(waitUntilReading(logger));
	unplug(logger);

	ASSERT_TRUE(waitForErrors(logger, "\n")) << logger.errors;
	double before = cpuSeconds(logger);
	collectOutput(logger, 1500);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), std::string(GetParam().name) + ": " + logger.port +
	    ": gone; waiting for it to come back\n");
	EXPECT_TRUE(running(logger));
	EXPECT_LT(cpuSeconds(logger) - before, 0.5);
	EXPECT_EQ(splitLines(readFile(outputFile)).size(), 1u);
}

TEST_P(Logger, KeepsTheDevicesControlCharactersAndOtherBits)
{
	PtyLogger logger;
	termios t = portSettings(logger);
	t.c_cc[VMIN] = 0;  // every read returns at once, with or without bytes
	t.c_cc[VTIME] = 0;
	t.c_cflag |= CSTOPB;
	t.c_iflag |= IXANY | ICRNL;
	ASSERT_EQ(tcsetattr(logger.master, TCSANOW, &t), 0);

	start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	t = portSettings(logger);
	EXPECT_EQ(t.c_cc[VMIN], 0);
	EXPECT_EQ(t.c_cc[VTIME], 0);
	EXPECT_TRUE(t.c_cflag & CSTOPB);
	EXPECT_TRUE(t.c_iflag & IXANY);
	EXPECT_FALSE(t.c_iflag & (IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
	EXPECT_FALSE(t.c_oflag & OPOST);
	EXPECT_FALSE(t.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN));

	// Reads that bring nothing must not make the program spin.
	double before = cpuSeconds(logger);
	collectOutput(logger, 1500);
	EXPECT_LT(cpuSeconds(logger) - before, 0.5);

	sendBytes(logger, "L01 still\rreceived\x03\n");
	ASSERT_TRUE(waitForScreen(logger, "   1:")) << logger.screen;
	terminate(logger);
	std::string file = readFile(outputFile);
	EXPECT_NE(file.find("still received "), std::string::npos) << file;
}

TEST_P(Logger, SecondLoggerOnThePortIsRefused)
{
	PtyLogger first;
	start(first);
	ASSERT_TRUE(waitForScreen(first, headingRule)) << first.errors;

	PtyLogger second;
	start(second, arguments(GetParam(), first.port, dir.file("second.txt")));
	EXPECT_EQ(waitForExit(second), 1);
	// TIOCEXCL refuses the open, except to root; either way the holder is
	// named.
	EXPECT_EQ(second.errors, "Cannot open port.\n" + first.port + ": in use by PID " +
	    std::to_string(first.pid) + " (" + GetParam().name + ")\n");

	sendBytes(first, "L01 all for the first\n");
	EXPECT_TRUE(waitForScreen(first, "   1:")) << first.screen;
}

// A regular file, or a device that is no terminal (/dev/null, which every
// shell holds open too): no port, whoever holds it.
TEST_P(Logger, RegularFileOrOtherDeviceIsNoPort)
{
	std::string regularFile = dir.file("port.txt");
	std::ofstream(regularFile) << "not a terminal\n";
	for (const std::string &port : {regularFile, std::string("/dev/null")}) {
		ProgramResult r = runProgram([&] {
			std::vector<std::string> argv = arguments(GetParam(), port, outputFile);
			argv.insert(argv.begin(), GetParam().path);
			return argv;
		}());
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "Can't get terminal attributes.\n" + port +
		    ": Inappropriate ioctl for device\n");
		EXPECT_EQ(r.out.rfind(GetParam().banner + "Using port " + port + " at baud ", 0), 0u)
		    << r.out;
		EXPECT_EQ(splitLines(r.out).size(), 3u);
	}
}

TEST_P(Logger, OutputFileThatCannotBeOpened)
{
	PtyLogger logger;
	std::string name = dir.file("missing/out.txt");
	start(logger, arguments(GetParam(), logger.port, name));
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "Cannot open output file " + name + " for write.\n" + name +
	    ": No such file or directory\n");
	EXPECT_EQ(logger.screen.find("LINE"), std::string::npos);
}

// /dev/full never takes a line: said once, the run goes on, and what
// never reached it is counted at the end.
TEST_P(Logger, FullOutputFileIsSaidOnceAndTheRunGoesOn)
{
	if (access("/dev/full", W_OK) != 0)
		GTEST_SKIP() << "no /dev/full";
	PtyLogger logger;
	start(logger, arguments(GetParam(), logger.port, "/dev/full"));
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, "L01 nowhere to go\n");
	const std::string said = std::string(GetParam().name) + ": /dev/full: cannot write "
	    "(No space left on device); its lines wait in memory (up to 16 MiB) and are written "
	    "once it takes them, tried every 3 s\n";
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	sendBytes(logger, "L02 nowhere either\n");
	ASSERT_TRUE(waitForScreen(logger, "   2:")) << logger.screen;
	collectOutput(logger, 3500);  // a retry, which fails the same way
	EXPECT_TRUE(running(logger));
	EXPECT_EQ(terminate(logger), 128 + SIGTERM);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + GetParam().name + ": /dev/full: 2 lines never written\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, Logger, testing::Values(feedwatch, download),
    [](const testing::TestParamInfo<Program> &info) { return info.param.name; });


// The first logger's records, written after a start that failed.
const std::string keptRecords = "2026-12-22,06:00:00.000001,morning 1,7\n"
    "2026-12-22,06:00:01.000002,morning 2,7\n";

void writeKeptFile(const std::string &path)
{
	std::ofstream(path, std::ios::binary) << keptRecords;
	timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001: an old file
	ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

void expectKeptFile(const std::string &path)
{
	EXPECT_EQ(readFile(path), keptRecords);
	struct stat st;
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST_P(Logger, FailedStartLeavesAnExistingFileAsItWas)
{
	writeKeptFile(outputFile);
	std::string regularFile = dir.file("port.txt");
	std::ofstream(regularFile) << "not a terminal\n";
	// Options after the usual ones; a later option wins.
	struct Case {
		const char *name;
		std::vector<std::string> options;
	};
	std::vector<Case> cases = {
	    {"PortMissing", {"-p", dir.file("no-such-port")}},
	    {"PortIsARegularFile", {"-p", regularFile}},
	};
	// On a real port (which the pseudo-terminal passes for here) a byte
	// size that the device keeps is refused.
	if (std::string(GetParam().name) == "download")
		cases.push_back({"SizeRefused", {"-B", "7"}});
	for (const Case &c : cases) {
		PtyLogger logger;
		std::vector<std::string> args = arguments(GetParam(), logger.port, outputFile);
		args.insert(args.end(), c.options.begin(), c.options.end());
		std::vector<std::string> environment = termiosSpyEnvironment(dir.file("spy.log"));
		environment.push_back("TERMIOS_SPY_REAL_PORT=1");
		startLogger(logger, {GetParam().path, args, environment, {}});
		EXPECT_EQ(waitForExit(logger), 1) << c.name;
		EXPECT_NE(logger.errors, "") << c.name;
		expectKeptFile(outputFile);
	}
}

TEST_P(Logger, SecondLoggerOnTheSameFileIsRefused)
{
	PtyLogger first;
	start(first);
	ASSERT_TRUE(waitForScreen(first, headingRule)) << first.errors;
	sendBytes(first, numberedLines(1, 2));
	ASSERT_TRUE(waitForScreen(first, "   2:")) << first.screen;

	for (bool append : {false, true}) {
		PtyLogger second;
		std::vector<std::string> args = arguments(GetParam(), second.port, outputFile);
		if (append)
			args.insert(args.begin(), "-a");
		start(second, args);
		EXPECT_EQ(waitForExit(second), 1);
		EXPECT_EQ(second.errors, "Cannot open output file " + outputFile + " for write.\n" +
		    outputFile + ": in use by another program\n");
		EXPECT_EQ(second.screen.find("LINE"), std::string::npos);
	}

	sendBytes(first, numberedLines(3, 4));
	ASSERT_TRUE(waitForScreen(first, "   4:")) << first.screen;
	std::string file = readFile(outputFile);
	EXPECT_EQ(file.find('\0'), std::string::npos);
	std::vector<std::string> lines = splitLines(file);
	ASSERT_EQ(lines.size(), 4u) << file;
	for (int i = 1; i <= 4; i++) {
		char text[32];
		std::snprintf(text, sizeof text, "line %02d", i);
		EXPECT_NE(lines[static_cast<std::size_t>(i - 1)].find(text), std::string::npos)
		    << lines[static_cast<std::size_t>(i - 1)];
	}
}

TEST_P(Logger, AppendKeepsWhatTheFileHolds)
{
	for (bool append : {true, false}) {
		std::ofstream(outputFile, std::ios::binary) << keptRecords;
		PtyLogger logger;
		std::vector<std::string> args = arguments(GetParam(), logger.port, outputFile);
		if (append)
			args.insert(args.begin(), "-a");
		start(logger, args);
		ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
		sendBytes(logger, numberedLines(1, 2));
		ASSERT_TRUE(waitForScreen(logger, "   2:")) << logger.screen;
		terminate(logger);

		std::string file = readFile(outputFile);
		std::vector<std::string> lines = splitLines(file);
		std::size_t kept = append ? 2 : 0;
		ASSERT_EQ(lines.size(), kept + 2) << file;
		EXPECT_EQ(file.rfind(keptRecords, 0) == 0, append) << file;
		// Without -a the earlier records are set aside, not destroyed.
		EXPECT_EQ(readFile(outputFile + ".~1~"), append ? "" : keptRecords);
		EXPECT_NE(lines[kept].find("line 01"), std::string::npos) << file;
		EXPECT_NE(lines[kept + 1].find("line 02"), std::string::npos) << file;
	}
}

// Started with standard output and error closed, the program must not take
// them for its output file: the banner and a read error would land in it.
TEST_P(Logger, ClosedStandardDescriptorsKeepMessagesOutOfTheFile)
{
	PtyLogger logger;
	linkPort(logger, dir.file("ttyUSB0"));
	startLogger(logger, {GetParam().path, arguments(GetParam(), logger.port, outputFile),
	    {}, {}}, {-1, {1, 2}});
	ASSERT_TRUE(waitUntilReading(logger));
	sendBytes(logger, numberedLines(1, 3));
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
	while (splitLines(readFile(outputFile)).size() < 3 && std::chrono::steady_clock::now() < end)
		collectOutput(logger, 20);
	ASSERT_TRUE(waitUntilReading(logger));
	unplug(logger);  // the device gone: that goes to standard error
	// It is said before the program waits for the device.
	ASSERT_TRUE(waitUntilWaitingForDevice(logger));
	EXPECT_TRUE(running(logger));
	terminate(logger);

	std::vector<std::string> lines = splitLines(readFile(outputFile));
	ASSERT_EQ(lines.size(), 3u) << readFile(outputFile);
	for (int i = 1; i <= 3; i++) {
		char text[32];
		std::snprintf(text, sizeof text, "line %02d", i);
		EXPECT_NE(lines[static_cast<std::size_t>(i - 1)].find(text), std::string::npos)
		    << lines[static_cast<std::size_t>(i - 1)];
	}
}

// The screen is a view of the file: closed, full or not drained while 1000
// lines arrive at the instrument's pace, it loses none of them from the file.
enum class ScreenKind { closedPipe, fullDisk, stalledPipe, stoppedTerminal };

struct ScreenCase {
	const char *name;
	ScreenKind kind;
	const char *errors;  // what standard error says, once
};

void PrintTo(const ScreenCase &c, std::ostream *os)
{
	*os << c.name;
}

const ScreenCase screenCases[] = {
    // A reader that has gone is no failure to report, in every program.
    {"Closed", ScreenKind::closedPipe, ""},
    // The program's name goes in front (see NeverHoldsUpTheFile).
    {"Full", ScreenKind::fullDisk, ": standard output: No space left on device\n"},
    {"NotDrained", ScreenKind::stalledPipe, ""},
    {"TerminalStopped", ScreenKind::stoppedTerminal, ""},
};

constexpr int screenTestLines = 1000;

std::string readingLine(int i)
{
	char line[96];
	std::snprintf(line, sizeof line, "R%04d reading %04d of the survey line, gravity 981.%04d\n",
	    i, i, i);
	return line;
}

// Reads what is ready on fd into text, waiting at most ms.
void readReady(int fd, std::string &text, int ms)
{
	pollfd p = {fd, POLLIN, 0};
	if (poll(&p, 1, ms) <= 0)
		return;
	char buf[65536];
	ssize_t n = read(fd, buf, sizeof buf);
	if (n > 0)
		text.append(buf, static_cast<std::size_t>(n));
}

class Screen : public testing::TestWithParam<std::tuple<Program, ScreenCase>> {
protected:
	ScratchDir dir;
	std::string outputFile = dir.file("out.txt");
	int screenRead = -1;   // the test's side of the screen, when it has one
	int screenWrite = -1;  // the program's side
	int terminalSide = -1;

	~Screen() override
	{
		for (int fd : {screenRead, screenWrite, terminalSide})
			if (fd >= 0)
				close(fd);
	}

	// Sets up the screen; returns the descriptors to start the program with.
	Descriptors openScreen(ScreenKind kind)
	{
		int fds[2];
		switch (kind) {
		case ScreenKind::closedPipe:
			if (pipe2(fds, O_CLOEXEC) < 0)
				std::abort();
			close(fds[0]);
			screenWrite = fds[1];
			break;
		case ScreenKind::fullDisk:
			screenWrite = open("/dev/full", O_WRONLY | O_CLOEXEC);
			break;
		case ScreenKind::stalledPipe:
			if (pipe2(fds, O_CLOEXEC) < 0)
				std::abort();
			fcntl(fds[1], F_SETPIPE_SZ, 4096);  // fills after a few lines
			screenRead = fds[0];
			screenWrite = fds[1];
			break;
		case ScreenKind::stoppedTerminal: {
			screenRead = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
			char name[128];
			if (screenRead < 0 || grantpt(screenRead) < 0 || unlockpt(screenRead) < 0 ||
			    ptsname_r(screenRead, name, sizeof name) != 0)
				std::abort();
			screenWrite = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
			termios t;
			tcgetattr(screenWrite, &t);
			cfmakeraw(&t);
			tcsetattr(screenWrite, TCSANOW, &t);
			tcflow(screenWrite, TCOOFF);  // what Ctrl-S does
			break;
		}
		}
		if (screenWrite < 0)
			std::abort();
		return {screenWrite, {}};
	}

	// Lets the screen take output again and reads it until text appears.
	std::string drainScreen(PtyLogger &logger, const std::string &text)
	{
		std::string screen;
		if (std::get<1>(GetParam()).kind == ScreenKind::stoppedTerminal)
			tcflow(screenWrite, TCOON);
		auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
		while (screen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
			readReady(screenRead, screen, 20);
			collectOutput(logger, 0);
		}
		return screen;
	}
};

// Every screen line is shown whole or counted as skipped: the five lines of
// the start, "%4d:" with the line it numbers, and the counts of those
// skipped account for every line.
void expectScreenAccountsForEveryLine(const Program &program, const std::string &screen)
{
	std::vector<std::string> lines = splitLines(screen);
	int shown = 0, skipped = 0;
	for (const std::string &line : lines) {
		int number, count;
		char rest[8];
		if (std::sscanf(line.c_str(), "(%d lines not shown%7s", &count, rest) == 2) {
			skipped += count;
			continue;
		}
		if (line.starts_with("Downloaded "))
			continue;
		shown++;
		if (line.size() > 4 && line[4] == ':' && std::sscanf(line.c_str(), "%d:", &number) == 1) {
			std::string sent = readingLine(number);
			sent.pop_back();
			std::string text = std::string(program.name) == "download" ? sent :
			    sent.substr(3) + ",7";
			EXPECT_TRUE(line.ends_with(text)) << line;
		}
	}
	EXPECT_GT(skipped, 0) << screen;
	EXPECT_EQ(shown + skipped, 5 + screenTestLines) << screen;
}

TEST_P(Screen, NeverHoldsUpTheFile)
{
	const Program &program = std::get<0>(GetParam());
	const ScreenCase &screenCase = std::get<1>(GetParam());
	PtyLogger logger;
	startLogger(logger, {program.path, arguments(program, logger.port, outputFile), {}, {}},
	    openScreen(screenCase.kind));
	ASSERT_TRUE(waitUntilReading(logger));

	for (int first = 1; first <= screenTestLines; first += 20) {
		std::string chunk;
		for (int i = first; i < first + 20; i++)
			chunk += readingLine(i);
		sendBytes(logger, chunk);
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
	while (splitLines(readFile(outputFile)).size() < screenTestLines &&
	    std::chrono::steady_clock::now() < end)
		collectOutput(logger, 20);
	// Not drained for a while longer: still nothing is held up.
	collectOutput(logger, 1000);

	std::vector<std::string> lines = splitLines(readFile(outputFile));
	ASSERT_EQ(lines.size(), static_cast<std::size_t>(screenTestLines));
	for (int i = 1; i <= screenTestLines; i++) {
		std::string sent = readingLine(i);
		sent.pop_back();
		ASSERT_TRUE(lines[static_cast<std::size_t>(i - 1)].ends_with(
		    std::string(program.name) == "download" ? sent : sent.substr(3) + ",7"))
		    << lines[static_cast<std::size_t>(i - 1)];
	}
	EXPECT_TRUE(running(logger));
	const std::string errors = screenCase.errors[0] == '\0' ? "" :
	    std::string(program.name) + screenCase.errors;
	EXPECT_EQ(withoutLatenessNotes(logger.errors), errors);

	bool drains = screenRead >= 0;
	if (std::string(program.name) == "download") {
		sendBytes(logger, "\x04");
		std::string screen;
		// To the end of the summary, which may come in more than one read.
		if (drains)
			screen = drainScreen(logger, " lines.\n");
		// A screen that failed, reported or not, fails the run once the
		// file is whole.
		bool failed = screenCase.errors[0] != '\0' || screenCase.kind == ScreenKind::closedPipe;
		EXPECT_EQ(waitForExit(logger), failed ? 1 : 0);
		if (drains) {
			readReady(screenRead, screen, 100);  // nothing may follow it
			EXPECT_TRUE(screen.ends_with("Downloaded 1000 records in 1000 lines.\n")) << screen;
			expectScreenAccountsForEveryLine(program, screen);
		}
	} else if (drains) {
		// Once the screen takes output again, the count comes without a
		// further line from the instrument.
		std::string screen = drainScreen(logger, "lines not shown)\n");
		expectScreenAccountsForEveryLine(program, screen);
		EXPECT_TRUE(running(logger));
	}
	EXPECT_EQ(withoutLatenessNotes(logger.errors), errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, Screen, testing::Combine(testing::Values(feedwatch, download),
    testing::ValuesIn(screenCases)),
    [](const testing::TestParamInfo<std::tuple<Program, ScreenCase>> &info) {
	    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
