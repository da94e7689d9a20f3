// Who else holds a port: a reader that shares the line is found; the far
// end of a pseudo-terminal, which holds its master side and often the
// slave as well (socat does), is not.
#include "serial/port_holders.h"

#include "child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that opens the slave and stays until it is killed; keepMaster
// leaves it the master side it inherits, as the far end of the line.
pid_t holdSlave(const char *slave, int master, bool keepMaster)
{
	int ready[2];
	if (pipe(ready) != 0)
		return -1;
	pid_t test = getpid();
	pid_t pid = fork();
	if (pid == 0) {
		endWithTest(test);
		if (!keepMaster)
			close(master);
		close(ready[0]);
		char byte = open(slave, O_RDWR | O_NOCTTY) >= 0 ? 'y' : 'n';
		if (write(ready[1], &byte, 1) != 1)
			_exit(1);
		for (;;)
			pause();
	}
	close(ready[1]);
	char byte = 'n';
	if (pid < 0 || read(ready[0], &byte, 1) != 1 || byte != 'y')
		pid = -1;
	close(ready[0]);
	return pid;
}

}  // namespace

TEST(PortHolders, AReaderIsFoundAndTheFarEndOfAPseudoTerminalIsNot)
{
	int master = posix_openpt(O_RDWR | O_NOCTTY);
	ASSERT_GE(master, 0);
	ASSERT_EQ(grantpt(master), 0);
	ASSERT_EQ(unlockpt(master), 0);
	char slave[128];
	ASSERT_EQ(ptsname_r(master, slave, sizeof slave), 0);
	struct stat st;
	ASSERT_EQ(stat(slave, &st), 0);

	pid_t farEnd = holdSlave(slave, master, true);
	pid_t reader = holdSlave(slave, master, false);
	if (farEnd <= 0 || reader <= 0) {
		for (pid_t pid : {farEnd, reader})
			if (pid > 0)
				kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
		FAIL() << "could not start the holders";
	}

	PortHolder holders[maxPortHolders];
	int found = findPortHolders(st.st_rdev, holders, maxPortHolders);
	for (pid_t pid : {farEnd, reader}) {
		kill(pid, SIGTERM);
		waitpid(pid, nullptr, 0);
	}
	close(master);

	ASSERT_EQ(found, 1);
	EXPECT_EQ(holders[0].pid, reader);
}
