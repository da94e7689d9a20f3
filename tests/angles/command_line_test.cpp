// The command line both filters share: --help, --version and the input
// file.
#include "run_program.h"
#include "scratch_dir.h"
#include "suite_version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct Filter {
	std::string name, path, input, out;
};

const Filter filters[] = {
	{"degsplit", DEGSPLIT_PATH, "12.5 -999\n", "\t12 30 0.000000\n"},
	{"degjoin", DEGJOIN_PATH, "12 30 0 -999 0 0\n", "\t12.50000000\n"},
};

// A file with the text, removed at the end of the test.
struct TextFile {
	std::string path;
	explicit TextFile(const std::string &text)
	{
		static int made = 0;
		path = processScratchDir().file("input" + std::to_string(++made));
		std::FILE *f = std::fopen(path.c_str(), "wb");
		if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
		    std::fclose(f) != 0)
			std::abort();
	}
	~TextFile() { unlink(path.c_str()); }
};

TEST(AngleCommandLine, HelpAndVersionGoToStandardOutput)
{
	for (const Filter &f : filters) {
		ProgramResult help = runProgram({f.path, "--help"}, f.input);
		EXPECT_EQ(help.status, 0);
		EXPECT_EQ(help.out, "usage: " + f.name + " [file]\n");
		EXPECT_EQ(help.err, "");

		ProgramResult version = runProgram({f.path, "--version"});
		EXPECT_EQ(version.status, 0);
		EXPECT_EQ(version.out, f.name + " " SUITE_VERSION "\n");
		EXPECT_EQ(version.err, "");

		ProgramResult full = runProgram(ProgramRun{{f.path, "--help"}, "", "/dev/full"});
		EXPECT_EQ(full.status, 1);
		EXPECT_EQ(full.err, "Cannot write standard output.\n");
	}
}

TEST(AngleCommandLine, OtherOptionsAndASecondOperandAreUsageErrors)
{
	for (const Filter &f : filters) {
		for (auto args : {std::vector<std::string>{"-h"}, {"--frobnicate"}, {"-", "-"}}) {
			args.insert(args.begin(), f.path);
			ProgramResult r = runProgram(args, f.input);
			EXPECT_EQ(r.status, 1) << args[1];
			EXPECT_EQ(r.out, "") << args[1];
			std::string usage = "usage: " + f.name + " [file]\n";
			ASSERT_GE(r.err.size(), usage.size()) << args[1];
			EXPECT_EQ(r.err.substr(r.err.size() - usage.size()), usage) << args[1];
		}
	}
}

TEST(AngleCommandLine, TheOperandNamesTheInput)
{
	for (const Filter &f : filters) {
		TextFile file(f.input);
		for (const std::string &operand : {file.path, std::string("-")}) {
			// The file, or standard input for "-".
			ProgramResult r = runProgram({f.path, operand},
			    operand == "-" ? f.input : "not an angle\n");
			EXPECT_EQ(r.status, 0) << operand;
			EXPECT_EQ(r.out, f.out) << operand;
			EXPECT_EQ(r.err, "") << operand;
		}
		ProgramResult dashes = runProgram({f.path, "--", file.path}, "");
		EXPECT_EQ(dashes.out, f.out);
	}
}

TEST(AngleCommandLine, AnInputThatCannotBeReadIsNamedWithTheReason)
{
	for (const Filter &f : filters) {
		ProgramResult missing = runProgram({f.path, "/nonexistent/angles"}, f.input);
		EXPECT_EQ(missing.status, 1);
		EXPECT_EQ(missing.out, "");
		EXPECT_EQ(missing.err,
		    "Cannot open /nonexistent/angles.\n/nonexistent/angles: No such file or directory\n");

		ProgramResult folder = runProgram({f.path, "/"}, f.input);
		EXPECT_EQ(folder.status, 1);
		EXPECT_EQ(folder.err, "Cannot read /.\n/: Is a directory\n");
	}
}

}  // namespace
