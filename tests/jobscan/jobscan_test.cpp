#include "dc_lines.h"
#include "expected_usage.h"
#include "run_program.h"
#include "cli/suite_version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string jobscan = JOBSCAN_PATH;

std::string fileText(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	EXPECT_TRUE(in) << "cannot read " << path;
	return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string usageText = expectedUsage("jobscan");

const std::string coordinates =
    "( 1000.123         , 2000.456         , 30.5             )";
const std::string codesAndFeature =
    " method:RTK Fixed class:Normal feat:[FEAT1           ]";

// The expected lines for the records of sampleFile().
const std::string H =
    "HEADER from GP Version:TSC1 v2.10       Serial#:0042 "
    "Timestamp:2026-12-22 10:15 units: Degrees Meters mm Hg C "
    "North-East-Elev CW";
const std::string J = "JOB name: SITE-7          ";
const std::string N = "NOTE " + pad("Benchmark found", 60);
const std::string P1 = "POS from GP for PT1              " + coordinates +
                       " +- (0.012, 1234.500)" + codesAndFeature;
const std::string V = "VEC from GP for PT2              " + coordinates +
                      " +- (0.0123, 1.23e+03)" + codesAndFeature;
const std::string P3 = "POS from GP for PT3              " + coordinates +
                       " +- (0.000, 0.000)" + codesAndFeature;
const std::string Q = "QC records not yet implemented";

std::string sampleFile()
{
	Point p2, p3;
	p2.name = "PT2";
	p3.name = "PT3";
	p3.error1 = "";
	p3.error2 = "";
	return headerRecord("GP", "111111") +
	       "10  SITE-7\n"
	       "13  Benchmark found\n" +
	       pointRecord("66", Point{}) +
	       pointRecord("67", p2) +
	       "62  first QC1\n"
	       "59\n"
	       "60GP" + std::string(200, '9') + "\n" +
	       pointRecord("66", p3) +
	       "08  another record type\n"
	       "\n"
	       "X66 not a record\n"
	       "6\n"
	       "62\n";
}

struct ScreenRun {
	int status = -1;
	std::string text;  // what reached the terminal
};

// Runs a program with standard output on a pseudo-terminal in raw mode
// (no newline translation), standard error left to the test; in the
// locale given as LC_ALL, when one is.
ScreenRun runOnTerminal(const std::vector<std::string> &argv, const char *locale = nullptr)
{
	ScreenRun run;
	int master, slave;
	termios raw;
	cfmakeraw(&raw);
	if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
		ADD_FAILURE() << "openpty failed";
		return run;
	}
	ProgramSpawn spawn{.argv = argv, .out = slave, .closed = {master}};
	if (locale != nullptr)
		spawn.environment.push_back(std::string("LC_ALL=") + locale);
	pid_t pid = spawnProgram(spawn);
	close(slave);
	char buf[4096];
	ssize_t n;
	// Read until the program has closed its side (EIO on Linux).
	while ((n = read(master, buf, sizeof buf)) > 0)
		run.text.append(buf, static_cast<std::size_t>(n));
	close(master);
	run.status = waitProgram(pid);
	return run;
}

