// A test that ends abruptly (killed by ctest at its timeout, or by a
// crash) takes its logger with it: a logger left running would hold its
// pseudo-terminal, and be "in use" to the loggers of later tests.
#include "logger_programs.h"
#include "pty_logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Whether the process has ended: gone, or a zombie that nobody has reaped
// yet (PID 1 of a container may not).
bool ended(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::size_t end = stat.rfind(')');
	return !in || end == std::string::npos || stat.compare(end, 4, ") Z ") == 0;
}

TEST(TestChildren, LoggerEndsWithAKilledTest)
{
	int report[2];
	ASSERT_EQ(pipe(report), 0);
	std::fflush(nullptr);
	pid_t test = fork();
	ASSERT_GE(test, 0);
	if (test == 0) {
		// The test: starts its logger, then is killed with it running.
		close(report[0]);
		ScratchDir dir;
		PtyLogger logger;
		startLogger(logger, {feedwatchProgram.path, {"-p", logger.port, "1",
		    dir.file("out.txt")}, {}, {}});
		bool started = waitForScreen(logger, feedwatchProgram.headings);
		pid_t pid = started ? logger.pid : -1;
		if (write(report[1], &pid, sizeof pid) != sizeof pid)
			_exit(1);
		kill(getpid(), SIGKILL);
	}
	close(report[1]);
	pid_t logger = -1;
	ASSERT_EQ(read(report[0], &logger, sizeof logger), static_cast<ssize_t>(sizeof logger));
	close(report[0]);
	int status;
	ASSERT_EQ(waitpid(test, &status, 0), test);
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
	ASSERT_GT(logger, 0) << "the logger did not start";

	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
	while (!ended(logger) && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_TRUE(ended(logger)) << "the logger, PID " << logger << ", still runs";
	if (!ended(logger))
		kill(logger, SIGKILL);
}

}  // namespace
