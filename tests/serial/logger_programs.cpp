/*
 * Pairs each logger's path with the exact texts its tests expect, and builds its command lines.
 * expectUsage runs a case through runLogger and checks the status and both streams;
 * loggerArguments only composes arguments, leaving the program's path to the caller.
 */
#include "logger_programs.h"

#include "expected_usage.h"
#include "run_program.h"
#include "cli/suite_version.h"

#include <gtest/gtest.h>

// The operand 7 comes back as the ",7" that logger_test.cpp expects after each feedwatch record.
const LoggerProgram feedwatchProgram{"feedwatch", FEEDWATCH_PATH,
    "Feedwatch Program\n Version 1.0special\n",
    expectedUsage("feedwatch"),
    "LINE   RECORD \n---- ----------\n",
    "feedwatch " SUITE_VERSION " (version 1.0special)\n",
    {"7"}, {}};

// A pseudo-terminal keeps 8 data bits and refuses download's default 7.
const LoggerProgram downloadProgram{"download", DOWNLOAD_PATH,
    "G856 Download Program\n Version 1.1\n",
    expectedUsage("download"),
    "LINE    DATA\n---- ----------\n",
    "download " SUITE_VERSION " (version 1.1)\n",
    {}, {"-B", "8"}};

ProgramResult runLogger(const LoggerProgram &program, std::vector<std::string> args)
{
	args.insert(args.begin(), program.path);
	return runProgram(args);
}

void expectUsage(const LoggerProgram &program, const UsageCase &c)
{
	ProgramResult r = runLogger(program, c.args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, c.banner ? program.banner : "");
	// With no complaint, standard error must be the usage text exactly; otherwise the complaint
	// may stand anywhere, but the usage text must start a new line and end the output.
	if (c.getoptComplaint[0] == '\0') {
		EXPECT_EQ(r.err, program.usageText);
	} else {
		EXPECT_NE(r.err.find(c.getoptComplaint), std::string::npos) << r.err;
		EXPECT_TRUE(r.err.ends_with("\n" + program.usageText)) << r.err;
	}
}

std::vector<std::string> loggerArguments(const LoggerProgram &program,
                                         const std::string &port,
                                         const std::string &outputFile)
{
	std::vector<std::string> args = {"-p", port};
	// For port P and file F, download gets -p P -B 8 F and feedwatch -p P 7 F.
	args.insert(args.end(), program.options.begin(), program.options.end());
	args.insert(args.end(), program.operands.begin(), program.operands.end());
	args.push_back(outputFile);
	return args;
}
