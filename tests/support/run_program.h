// Runs a program as a user would from a shell, and captures its output.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramResult {
	int status = -1;  // exit status, or 128 + signal number
	std::string out;  // standard output (empty when redirected)
	std::string err;  // standard error
};

struct ProgramRun {
	std::vector<std::string> argv;  // argv[0] is the program's path
	std::string input;              // written to standard input, then closed
	std::string stdoutPath;         // when set, standard output goes to this file
	// Standard output a pipe whose reader has closed it before the program
	// starts, with SIGPIPE ignored, as a shell or a supervisor may leave it.
	bool stdoutReaderGone = false;
};

ProgramResult runProgram(const ProgramRun &run);

// A program started with its standard streams where the test wants them,
// for the tests that talk to it while it runs (a pipe read in part, a
// pseudo-terminal, a pipeline fed line by line); runProgram starts its
// programs so too.
struct ProgramSpawn {
	std::vector<std::string> argv;  // argv[0] is the program's path
	// Its standard input, output and error: these descriptors, the
	// test's own where -1.  Closed in the program once in place.
	int in = -1, out = -1, err = -1;
	std::vector<int> closed = {};               // the test's ends, closed in the program
	std::vector<std::string> environment = {};  // "NAME=value", added to the test's
	// SIGPIPE ignored in the program, as a shell or a supervisor may leave
	// it; at its default action otherwise.
	bool ignorePipeSignal = false;
};

// The program's process; the test run stops when it cannot be started.
// A program that cannot be executed exits with status 127.
pid_t spawnProgram(const ProgramSpawn &spawn);

// Waits for the process: its exit status, or 128 + signal number, and its
// use of resources in *usage when given.
int waitProgram(pid_t pid, struct rusage *usage = nullptr);

// Shorthand: run with arguments and no input.
ProgramResult runProgram(const std::vector<std::string> &argv,
                         const std::string &input = {});

// Splits text into lines without their newlines.  A last line without a
// newline is kept.
std::vector<std::string> splitLines(const std::string &text);

#endif
