// The two loggers as their tests see them: what they print at start, their
// usage texts, and the usage checks that both share.
#ifndef TESTS_SERIAL_LOGGER_PROGRAMS_H
#define TESTS_SERIAL_LOGGER_PROGRAMS_H

#include <ostream>
#include <string>
#include <vector>

struct LoggerProgram {
	const char *name;
	std::string path;
	std::string banner;
	std::string usageText;
	std::string headings;
	std::string version;                // what --version prints
	std::vector<std::string> operands;  // before the output file
	std::vector<std::string> options;   // settings a pseudo-terminal takes
};

extern const LoggerProgram feedwatchProgram;
extern const LoggerProgram downloadProgram;

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const LoggerProgram &p, std::ostream *os)
{
	*os << p.name;
}

// A command line that ends with the usage text and status 1.
struct UsageCase {
	const LoggerProgram *program;
	const char *name;
	std::vector<std::string> args;
	bool banner;                  // the banner comes first on standard output
	const char *getoptComplaint;  // part of getopt's own message, if any
};

inline void PrintTo(const UsageCase &c, std::ostream *os)
{
	*os << c.name;
}

// A port that does not exist.
inline const std::string noPort = "/nonexistent/port";

struct ProgramResult;

// Runs the program as a user would with args, without a port to read.
ProgramResult runLogger(const LoggerProgram &program, std::vector<std::string> args);

// Runs the program with the case's arguments and checks what it printed.
void expectUsage(const LoggerProgram &program, const UsageCase &c);

// Arguments of a run on port with output file: -p, the pseudo-terminal's
// settings, the operands, the file.
std::vector<std::string> loggerArguments(const LoggerProgram &program,
                                         const std::string &port,
                                         const std::string &outputFile);

#endif
