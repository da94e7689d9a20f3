/*
 * The command line of the angle filters.
 */
#ifndef ANGLES_ANGLE_COMMAND_H
#define ANGLES_ANGLE_COMMAND_H

/*
 * The command line of both filters, which read standard input and take
 * no arguments.  Answers --help and --version, wherever they stand, on
 * standard output and returns true with the exit status in *status;
 * otherwise warns on standard error of every argument, which is ignored
 * so that a file named there is not taken for what was read, and returns
 * false.
 */
bool answerCommandLine(int argc, char *argv[], const char *program, int *status);

#endif
