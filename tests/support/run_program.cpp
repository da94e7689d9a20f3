#include "run_program.h"

#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void fail(const char *what)
{
	std::perror(what);
	std::abort();
}

}  // namespace

ProgramResult runProgram(const ProgramRun &run)
{
	int in[2], out[2], err[2];
	if (pipe(in) < 0 || pipe(out) < 0 || pipe(err) < 0)
		fail("pipe");
	if (run.stdoutReaderGone)
		close(out[0]);

	pid_t test = getpid();
	pid_t pid = fork();
	if (pid < 0)
		fail("fork");
	if (pid == 0) {
		endWithTest(test);
		if (run.stdoutReaderGone)
			std::signal(SIGPIPE, SIG_IGN);
		dup2(in[0], STDIN_FILENO);
		if (run.stdoutPath.empty()) {
			dup2(out[1], STDOUT_FILENO);
		} else {
			int fd = open(run.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			if (fd < 0)
				_exit(126);
			dup2(fd, STDOUT_FILENO);
			close(fd);
		}
		dup2(err[1], STDERR_FILENO);
		for (int fd : {in[0], in[1], out[1], err[0], err[1]})
			close(fd);
		if (!run.stdoutReaderGone)
			close(out[0]);
		std::vector<char *> args;
		for (const std::string &a : run.argv)
			args.push_back(const_cast<char *>(a.c_str()));
		args.push_back(nullptr);
		execv(args[0], args.data());
		_exit(127);
	}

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

	int status;
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			fail("waitpid");
	result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	return result;
}

ProgramResult runProgram(const std::vector<std::string> &argv, const std::string &input)
{
	return runProgram(ProgramRun{argv, input, {}});
}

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
