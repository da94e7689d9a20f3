/*
 * The long options that both loggers take beside their short ones: --help
 * and --version.  They are answered before anything else happens, wherever
 * they stand among the arguments, so that every short option keeps its
 * meaning (-h still ends with the usage text on standard error and status 1).
 */
#ifndef SERIAL_LOGGER_OPTIONS_H
#define SERIAL_LOGGER_OPTIONS_H

#include <cstdio>
#include <getopt.h>

/* The long options, for getopt_long with the program's short ones. */
extern const option loggerLongOptions[];

/*
 * Reads the command line once with getopt_long and shortOptions, silently,
 * and answers the first --help (printUsage on standard output) or --version
 * ("feedwatch 1.1.0 (version 1.0special)": program, the suite's version
 * and the program's own version) with exit status 0 (1 when standard
 * output cannot be written).  Otherwise returns with getopt reset, so the
 * program reads its options as if nothing had happened.
 */
void answerLongOptions(int argc, char *argv[], const char *shortOptions,
                       const char *program, const char *version,
                       void (*printUsage)(std::FILE *));

#endif
