// The command line both filters share: --help and --version, and no
// arguments besides.  (--help and --version alone, and to a full disk:
// tests/cli/programs.tsv.)
#include "expected_usage.h"
#include "run_program.h"
#include "scratch_dir.h"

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

// Asked for help, a filter reads no angles: the angles waiting on
// standard input are not converted.
TEST(AngleCommandLine, HelpConvertsNoAngles)
{
	for (const Filter &f : filters) {
		ProgramResult help = runProgram({f.path, "--help"}, f.input);
		EXPECT_EQ(help.status, 0);
		EXPECT_EQ(help.out, expectedUsage(f.name));
		EXPECT_EQ(help.err, "");
	}
}

// The filters take no arguments: each is ignored with a warning, and the
// angles come from standard input, whatever the arguments name.
TEST(AngleCommandLine, ArgumentsAreIgnoredWithAWarning)
{
	for (const Filter &f : filters) {
		TextFile file("not an angle\n");
		const std::vector<std::vector<std::string>> cases = {
		    {"foo"}, {"-h"}, {"--frobnicate"}, {"-", "-"}, {"--", file.path},
		    {file.path}, {"/nonexistent/angles"}, {"/"}, {"\x1b[31mred", "a\nb"}};
		for (const std::vector<std::string> &arguments : cases) {
			std::vector<std::string> args = arguments;
			args.insert(args.begin(), f.path);
			ProgramResult r = runProgram(args, f.input);
			std::string warnings;
			for (std::string shown : arguments) {
				for (char &c : shown)
					if (static_cast<unsigned char>(c) < 0x20)
						c = '?';
				warnings += "Ignoring argument \"" + shown +
				    "\": the angles are read from standard input.\n";
			}
			EXPECT_EQ(r.status, 0) << arguments[0];
			EXPECT_EQ(r.out, f.out) << arguments[0];
			EXPECT_EQ(r.err, warnings) << arguments[0];
		}
	}
}

TEST(AngleCommandLine, AnInputThatCannotBeReadIsNamedWithTheReason)
{
	for (const Filter &f : filters) {
		// A folder as standard input opens, and cannot be read.
		ProgramResult folder = runProgram({"/bin/sh", "-c", "exec \"$0\" < /", f.path});
		EXPECT_EQ(folder.status, 1);
		EXPECT_EQ(folder.err, "Cannot read standard input.\nstandard input: Is a directory\n");
	}
}

}  // namespace
