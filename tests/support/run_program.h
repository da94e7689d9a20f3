// Runs a program as a user would from a shell, and captures its output.
#ifndef TESTS_RUN_PROGRAM_H
#define TESTS_RUN_PROGRAM_H

#include <string>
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

// Shorthand: run with arguments and no input.
ProgramResult runProgram(const std::vector<std::string> &argv,
                         const std::string &input = {});

// Splits text into lines without their newlines.  A last line without a
// newline is kept.
std::vector<std::string> splitLines(const std::string &text);

#endif
