#include "cli/tide_command_line.h"

#include "cli/bad_option.h"
#include "cli/number_argument.h"
#include "text/number_prefix.h"
#include "text/printable_text.h"
#include "cli/standard_output.h"
#include "cli/suite_version.h"

#include <cstdlib>
#include <cstring>
#include <err.h>
#include <getopt.h>
#include <string>
#include <string_view>
#include <unistd.h>

// What the model options' arguments are, for the refusals.
static const char *modelOptionNeeds(char letter)
{
	switch (letter) {
	case 'l':
		return "a BLQ file";
	case 'p':
		return "an Earth-orientation file";
	default:
		return nullptr;
	}
}

[[noreturn]] static void refuse(const TideProgram &program)
{
	program.usage(stderr, 1);
	std::exit(1);
}

// A word a user means as an operand or an option, not as a file name,
// when no file has that name: a number (" 45" too), or a word that begins
// with '-'.
static bool looksLikeOperand(const char *word)
{
	if (access(word, F_OK) == 0)
		return false;
	if (word[0] == '-')
		return true;
	double value;
	std::string_view text(word);
	return !text.empty() && numberPrefix(text, &value) == text.size();
}

TideCommandLine readTideCommandLine(int argc, char *argv[], const TideProgram &program)
{
	enum { helpOption = 0x101, versionOption };
	static const option longOptions[] = {
		{"help", no_argument, nullptr, helpOption},
		{"version", no_argument, nullptr, versionOption},
		MODEL_LONG_OPTIONS,
		{nullptr, 0, nullptr, 0},
	};
	// "+": getopt stops at an operand, which is taken here, and so never
	// permutes a negative number among the options; ":": a missing
	// argument is told apart from an unknown option.
	std::string shortOptions = "+:" MODEL_OPTIONS;
	for (const OwnOption &own : program.ownOptions)
		shortOptions += std::string{own.letter, ':'};

	TideCommandLine line;
	bool optionsEnded = false;
	opterr = 0;  // the refusals are written here, the option printable
	while (optind < argc) {
		const char *word = argv[optind];
		if (optionsEnded || word[0] != '-' || word[1] == '\0' || isNegativeNumber(word)) {
			line.operands.push_back(word);
			optind++;
			continue;
		}
		if (std::strcmp(word, "--") == 0) {
			optionsEnded = true;
			optind++;
			continue;
		}
		const int ch = getopt_long(argc, argv, shortOptions.c_str(), longOptions, nullptr);
		if (ch == -1)
			break;
		if (ch == ':' || ch == '?') {
			const char letter = static_cast<char>(optopt);
			const char *needs = optopt == meanPoleOption ? nullptr : modelOptionNeeds(letter);
			for (const OwnOption &own : program.ownOptions)
				if (ch == ':' && optopt == own.letter)
					needs = own.needs;
			if (ch == ':' && needs != nullptr)
				warnx("-%c needs %s", letter, needs);
			else if (ch == ':' && optopt == meanPoleOption)
				warnx("option '--mean-pole' requires an argument");
			else
				warnBadOption(argv, shortOptions.c_str());
			refuse(program);
		}
		if (ch == helpOption)
			program.usage(stdout, 0);
		if (ch == versionOption) {
			std::printf("%s %s\n", program.name, SUITE_VERSION);
			std::exit(finishStandardOutput());
		}
		const char *needs = ch == meanPoleOption ? nullptr : modelOptionNeeds(static_cast<char>(ch));
		if (needs != nullptr && looksLikeOperand(optarg)) {
			warnx("-%c needs %s before the station operands", ch, needs);
			refuse(program);
		}
		if (!takeModelOption(ch, optarg, &line.model))
			line.ownOptions.push_back({static_cast<char>(ch), optarg});
	}

	if (line.operands.size() < program.operandNames.size()) {
		// Nothing given asks for the usage alone.
		if (!line.operands.empty())
			warnx("missing %s", program.operandNames[line.operands.size()]);
		refuse(program);
	}
	return line;
}
