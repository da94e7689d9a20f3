#include "process_cpu.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

double processCpuSeconds(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
