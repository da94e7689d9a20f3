// Runs a program as its child and writes the child's peak resident memory
// (getrusage's ru_maxrss, in kilobytes) to a file, for a test to compare.
// A test's own child cannot give the figure: at exec Linux counts into a
// process's peak the memory it had before, which for a child of the test
// is the test's own at its largest (what it holds of outputs read before,
// and the sanitizers' shadow), so that two children's peaks differ by
// what the test did between them.  This program is small, and the same
// for every run it makes.
//
// usage: peak_memory FILE PROGRAM [ARGUMENT ...]
// Exits as PROGRAM did, 128 + N for signal N, 127 when it cannot be run.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
	if (argc < 3) {
		std::fputs("usage: peak_memory FILE PROGRAM [ARGUMENT ...]\n", stderr);
		return 2;
	}
	const pid_t pid = fork();
	if (pid < 0) {
		std::perror("peak_memory: fork");
		return 127;
	}
	if (pid == 0) {
		execv(argv[2], argv + 2);
		std::perror(argv[2]);
		_exit(127);
	}
	int status;
	rusage usage{};
	if (wait4(pid, &status, 0, &usage) != pid) {
		std::perror("peak_memory: wait4");
		return 127;
	}
	std::FILE *figure = std::fopen(argv[1], "w");
	if (figure == nullptr || std::fprintf(figure, "%ld\n", usage.ru_maxrss) < 0 ||
	    std::fclose(figure) != 0) {
		std::perror(argv[1]);
		return 127;
	}
	return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
