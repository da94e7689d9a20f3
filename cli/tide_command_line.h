/*
 * The command line of the tide programs (tidetable, tideseries,
 * tidecorrect): one reading of options and operands for all three.
 *
 * Options may stand anywhere on the line, before, between or after the
 * operands, as a user types them; a word that is a negative number
 * ("-33.9", "-.5") is an operand, a southern latitude or a western
 * longitude, never an option; "-" alone is an operand; "--" ends the
 * options, every word after it being an operand.  The model options
 * (model_options.h), --help and --version are read here; a program's own
 * options are handed back in the order given.
 *
 * Refusals name what is wrong, then the usage text follows on standard
 * error and the program ends with status 1:
 *     -l needs a BLQ file before the station operands
 *     -i needs a time step such as 10min
 *     missing END
 *     invalid option -- 'x'
 * The first when the option is last on the line, or when the word it took
 * looks like the operand that follows it (a number, or a word that begins
 * with '-', where a file is wanted, and no file of that name).
 */
#ifndef CLI_TIDE_COMMAND_LINE_H
#define CLI_TIDE_COMMAND_LINE_H

#include "cli/model_options.h"

#include <cstdio>
#include <span>
#include <vector>

// An option of the program's own, which takes an argument.
struct OwnOption {
	char letter;        // as getopt spells it
	const char *needs;  // what its argument is: "a time step such as 10min"
};

struct TakenOption {
	char letter;
	const char *argument;
};

struct TideProgram {
	const char *name;  // for --version: "tideseries " SUITE_VERSION
	std::span<const OwnOption> ownOptions;
	// The operands that must be given, as the refusal names them
	// ("END"); more may follow, for the program to judge.
	std::span<const char *const> operandNames;
	// Writes the usage text to `to` and ends the program with status
	// (with the status of standard output for --help on stdout).
	void (*usage)(std::FILE *to, int status);
};

struct TideCommandLine {
	ModelChoice model;
	std::vector<TakenOption> ownOptions;  // in the order given
	std::vector<const char *> operands;   // at least operandNames' count
};

/*
 * Reads argv as above into a TideCommandLine.  Answers --help and
 * --version, and ends the program after a refusal; returns only a line
 * with every operand named in program.operandNames present.
 */
TideCommandLine readTideCommandLine(int argc, char *argv[], const TideProgram &program);

#endif
