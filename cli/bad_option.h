/*
 * The diagnostic of a bad option, written by the program rather than by
 * getopt(3), which would echo the option's bytes as they stand: a
 * program sets opterr to 0 and, where getopt_long returns '?', calls
 * warnBadOption.  The messages are getopt's own, with the option's
 * control characters shown as '?' (printable_text.h):
 *     invalid option -- 'x'
 *     option requires an argument -- 'l'
 *     unrecognized option '--frobnicate'
 *     option '--help' doesn't allow an argument
 */
#ifndef CLI_BAD_OPTION_H
#define CLI_BAD_OPTION_H

// Writes with warnx(3) what was wrong with the option getopt_long has
// just refused, reading optopt and optind; shortOptions is the string
// given to getopt_long.  Writes nothing for -?, which the programs that
// take it (jobscan, the loggers) take as a request for the usage text.
void warnBadOption(char *const argv[], const char *shortOptions);

#endif
