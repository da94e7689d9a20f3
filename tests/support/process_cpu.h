/*
 * CPU time: of a running process, as the loggers' tests and benchmark
 * measure an idle program; of a whole run of a program and of this
 * process, as the programs' benchmarks weigh a run against the model
 * calls alone.
 */
#ifndef COMMON_PROCESS_CPU_H
#define COMMON_PROCESS_CPU_H

#include <string>
#include <sys/types.h>
#include <vector>

/* User and system CPU seconds process pid has used so far; -1 when its
 * /proc entry cannot be read. */
double processCpuSeconds(pid_t pid);

/* User and system CPU seconds of one run of the program argv[0] with its
 * arguments, standard input from the file input (NULL: /dev/null) and
 * standard output discarded; ends this process with a message if the run
 * cannot start or does not end with status 0. */
double runCpuSeconds(const std::vector<std::string> &argv,
                     const char *input = nullptr);

/* CPU seconds this process has used so far. */
double ownCpuSeconds();

/* The median of figures measured round after round (v not empty). */
double median(std::vector<double> v);

#endif
