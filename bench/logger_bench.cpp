// Throughput of the serial loggers: pushes text lines through a
// pseudo-terminal into feedwatch and download as fast as the terminal takes
// them, in interleaved rounds with cat(1) reading the same kind of terminal
// as the baseline.  Prints, per program, MB/s and its ratio to cat's round
// by round (min/median/max) and the lines lost (must be 0), with the goal
// (feedwatch at least half of cat's rate) and whether it is met.
//
// Then the CPU time each logger uses while the line is idle, with a
// thousand other processes on the machine (what a scan of every process
// would make grow), read from the scheduler's nanosecond account, in
// interleaved rounds; the goal, at most 0.1 % of a core, met or not.
//
// Then the cost of getting the records to the disk, at the fastest line
// rate a port brings (38400 baud, lines of two bytes): the loggers' own
// output file code writes a record per line at that pace, in interleaved
// rounds against plain unsynced appends and against a sync per record.
// Prints the time spent per line (min/median/max over the rounds and the
// ratio to the unsynced appends) and the longest single wait, which must
// stay below what the port's input queue holds while the logger waits.
// The file goes in the folder given as the first argument (the field
// computer's disk), by default in the temporary folder.
#include "process_cpu.h"
#include "pty_logger.h"
#include "serial/output_file.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t totalBytes = 2 * 1000 * 1000;  // a round's text
constexpr int throughputRounds = 5;
constexpr double throughputGoal = 0.5;  // feedwatch's MB/s over cat's, at least
constexpr auto pushDeadline = std::chrono::seconds(20);
constexpr auto drainDeadline = std::chrono::seconds(10);
constexpr auto idlePeriod = std::chrono::seconds(3);
constexpr int idleRounds = 3;
constexpr int otherProcesses = 1000;
constexpr double idleGoalPercent = 0.1;  // of a core, at most
const std::string counterValue = "C0042";

[[noreturn]] void die(const char *what)
{
	std::perror(what);
	std::exit(2);
}

double seconds(Clock::duration d)
{
	return std::chrono::duration<double>(d).count();
}

// Lines of 20 to 120 characters that look like instrument readings.
std::string makeText(std::size_t *lines)
{
	std::string text;
	text.reserve(totalBytes + 200);
	unsigned seed = 12345;
	*lines = 0;
	char line[160];
	while (text.size() < totalBytes) {
		seed = seed * 1103515245 + 12345;
		int length = 20 + static_cast<int>((seed >> 16) % 101);
		int n = std::snprintf(line, sizeof line, "%06zu G %9.3f", *lines,
		    static_cast<double>(seed % 100000) / 7.0);
		for (; n < length; n++)
			line[n] = static_cast<char>('a' + (n % 26));
		line[n++] = '\n';
		text.append(line, static_cast<std::size_t>(n));
		++*lines;
	}
	return text;
}

struct Pty {
	int master;
	std::string port;
};

Pty openPty()
{
	Pty pty;
	pty.master = openPtyMaster(pty.port);
	return pty;
}

pid_t startProgram(const std::vector<std::string> &args, const std::string &errorFile)
{
	std::vector<char *> argv;
	for (const std::string &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	argv.push_back(nullptr);
	pid_t pid = fork();
	if (pid < 0)
		die("fork");
	if (pid == 0) {
		setsid();
		int in = open("/dev/null", O_RDONLY);
		int out = open("/dev/null", O_WRONLY);
		int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
		    dup2(err, 2) < 0)
			_exit(126);
		execv(argv[0], argv.data());
		_exit(127);
	}
	return pid;
}

// cat PORT > out, on a line set raw from the far end.
pid_t startCat(const Pty &pty, const std::string &out)
{
	termios t;
	if (tcgetattr(pty.master, &t) < 0)
		die("tcgetattr");
	cfmakeraw(&t);
	if (tcsetattr(pty.master, TCSANOW, &t) < 0)
		die("tcsetattr");
	pid_t pid = fork();
	if (pid < 0)
		die("fork");
	if (pid != 0)
		return pid;
	setsid();
	int in = open("/dev/null", O_RDONLY);
	int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (in < 0 || fd < 0 || dup2(in, 0) < 0 || dup2(fd, 1) < 0)
		_exit(126);
	execl("/bin/cat", "cat", pty.port.c_str(), static_cast<char *>(nullptr));
	_exit(127);
}

