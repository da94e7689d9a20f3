/*
 * Starts a program in a child process with its standard streams redirected, feeds it input,
 * gathers its output and turns its end into one status number. runProgram makes the pipes, hands
 * the program's ends to spawnProgram, then serves its own ends from a poll loop until all are
 * closed, and only then reaps the child through waitProgram. Failed system calls in the test
 * process mostly end in fail, which aborts the run.
 */
#include "run_program.h"

#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void fail(const char *what)
{
	std::perror(what);
	std::abort();
}

}  // namespace

pid_t spawnProgram(const ProgramSpawn &spawn)
{
	// Made before the fork: the program's child may call no allocator.
	std::vector<char *> args;
	for (const std::string &a : spawn.argv)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);
	pid_t pid = forkEndingWithTest();
	if (pid != 0)
		return pid;
	// An ignored SIGPIPE survives fork and exec, and runProgram leaves it ignored in the test
	// process, so the default must be restored explicitly.
	std::signal(SIGPIPE, spawn.ignorePipeSignal ? SIG_IGN : SIG_DFL);
	for (const std::string &setting : spawn.environment)
		putenv(const_cast<char *>(setting.c_str()));
	const int streams[3] = {spawn.in, spawn.out, spawn.err};
	for (int target = 0; target < 3; target++)
		if (streams[target] >= 0 && streams[target] != target)
			dup2(streams[target], target);
	for (int fd : streams)
		if (fd > STDERR_FILENO)
			close(fd);
	for (int fd : spawn.closed)
		if (fd > STDERR_FILENO)
			close(fd);
	execv(args[0], args.data());
	// Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
	// from the test.
	_exit(127);
}

int waitProgram(pid_t pid, struct rusage *usage)
{
	int status;
	struct rusage ignored;
	while (wait4(pid, &status, 0, usage != nullptr ? usage : &ignored) < 0)
		if (errno != EINTR)
			fail("wait4");
	// A program killed by SIGKILL (9) gives 137.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramResult runProgram(const ProgramRun &run)
{
	int in[2], out[2], err[2];
	if (pipe(in) < 0 || pipe(out) < 0 || pipe(err) < 0)
		fail("pipe");
	if (run.stdoutReaderGone)
		close(out[0]);
	int stdoutFd = out[1];
	if (!run.stdoutPath.empty()) {
		stdoutFd = open(run.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (stdoutFd < 0)
			fail(run.stdoutPath.c_str());
	}
	// If the program kept its copy of in[1], its own standard input would never reach end of file.
	ProgramSpawn spawn{.argv = run.argv, .in = in[0], .out = stdoutFd, .err = err[1],
	    .closed = {in[1], err[0]}, .ignorePipeSignal = run.stdoutReaderGone};
	if (!run.stdoutReaderGone)
		spawn.closed.push_back(out[0]);
	if (stdoutFd != out[1])
		spawn.closed.push_back(out[1]);
	pid_t pid = spawnProgram(spawn);
	if (stdoutFd != out[1])
		close(stdoutFd);

	// While the test held a write end, reads would never report end of file. With stdoutPath set,
	// closing out[1] ends that pipe at once, so result.out stays empty.
	close(in[0]);
	close(out[1]);
	close(err[1]);
	// A program that stops reading early must not kill the test.
	std::signal(SIGPIPE, SIG_IGN);

	ProgramResult result;
	std::size_t written = 0;
	int inFd = in[1];
	if (run.input.empty()) {
		close(inFd);
		inFd = -1;
	}
	bool outOpen = !run.stdoutReaderGone, errOpen = true;
	char buf[65536];
	while (outOpen || errOpen || inFd >= 0) {
		pollfd fds[3];
		int n = 0;
		if (outOpen)
			fds[n++] = {out[0], POLLIN, 0};
		if (errOpen)
			fds[n++] = {err[0], POLLIN, 0};
		if (inFd >= 0)
			fds[n++] = {inFd, POLLOUT, 0};
		if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
			if (errno == EINTR)
				continue;
			fail("poll");
		}
		for (int i = 0; i < n; i++) {
			if (fds[i].revents == 0)
				continue;
			if (fds[i].fd == inFd) {
				ssize_t w = write(inFd, run.input.data() + written,
				                  run.input.size() - written);
				if (w > 0)
					written += static_cast<std::size_t>(w);
				// A failed write, such as EPIPE from a program that stopped reading, drops the
				// remaining input without failing the run.
				if (w < 0 || written == run.input.size()) {
					close(inFd);
					inFd = -1;
				}
				continue;
			}
			ssize_t r = read(fds[i].fd, buf, sizeof buf);
			if (r <= 0) {
				close(fds[i].fd);
				(fds[i].fd == out[0] ? outOpen : errOpen) = false;
			} else {
				(fds[i].fd == out[0] ? result.out : result.err).append(buf,
				    static_cast<std::size_t>(r));
			}
		}
	}

	result.status = waitProgram(pid);
	return result;
}

ProgramResult runProgram(const std::vector<std::string> &argv, const std::string &input)
{
	return runProgram(ProgramRun{argv, input, {}});
}

// "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", and empty text gives no lines.
std::vector<std::string> splitLines(const std::string &text)
{
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < text.size()) {
		std::size_t end = text.find('\n', start);
		if (end == std::string::npos) {
			lines.push_back(text.substr(start));
			break;
		}
		lines.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}