class Jobscan : public ::testing::Test {
protected:
	void SetUp() override
	{
		const char *tmp = std::getenv("TMPDIR");
		std::string pattern = std::string(tmp ? tmp : "/tmp") + "/jobscan-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}

	void TearDown() override
	{
		for (const std::string &f : files)
			std::remove(f.c_str());
		rmdir(dir.c_str());
	}

	std::string writeFile(const std::string &name, const std::string &text)
	{
		std::string path = dir + "/" + name;
		std::ofstream(path, std::ios::binary) << text;
		files.push_back(path);
		return path;
	}

	static ProgramResult scan(std::vector<std::string> args)
	{
		args.insert(args.begin(), jobscan);
		return runProgram(args);
	}

	// Lists text with the options and checks for a clean run.
	std::vector<std::string> list(const std::string &options, const std::string &text)
	{
		ProgramResult r = scan({options, writeFile("job.dc", text)});
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		return splitLines(r.out);
	}

	std::string dir;
	std::vector<std::string> files;
};

using Lines = std::vector<std::string>;

TEST_F(Jobscan, OptionsChooseRecordTypes)
{
	const std::string file = writeFile("sample.dc", sampleFile());
	struct Case {
		std::vector<std::string> args;  // "FILE" stands for the file name
		Lines lines;
	} cases[] = {
		{{"FILE"}, {}},
		{{"-h", "FILE"}, {H}},
		{{"-j", "FILE"}, {J}},
		{{"-n", "FILE"}, {N}},
		{{"-p", "FILE"}, {P1, P3}},
		{{"-v", "FILE"}, {V}},
		{{"-1", "FILE"}, {Q, Q}},
		{{"-2", "FILE"}, {Q}},
		{{"-3", "FILE"}, {Q}},
		{{"-pv", "FILE"}, {P1, V, P3}},
		{{"-vp", "FILE"}, {P1, V, P3}},
		{{"-v", "-p", "FILE"}, {P1, V, P3}},
		{{"-p", "-p", "-pp", "FILE"}, {P1, P3}},
		{{"FILE", "-p"}, {P1, P3}},
		{{"-j", "FILE", "-n", "other.dc", "more"}, {J, N}},
		{{"-hpv123jn", "FILE"}, {H, J, N, P1, V, Q, Q, Q, P3, Q}},
		{{"-n", "-j", "-3", "-2", "-1", "-v", "-p", "-h", "FILE"},
		    {H, J, N, P1, V, Q, Q, Q, P3, Q}},
	};
	for (const Case &c : cases) {
		std::vector<std::string> args = c.args;
		std::string shown;
		for (std::string &a : args) {
			shown += " " + a;
			if (a == "FILE")
				a = file;
		}
		ProgramResult r = scan(args);
		EXPECT_EQ(r.status, 0) << shown;
		EXPECT_EQ(r.err, "") << shown;
		EXPECT_EQ(splitLines(r.out), c.lines) << shown;
	}
}

TEST_F(Jobscan, CrlfLinesListAsLfLines)
{
	std::string text = sampleFile(), crlf;
	for (char c : text)
		crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
	EXPECT_EQ(list("-hpv123jn", crlf), (Lines{H, J, N, P1, V, Q, Q, Q, P3, Q}));
}

TEST_F(Jobscan, LastLineWithoutNewline)
{
	std::string last = pointRecord("66", Point{});
	last.pop_back();
	EXPECT_EQ(list("-pn", "13  Benchmark found\n" + last), (Lines{N, P1}));
	EXPECT_EQ(list("-j", "10  SITE-7"), (Lines{J}));
}

TEST_F(Jobscan, LongLinesAreDecodedFromTheirFirstPiece)
{
	// The second piece of the first line starts like a position record,
	// yet it is the rest of a note; the second line fills a piece
	// exactly, so its newline is a piece of its own.
	std::string text = "13" + std::string(1021, 'x') + pointRecord("66", Point{}) +
	                   "13" + std::string(1021, 'y') + "\n" +
	                   "10  SITE-7\n";
	EXPECT_EQ(list("-pnj", text),
	    (Lines{"NOTE " + std::string(60, 'x'), "NOTE " + std::string(60, 'y'), J}));
	EXPECT_EQ(list("-p", text), Lines{});
}

TEST_F(Jobscan, ShortLinesShowNothingOfEarlierLines)
{
	std::string text = pointRecord("66", Point{}) + "66GPP2\n" +
	                   "13" + std::string(80, 'n') + "\n" + "13  a\r\n" +
	                   headerRecord("GP", "111111") + "00GP\n";
	EXPECT_EQ(list("-phn", text), (Lines{
	    P1,
	    "POS from GP for P2               (                  ,"
	    "                  ,                  ) +- (missing, missing) "
	    "method:Unknown class:Unknown feat:[                ]",
	    "NOTE " + std::string(60, 'n'),
	    "NOTE " + pad("a", 60),
	    H,
	    "HEADER from GP Version:                 Serial#:     "
	    "Timestamp:                 units: Unknown Unknown Unknown "
	    "Unknown Unknown Unknown",
	}));
}

TEST_F(Jobscan, NulBytesDoNotEndTheLine)
{
	// The codes after the NUL are read; the name prints up to it.
	std::string line = "66GPP" + std::string(1, '\0') + std::string(78, ' ') + "54\n";
	EXPECT_EQ(list("-p", line), (Lines{
	    "POS from GP for P (                  ,                  ,"
	    "                  ) +- (missing, missing) method:Copied Pt "
	    "class:Check feat:[                ]"}));
}

TEST_F(Jobscan, EmptyFile)
{
	EXPECT_EQ(list("-hpv123jn", ""), Lines{});
}

TEST_F(Jobscan, Failures)
{
	const std::string file = writeFile("sample.dc", sampleFile());
	const std::string missing = dir + "/no such.dc";
	struct Case {
		std::vector<std::string> args;
		std::string err;
	} cases[] = {
		{{}, usageText},
		{{"-p"}, usageText},
		{{"-?", file}, usageText},
		{{"-p", "-?", file}, usageText},
		{{missing}, "cannot open " + missing + " for read.\n" +
		    missing + ": No such file or directory\n"},
		{{"-hp", missing}, "cannot open " + missing + " for read.\n" +
		    missing + ": No such file or directory\n"},
		{{file + "/job.dc"}, "cannot open " + file + "/job.dc for read.\n" +
		    file + "/job.dc: Not a directory\n"},
		{{dir}, "cannot read " + dir + ".\n" + dir + ": Is a directory\n"},
		{{"-p", dir}, "cannot read " + dir + ".\n" + dir + ": Is a directory\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = scan(c.args);
		EXPECT_EQ(r.status, 1) << c.err;
		EXPECT_EQ(r.err, c.err);
		EXPECT_EQ(r.out, "");
	}
}

TEST_F(Jobscan, UnknownOptionGivesDiagnosticAndUsage)
{
	// The file is not opened, so the missing file draws no message.
	for (const std::string opt : {"-x", "-px", "--p"}) {
		ProgramResult r = scan({opt, dir + "/no such.dc"});
		EXPECT_EQ(r.status, 1) << opt;
		EXPECT_EQ(r.out, "") << opt;
		ASSERT_GT(r.err.size(), usageText.size()) << opt;
		EXPECT_EQ(r.err.substr(r.err.size() - usageText.size()), usageText) << opt;
		EXPECT_EQ(r.err.find("cannot open"), std::string::npos) << opt;
	}
}

// --help and --version alone are checked with every program's
// (tests/cli/programs.tsv); here, among other arguments.
TEST_F(Jobscan, HelpAndVersion)
{
	// Long options only: -h still chooses header records.
	struct Case {
		std::vector<std::string> args;
		std::string out;
	} cases[] = {
		{{"--help", "-p", "no such.dc"}, usageText},
		{{"-p", "--help"}, usageText},
		{{"--version", "no such.dc"}, "jobscan " SUITE_VERSION "\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = scan(c.args);
		EXPECT_EQ(r.status, 0) << c.args[0];
		EXPECT_EQ(r.out, c.out);
		EXPECT_EQ(r.err, "");
	}
	EXPECT_EQ(list("-h", sampleFile()), Lines{H});
}

TEST_F(Jobscan, TerminalShowsControlBytesAsQuestionMarks)
{
	// The same note to a terminal and to a pipe.
	// C1's CSI too, as a byte and in UTF-8, which a UTF-8 terminal takes
	// for a letter and a CSI; the caller's locale is set aside (C.UTF-8
	// is on every glibc system), the single-byte case is below.
	std::string note = "\x1b]0;owned\x07 ok \x9b" "1m \xc2\x9b" "1m caf\xc3\xa9";
	std::string file = writeFile("escape.dc", "13  " + note + "\n");
	std::string tail(60 - note.size(), ' ');
	ScreenRun screen = runOnTerminal({jobscan, "-n", file}, "C.UTF-8");
	EXPECT_EQ(screen.status, 0);
	EXPECT_EQ(screen.text, "NOTE ?]0;owned? ok ?1m ?1m caf\xc3\xa9" + tail + "\n");
	EXPECT_EQ(list("-n", fileText(file)), (Lines{"NOTE " + note + tail}));
}

// What a terminal takes for C1 depends on its code: in UTF-8 the
// characters U+0080-U+009F, in a code of single bytes (the C locale's)
// every byte 0x80-0x9f, also inside a UTF-8 letter.
TEST_F(Jobscan, TerminalMasksC1ByItsLocale)
{
	std::string note = "A\xc4\x80 B\xc2\x9b" "1m C\x9b" "1m D\xc3\xa9";
	std::string file = writeFile("c1.dc", "13  " + note + "\n");
	std::string tail(60 - note.size(), ' ');
	struct Case {
		const char *locale, *shown;
	} cases[] = {
		{"C.UTF-8", "A\xc4\x80 B?1m C?1m D\xc3\xa9"},
		{"C", "A\xc4? B\xc2?1m C?1m D\xc3\xa9"},
	};
	for (const Case &c : cases) {
		ScreenRun screen = runOnTerminal({jobscan, "-n", file}, c.locale);
		EXPECT_EQ(screen.status, 0) << c.locale;
		EXPECT_EQ(screen.text, "NOTE " + std::string(c.shown) + tail + "\n") << c.locale;
	}
}

TEST_F(Jobscan, ExampleJobFile)
{
	// The listings the README and the manual page show.
	for (const char *options : {"-pv", "-hjn123"}) {
		ProgramResult r = scan({options, EXAMPLE_JOB});
		EXPECT_EQ(r.status, 0) << options;
		EXPECT_EQ(r.err, "") << options;
		EXPECT_EQ(r.out, fileText(std::string(EXAMPLE_OUTPUT_DIR) + "/job" + options + ".out"))
		    << options;
	}
}

TEST_F(Jobscan, WriteErrorOnStandardOutput)
{
	// Output that fits the stdio buffer fails when it is flushed at the
	// end, longer output while the file is still being read.
	std::string many;
	for (int i = 0; i < 2000; i++)
		many += pointRecord("66", Point{});
	for (const std::string &text : {sampleFile(), many}) {
		ProgramRun run;
		run.argv = {jobscan, "-hpv123jn", writeFile("job.dc", text)};
		run.stdoutPath = "/dev/full";
		ProgramResult r = runProgram(run);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "jobscan: standard output: No space left on device\n");
	}
}

}  // namespace
