// Children that a test forks end with it, however it ends: an assertion
// that returns, an abort, a crash or ctest's kill at the timeout.  A
// logger left running would hold its pseudo-terminal, and the programs
// it stands in for, into the later tests of the same run.
#ifndef TESTS_CHILD_PROCESS_H
#define TESTS_CHILD_PROCESS_H

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

// Called in the child after fork() (and again after a change of user,
// which clears it), with the test's pid taken before the fork: the kernel
// kills the child when the test's process ends; a test that has ended
// already ends the child at once.
inline void endWithTest(pid_t test)
{
	if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test)
		_exit(125);
}

// fork() for such a child, endWithTest called in it; a fork that fails
// ends the test run.
inline pid_t forkEndingWithTest()
{
	const pid_t test = getpid();
	const pid_t pid = fork();
	if (pid < 0) {
		std::perror("fork");
		std::abort();
	}
	if (pid == 0)
		endWithTest(test);
	return pid;
}

#endif
