/*
 * Measures CPU time three ways: from /proc for a process still running, from wait4 for a child run
 * to its end, and from the process clock for the caller itself. The caller's clock leaves out its
 * children, so a run's figure and the caller's own do not overlap. The median condenses repeated
 * figures.
 */
#include "process_cpu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

double processCpuSeconds(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// The name stands in parentheses and may itself hold spaces or parentheses, so the last one
	// marks its end.
	std::size_t close = stat.rfind(')');
	if (close == std::string::npos)
		return -1;
	// After the name: state, then fields 4 to 13, then utime and stime.
	std::istringstream fields(stat.substr(close + 2));
	std::string field;
	for (int i = 3; i <= 13; i++)
		fields >> field;
	long utime = 0, stime = 0;
	fields >> utime >> stime;
	return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

static double seconds(const timeval &t)
{
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double runCpuSeconds(const std::vector<std::string> &argv, const char *input)
{
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, input ? input : "/dev/null",
	    O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	std::vector<char *> args;
	for (const std::string &a : argv)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);
	pid_t pid;
	if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
		std::perror(args[0]);
		std::exit(1);
	}
	posix_spawn_file_actions_destroy(&actions);
	int status;
	rusage usage;
	// wait4 reports the usage of this one child, where getrusage would add up the children waited
	// for so far.
	if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
	    WEXITSTATUS(status) != 0) {
		std::fprintf(stderr, "%s failed\n", args[0]);
		std::exit(1);
	}
	return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ownCpuSeconds()
{
	timespec t;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
	std::sort(v.begin(), v.end());
	std::size_t n = v.size();
	// An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
	return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