bool waitUntilRaw(int master, Clock::time_point end)
{
	while (Clock::now() < end) {
		termios t;
		if (tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON) == 0)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return false;
}

// Writes as fast as the terminal takes the bytes; returns the number sent.
std::size_t push(int master, const std::string &bytes, Clock::time_point end)
{
	std::size_t sent = 0;
	while (sent < bytes.size() && Clock::now() < end) {
		pollfd p = {master, POLLOUT, 0};
		if (poll(&p, 1, 100) <= 0)
			continue;
		ssize_t w = write(master, bytes.data() + sent, bytes.size() - sent);
		if (w > 0)
			sent += static_cast<std::size_t>(w);
		else if (w < 0 && errno != EAGAIN && errno != EINTR)
			die("write");
	}
	return sent;
}

off_t fileSize(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Waits until the file has reached size bytes or has stopped growing.
void waitForFile(const std::string &path, off_t size, Clock::time_point end)
{
	off_t last = -1;
	auto lastChange = Clock::now();
	while (Clock::now() < end) {
		off_t now = fileSize(path);
		if (now >= size)
			return;
		if (now != last) {
			last = now;
			lastChange = Clock::now();
		} else if (Clock::now() - lastChange > std::chrono::seconds(2)) {
			return;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
}

std::size_t countLines(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::size_t lines = 0;
	char buf[65536];
	while (in.read(buf, sizeof buf) || in.gcount() > 0) {
		for (std::streamsize i = 0; i < in.gcount(); i++)
			lines += buf[i] == '\n';
		if (!in)
			break;
	}
	return lines;
}

// Waits for the program to end (killing it at the deadline); returns its
// wait status and, in cpu, the CPU seconds it used.
int reap(pid_t pid, Clock::time_point end, double *cpu = nullptr)
{
	int status;
	rusage usage;
	while (Clock::now() < end) {
		pid_t r = wait4(pid, &status, WNOHANG, &usage);
		if (r == pid && cpu != nullptr)
			*cpu = seconds(std::chrono::seconds(usage.ru_utime.tv_sec) +
			    std::chrono::microseconds(usage.ru_utime.tv_usec) +
			    std::chrono::seconds(usage.ru_stime.tv_sec) +
			    std::chrono::microseconds(usage.ru_stime.tv_usec));
		if (r == pid)
			return status;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	kill(pid, SIGKILL);
	waitpid(pid, &status, 0);
	return status;
}

struct Result {
	double elapsed = 0;
	std::size_t linesIn = 0;
	double cpu = 0;
};

// Seconds that every thread of process pid has run, from the scheduler's
// own nanosecond account (the tick counts of /proc/PID/stat are 10 ms).
double runSeconds(pid_t pid)
{
	std::string tasks = "/proc/" + std::to_string(pid) + "/task";
	double total = 0;
	std::error_code error;
	for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
		std::ifstream in(task.path() / "schedstat");
		double ns = 0;
		if (in >> ns)
			total += ns / 1e9;
	}
	return total;
}

// Processes that only sleep, as a busy field computer has many.
struct Sleepers {
	std::vector<pid_t> pids;
	explicit Sleepers(int count)
	{
		for (int i = 0; i < count; i++) {
			pid_t pid = fork();
			if (pid < 0)
				break;
			if (pid == 0) {
				for (;;)
					pause();
			}
			pids.push_back(pid);
		}
	}
	~Sleepers()
	{
		for (pid_t pid : pids)
			kill(pid, SIGKILL);
		for (pid_t pid : pids)
			waitpid(pid, nullptr, 0);
	}
};

struct Spread {
	double min, median, max;
};

Spread spread(const std::vector<double> &v)
{
	return {*std::min_element(v.begin(), v.end()), median(v),
	    *std::max_element(v.begin(), v.end())};
}

const char *verdict(bool met)
{
	return met ? "met" : "NOT met";
}

// Waits until the process is blocked in the system call call.
bool waitUntilIn(pid_t pid, long call, Clock::time_point end)
{
	while (Clock::now() < end) {
		std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
		long now = -1;
		if (in >> now && now == call)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return false;
}

Result runCat(const std::string &text, std::size_t lines, const std::string &dir)
{
	Pty pty = openPty();
	std::string out = dir + "/cat.out";
	pid_t pid = startCat(pty, out);
	Result r;
	if (!waitUntilIn(pid, SYS_read, Clock::now() + drainDeadline))
		std::fprintf(stderr, "cat: never read the line\n");
	auto start = Clock::now();
	push(pty.master, text, start + pushDeadline);
	waitForFile(out, static_cast<off_t>(text.size()), Clock::now() + drainDeadline);
	r.elapsed = seconds(Clock::now() - start);
	r.cpu = processCpuSeconds(pid);
	r.linesIn = countLines(out);
	kill(pid, SIGKILL);
	reap(pid, Clock::now() + drainDeadline);
	close(pty.master);
	if (r.linesIn != lines)
		std::fprintf(stderr, "cat: %zu of %zu lines\n", r.linesIn, lines);
	return r;
}

// Waits until the program waits for the port in its receive loop (in
// ppoll): bytes that come before it has begun logging are dropped as
// left over from before the run.
bool waitUntilLogging(pid_t pid, Clock::time_point end)
{
	return waitUntilIn(pid, SYS_ppoll, end);
}

Result runLogger(const std::string &program, std::vector<std::string> operands,
                 const std::string &text, off_t expectedSize,
                 const std::string &dir, bool endsAtEot)
{
	Pty pty = openPty();
	std::string name = std::filesystem::path(program).filename();
	std::string outputFile = dir + "/" + name + ".out";
	std::vector<std::string> args = {program, "-p", pty.port, "-b", "19200"};
	args.insert(args.end(), operands.begin(), operands.end());
	args.push_back(outputFile);
	pid_t pid = startProgram(args, dir + "/" + name + ".err");

	Result r;
	if (!waitUntilRaw(pty.master, Clock::now() + drainDeadline) ||
	    !waitUntilLogging(pid, Clock::now() + drainDeadline))
		std::fprintf(stderr, "%s: never began logging\n", name.c_str());
	auto start = Clock::now();
	std::size_t sent = push(pty.master, text, start + pushDeadline);
	if (sent < text.size())
		std::fprintf(stderr, "%s: took only %zu of %zu bytes in time\n", name.c_str(),
		    sent, text.size());
	waitForFile(outputFile, expectedSize, Clock::now() + drainDeadline);
	r.elapsed = seconds(Clock::now() - start);
	r.cpu = processCpuSeconds(pid);
	r.linesIn = countLines(outputFile);

	if (endsAtEot)
		push(pty.master, "\x04", Clock::now() + drainDeadline);
	else
		kill(pid, SIGTERM);
	int status = reap(pid, Clock::now() + drainDeadline);
	bool expected = endsAtEot ? WIFEXITED(status) && WEXITSTATUS(status) == 0 :
	    WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
	if (!expected)
		std::fprintf(stderr, "%s: unexpected end, status %d\n", name.c_str(), status);
	close(pty.master);
	return r;
}


// A logger's CPU while its line is idle, in percent of a core.
double idlePercent(const std::string &program, std::vector<std::string> operands,
                   const std::string &dir)
{
	Pty pty = openPty();
	std::string name = std::filesystem::path(program).filename();
	std::vector<std::string> args = {program, "-p", pty.port};
	args.insert(args.end(), operands.begin(), operands.end());
	args.push_back(dir + "/" + name + ".idle");
	pid_t pid = startProgram(args, dir + "/" + name + ".err");
	if (!waitUntilLogging(pid, Clock::now() + drainDeadline))
		std::fprintf(stderr, "%s: never began logging\n", name.c_str());
	std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the start's own work done
	double before = runSeconds(pid);
	auto start = Clock::now();
	std::this_thread::sleep_for(idlePeriod);
	double percent = 100 * (runSeconds(pid) - before) / seconds(Clock::now() - start);
	kill(pid, SIGTERM);
	reap(pid, Clock::now() + drainDeadline);
	close(pty.master);
	return percent;
}

// The fastest line rate: 38400 baud, ten bits a character, lines of a
// character and a line feed.
constexpr int fastestBaud = 38400;
constexpr int bytesPerSecond = fastestBaud / 10;
constexpr int linesPerSecond = bytesPerSecond / 2;
// What the kernel keeps of a port's input while nobody reads (the line
// discipline's queue): the longest a logger may wait before bytes are lost.
constexpr int inputQueueBytes = 4096;
constexpr int syncRounds = 5;
constexpr int roundLines = 2 * linesPerSecond;

enum class Syncing { none, perRecord, logger };

struct SyncRound {
	double busyUsPerLine;  // time in the writes and syncs, per line
	double longestWaitMs;  // the longest single line's write and sync
};

// Two seconds of records at the fastest line rate into a fresh file in
// folder, each line due at its own moment.
SyncRound syncRound(const std::string &folder, Syncing syncing, int round)
{
	std::string path = folder + "/sync_round" + std::to_string(round) + ".log";
	unlink(path.c_str());
	OutputFile file;
	int plain = -1;
	if (syncing == Syncing::logger)
		openOutputFile(&file, path.c_str(), false, nullptr);
	else if ((plain = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) < 0)
		die("open");
	const std::string record = "2026-12-22,06:00:00.000001,1,7";
	const std::string line = record + "\n";
	SyncRound r = {0, 0};
	auto start = Clock::now();
	auto busy = Clock::duration::zero();
	for (int i = 0; i < roundLines; i++) {
		auto due = start + std::chrono::nanoseconds(1000000000LL * i / linesPerSecond);
		std::this_thread::sleep_until(due);
		auto before = Clock::now();
		if (syncing == Syncing::logger) {
			if (outputFileDueInMs(&file) == 0)
				tendOutputFile(&file);  // as the receive loop does between reads
			queueOutputLine(&file, record.c_str());
			writeOutputLines(&file);
		} else {
			if (write(plain, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
				die("write");
			if (syncing == Syncing::perRecord && fdatasync(plain) < 0)
				die("fdatasync");
		}
		auto took = Clock::now() - before;
		busy += took;
		r.longestWaitMs = std::max(r.longestWaitMs, seconds(took) * 1e3);
	}
	if (syncing == Syncing::logger)
		closeOutputFile(&file);
	else
		close(plain);
	r.busyUsPerLine = seconds(busy) * 1e6 / roundLines;
	unlink(path.c_str());
	return r;
}

// Interleaved rounds of the three ways; returns false when the loggers'
// longest wait outgrows the input queue.
bool reportSyncCost(const std::string &folder)
{
	struct statfs fs;
	constexpr long tmpfsMagic = 0x01021994;
	bool inMemory = statfs(folder.c_str(), &fs) == 0 && fs.f_type == tmpfsMagic;
	std::printf("\nsync cost at %d baud, %d lines/s, %d rounds of 2 s in %s%s\n",
	    fastestBaud, linesPerSecond, syncRounds, folder.c_str(),
	    inMemory ? " (tmpfs: give a folder on the disk to measure it)" : "");
	const Syncing ways[] = {Syncing::none, Syncing::perRecord, Syncing::logger};
	const char *names[] = {"unsynced", "per record", "loggers"};
	std::vector<double> busy[3], longest[3];
	for (int round = 0; round < syncRounds; round++)
		for (int w = 0; w < 3; w++) {
			SyncRound r = syncRound(folder, ways[w], round);
			busy[w].push_back(r.busyUsPerLine);
			longest[w].push_back(r.longestWaitMs);
		}
	std::printf("%-11s %28s %26s %16s\n", "writes", "us per line min/median/max",
	    "ratio min/median/max", "longest wait ms");
	for (int w = 0; w < 3; w++) {
		std::vector<double> ratio;
		for (int round = 0; round < syncRounds; round++)
			ratio.push_back(busy[w][round] / busy[0][round]);
		std::printf("%-11s %9.2f %8.2f %9.2f %8.1f %8.1f %8.1f %16.2f\n", names[w],
		    *std::min_element(busy[w].begin(), busy[w].end()), median(busy[w]),
		    *std::max_element(busy[w].begin(), busy[w].end()),
		    *std::min_element(ratio.begin(), ratio.end()), median(ratio),
		    *std::max_element(ratio.begin(), ratio.end()),
		    *std::max_element(longest[w].begin(), longest[w].end()));
	}
	double budgetMs = 1e3 * inputQueueBytes / bytesPerSecond;
	double loggersLongest = *std::max_element(longest[2].begin(), longest[2].end());
	std::printf("a sync per record takes %.0f%% of the %.0f us between lines; the "
	    "loggers' longest wait is %.1f%% of the %.0f ms the input queue holds\n",
	    100 * median(busy[1]) * linesPerSecond / 1e6, 1e6 / linesPerSecond,
	    100 * loggersLongest / budgetMs, budgetMs);
	return loggersLongest < budgetMs;
}

}  // namespace

int main(int argc, char *argv[])
{
	std::size_t lines;
	std::string text = makeText(&lines);
	std::string dir = (std::filesystem::temp_directory_path() / "logger_bench.XXXXXX").string();
	if (mkdtemp(dir.data()) == nullptr)
		die("mkdtemp");

	// Each feedwatch record: 26-character stamp, the line less three
	// characters, the counter value, two commas and a newline.
	off_t feedwatchSize = static_cast<off_t>(text.size() +
	    lines * (26 - 3 + counterValue.size() + 2));
	off_t downloadSize = static_cast<off_t>(text.size());

	std::printf("throughput: %d interleaved rounds of %zu lines, %.1f MB, through a "
	    "pseudo-terminal\n", throughputRounds, lines, static_cast<double>(text.size()) / 1e6);
	std::vector<double> rate[3], ratio[3];
	std::size_t lost[3] = {0, 0, 0};
	for (int round = 0; round < throughputRounds; round++) {
		Result r[3] = {runCat(text, lines, dir),
		    runLogger(FEEDWATCH_PATH, {counterValue}, text, feedwatchSize, dir, false),
		    runLogger(DOWNLOAD_PATH, {"-B", "8"}, text, downloadSize, dir, true)};
		for (int p = 0; p < 3; p++) {
			rate[p].push_back(static_cast<double>(text.size()) / 1e6 / r[p].elapsed);
			ratio[p].push_back(rate[p].back() / rate[0].back());
			lost[p] += lines - std::min(lines, r[p].linesIn);
		}
	}
	const char *names[] = {"cat", "feedwatch", "download"};
	std::printf("%-10s %26s %26s %11s\n", "program", "MB/s min/median/max",
	    "ratio to cat min/med/max", "lines lost");
	for (int p = 0; p < 3; p++) {
		Spread mb = spread(rate[p]), to = spread(ratio[p]);
		std::printf("%-10s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %11zu\n", names[p], mb.min,
		    mb.median, mb.max, to.min, to.median, to.max, lost[p]);
	}
	double feedRatio = median(ratio[1]);
	std::printf("goal: feedwatch at least %.2f of cat's MB/s: %.2f, %s\n\n", throughputGoal,
	    feedRatio, verdict(feedRatio >= throughputGoal));

	std::vector<double> idle[2];
	{
		Sleepers others(otherProcesses);
		std::printf("idle CPU with %zu more processes on the machine: %d interleaved "
		    "rounds of %.0f s\n", others.pids.size(), idleRounds, seconds(idlePeriod));
		for (int round = 0; round < idleRounds; round++) {
			idle[0].push_back(idlePercent(FEEDWATCH_PATH, {counterValue}, dir));
			idle[1].push_back(idlePercent(DOWNLOAD_PATH, {"-B", "8"}, dir));
		}
	}
	std::printf("%-10s %32s\n", "program", "% of a core min/median/max");
	bool idleMet = true;
	for (int p = 0; p < 2; p++) {
		Spread cpu = spread(idle[p]);
		std::printf("%-10s %10.4f %10.4f %10.4f\n", names[p + 1], cpu.min, cpu.median, cpu.max);
		idleMet = idleMet && cpu.median <= idleGoalPercent;
	}
	std::printf("goal: at most %.1f %% of a core idle: %s\n", idleGoalPercent, verdict(idleMet));

	bool syncsAfford = reportSyncCost(argc > 1 ? argv[1] : dir);

	std::error_code ignored;
	std::filesystem::remove_all(dir, ignored);
	return lost[1] == 0 && lost[2] == 0 && syncsAfford ? 0 : 1;
}
