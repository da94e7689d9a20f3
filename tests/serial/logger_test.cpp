// Behaviour that feedwatch and download share: the port, the output file,
// the end of a run from outside and a line that hangs up.
#include "pty_logger.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Program {
	const char *name;
	std::string path;
	std::string banner;
	std::vector<std::string> operands;  // before the output file
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Program &c, std::ostream *os)
{
	*os << c.name;
}

const Program feedwatch{"feedwatch", FEEDWATCH_PATH,
    "Feedwatch Program\n Version 1.0special\n", {"7"}};
const Program download{"download", DOWNLOAD_PATH,
    "G856 Download Program\n Version 1.1\n", {}};

const std::string headingRule = "---- ----------\n";

std::vector<std::string> arguments(const Program &program, const std::string &port,
                                   const std::string &outputFile)
{
	std::vector<std::string> args = {"-p", port};
	args.insert(args.end(), program.operands.begin(), program.operands.end());
	args.push_back(outputFile);
	return args;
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

TEST_P(Logger, LaterPortOptionWins)
{
	PtyLogger logger;
	std::vector<std::string> args = arguments(GetParam(), logger.port, outputFile);
	args.insert(args.begin(), {"-p", dir.file("no-such-port")});
	start(logger, args);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	EXPECT_NE(logger.screen.find("Using port " + logger.port + " at baud"),
	    std::string::npos) << logger.screen;
}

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
	EXPECT_EQ(logger.errors, "");
}

TEST_P(Logger, HangUpIsReportedOnceAndTheProgramWaitsIdle)
{
	PtyLogger logger;
	start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, "L01 before the hang-up\n");
	ASSERT_TRUE(waitForScreen(logger, "   1:")) << logger.screen;
	// The read must be waiting when the line goes, as it would be in use.
	ASSERT_TRUE(waitUntilReading(logger));
	close(logger.master);
	logger.master = -1;

	ASSERT_TRUE(waitForErrors(logger, "\n")) << logger.errors;
	double before = cpuSeconds(logger);
	collectOutput(logger, 1500);
	EXPECT_EQ(logger.errors, "main: Input/output error\n");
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
	EXPECT_EQ(second.errors, "Cannot open port.\n");

	sendBytes(first, "L01 all for the first\n");
	EXPECT_TRUE(waitForScreen(first, "   1:")) << first.screen;
}

TEST_P(Logger, RegularFileIsNoPort)
{
	std::string port = dir.file("port.txt");
	std::ofstream(port) << "not a terminal\n";
	ProgramResult r = runProgram([&] {
		std::vector<std::string> argv = arguments(GetParam(), port, outputFile);
		argv.insert(argv.begin(), GetParam().path);
		return argv;
	}());
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "Can't get terminal attributes.\n");
	EXPECT_EQ(r.out.rfind(GetParam().banner + "Using port " + port + " at baud ", 0), 0u)
	    << r.out;
	EXPECT_EQ(splitLines(r.out).size(), 3u);
}

TEST_P(Logger, OutputFileThatCannotBeOpened)
{
	PtyLogger logger;
	std::string name = dir.file("missing/out.txt");
	start(logger, arguments(GetParam(), logger.port, name));
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(logger.errors, "Cannot open output file " + name + " for write.\n");
	EXPECT_EQ(logger.screen.find("LINE"), std::string::npos);
}

TEST_P(Logger, FullOutputFileIsAnError)
{
	if (access("/dev/full", W_OK) != 0)
		GTEST_SKIP() << "no /dev/full";
	PtyLogger logger;
	start(logger, arguments(GetParam(), logger.port, "/dev/full"));
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, "L01 nowhere to go\n");
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(logger.errors, "Cannot write output file /dev/full.\n");
}

TEST_P(Logger, FullStandardOutputIsAnError)
{
	if (access("/dev/full", W_OK) != 0)
		GTEST_SKIP() << "no /dev/full";
	PtyLogger logger;
	startLogger(logger, {GetParam().path, arguments(GetParam(), logger.port, outputFile),
	    {}, "/dev/full"});
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(logger.errors, "Cannot write standard output.\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, Logger, testing::Values(feedwatch, download),
    [](const testing::TestParamInfo<Program> &info) { return info.param.name; });

}  // namespace
