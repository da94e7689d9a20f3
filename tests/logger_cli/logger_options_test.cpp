// The loggers' command line, as feedwatch and download read it: the usage
// text and what ends with it, -b and -B refused or taken, the later -p
// winning, and --help and --version answered before anything else.
#include "logger_programs.h"
#include "pty_logger.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, EndsWithTheUsageText)
{
	expectUsage(*GetParam().program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Usage, testing::Values(
    UsageCase{&feedwatchProgram, "FeedwatchNoArguments", {}, false, ""},
    UsageCase{&feedwatchProgram, "FeedwatchHelpAlone", {"-h"}, false, ""},
    UsageCase{&feedwatchProgram, "FeedwatchOneArgument", {"12"}, false, ""},
    UsageCase{&feedwatchProgram, "FeedwatchHelp", {"-h", "12", "out.txt"}, true, ""},
    UsageCase{&feedwatchProgram, "FeedwatchQuestionMark", {"-?", "12", "out.txt"}, true, ""},
    UsageCase{&feedwatchProgram, "FeedwatchUnknownOption", {"-x", "12", "out.txt"}, true, "invalid option"},
    UsageCase{&feedwatchProgram, "FeedwatchMissingArgument", {"12", "out.txt", "-b"}, true, "requires an argument"},
    UsageCase{&feedwatchProgram, "FeedwatchOneOperand", {"-p", noPort, "12"}, true, ""},
    UsageCase{&feedwatchProgram, "FeedwatchSpeedTakesTheOperand", {"-b", "12", "out.txt"}, true,
        "feedwatch: 12 baud is not a speed feedwatch takes; it runs at 2400 baud\n"},
    UsageCase{&downloadProgram, "DownloadNoArguments", {}, false, ""},
    UsageCase{&downloadProgram, "DownloadHelp", {"-h"}, true, ""},
    UsageCase{&downloadProgram, "DownloadQuestionMark", {"-?", "dump.txt"}, true, ""},
    UsageCase{&downloadProgram, "DownloadUnknownOption", {"-q", "dump.txt"}, true, "invalid option"},
    UsageCase{&downloadProgram, "DownloadMissingArgument", {"dump.txt", "-B"}, true, "requires an argument"},
    UsageCase{&downloadProgram, "DownloadNoOperand", {"-p", noPort}, true, ""},
    UsageCase{&downloadProgram, "DownloadSizeTakesTheOperand", {"-B", "dump.txt"}, true,
        "download: byte size dump.txt: 5, 6, 7 or 8 bits\n"},
    // A size the line cannot have is refused, not run as another.
    UsageCase{&downloadProgram, "DownloadSizeNine", {"-B", "9", "dump.txt"}, true,
        "download: byte size 9: 5, 6, 7 or 8 bits\n"},
    UsageCase{&downloadProgram, "DownloadSizeFour", {"-B", "4", "dump.txt"}, true,
        "download: byte size 4: 5, 6, 7 or 8 bits\n"},
    UsageCase{&downloadProgram, "DownloadSizeWithATail", {"-B", "7x", "dump.txt"}, true,
        "download: byte size 7x: 5, 6, 7 or 8 bits\n"}),
    [](const testing::TestParamInfo<UsageCase> &info) { return info.param.name; });

class LoggerOptions : public testing::TestWithParam<LoggerProgram> {};

TEST_P(LoggerOptions, LaterPortOptionWins)
{
	ScratchDir dir;
	PtyLogger logger;
	std::vector<std::string> args = loggerArguments(GetParam(), logger.port,
	    dir.file("out.txt"));
	args.insert(args.begin(), {"-p", dir.file("no-such-port")});
	startLogger(logger, {GetParam().path, args, {}, {}});
	ASSERT_TRUE(waitForScreen(logger, "---- ----------\n")) << logger.errors;
	EXPECT_NE(logger.screen.find("Using port " + logger.port + " at baud"),
	    std::string::npos) << logger.screen;
}

// --help and --version alone, and to a full disk, are checked with every
// program's (tests/cli/programs.tsv); here, among other arguments and
// abbreviated.
TEST_P(LoggerOptions, HelpAndVersionAreLongOptionsOnly)
{
	struct Case {
		std::vector<std::string> args;
		std::string out;
	};
	const Case cases[] = {
	    {{"-b", "300", "--help", "x", "y"}, GetParam().usageText},
	    {{"--vers", "-p", "/nonexistent"}, GetParam().version},
	};
	for (const Case &c : cases) {
		ProgramResult r = runLogger(GetParam(), c.args);
		EXPECT_EQ(r.status, 0) << c.args[0];
		EXPECT_EQ(r.out, c.out);
		EXPECT_EQ(r.err, "");
	}
}

// --help or --version into a closed standard output: the answer is lost,
// which is a failure, as in the other programs.
TEST_P(LoggerOptions, HelpIntoAClosedStandardOutputFails)
{
	for (const char *option : {"--help", "--version"}) {
		PtyLogger logger;
		startLogger(logger, {GetParam().path, {option}, {}, {}}, Descriptors{-1, {1}});
		EXPECT_EQ(waitForExit(logger), 1) << option;
		EXPECT_EQ(withoutLatenessNotes(logger.errors), std::string(GetParam().name) +
		    ": standard output: Bad file descriptor\n") << option;
	}
}

INSTANTIATE_TEST_SUITE_P(Programs, LoggerOptions,
    testing::Values(feedwatchProgram, downloadProgram),
    [](const testing::TestParamInfo<LoggerProgram> &info) { return info.param.name; });

}  // namespace
