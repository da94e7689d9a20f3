/*
 * The CPU time of a running process, as the loggers' tests and benchmark
 * measure an idle program.
 */
#ifndef COMMON_PROCESS_CPU_H
#define COMMON_PROCESS_CPU_H

#include <sys/types.h>

/* User and system CPU seconds process pid has used so far; -1 when its
 * /proc entry cannot be read. */
double processCpuSeconds(pid_t pid);

#endif
