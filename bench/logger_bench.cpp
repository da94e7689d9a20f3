// Throughput of the serial loggers: pushes 10 MB of text lines through a
// pseudo-terminal into feedwatch and download as fast as the terminal takes
// them, beside a plain reader of the same terminal as the baseline.  Then
// measures the CPU time each logger uses while the line is idle.
//
// Prints, per program: lines per second, MB/s (and the ratio to the plain
// reader), CPU seconds per MB, lines lost (must be 0) and idle CPU seconds
// over 5 s (should be close to 0).  Each phase has its own deadline, so a
// run takes some seconds per program whatever happens.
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
#include "output_file.h"
#include "process_cpu.h"
#include "pty_logger.h"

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

constexpr std::size_t totalBytes = 10 * 1000 * 1000;
constexpr auto pushDeadline = std::chrono::seconds(20);
constexpr auto drainDeadline = std::chrono::seconds(10);
constexpr auto idlePeriod = std::chrono::seconds(5);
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

// The plain reader: raw mode, read everything, count the line feeds up to
// the EOT, report the count as its output.
pid_t startPlainReader(const std::string &port, const std::string &countFile)
{
	pid_t pid = fork();
	if (pid < 0)
		die("fork");
	if (pid != 0)
		return pid;
	setsid();
	int fd = open(port.c_str(), O_RDONLY | O_NOCTTY);
	termios t;
	if (fd < 0 || tcgetattr(fd, &t) < 0)
		_exit(126);
	cfmakeraw(&t);
	if (tcsetattr(fd, TCSANOW, &t) < 0)
		_exit(126);
	long lines = 0;
	char buf[1024];
	for (;;) {
		ssize_t n = read(fd, buf, sizeof buf);
		if (n <= 0)
			_exit(125);
		for (ssize_t i = 0; i < n; i++) {
			if (buf[i] == '\n')
				lines++;
			if (buf[i] == 0x04) {
				FILE *f = std::fopen(countFile.c_str(), "w");
				if (f == nullptr)
					_exit(124);
				std::fprintf(f, "%ld\n", lines);
				std::fclose(f);
				_exit(0);
			}
		}
	}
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
	double idleCpu = -1;
};

void report(const char *name, const Result &r, std::size_t lines, std::size_t bytes,
            double baselineRate)
{
	double mb = static_cast<double>(bytes) / 1e6;
	double rate = mb / r.elapsed;
	std::printf("%-10s %10.0f %8.2f %7.2f %12.4f %10zu", name,
	    static_cast<double>(r.linesIn) / r.elapsed, rate,
	    baselineRate > 0 ? rate / baselineRate : 1.0, r.cpu / mb, lines - r.linesIn);
	if (r.idleCpu >= 0)
		std::printf(" %12.3f", r.idleCpu);
	std::printf("\n");
}

Result runPlainReader(const std::string &text, const std::string &dir)
{
	Pty pty = openPty();
	std::string countFile = dir + "/plain.count";
	pid_t pid = startPlainReader(pty.port, countFile);
	Result r;
	if (!waitUntilRaw(pty.master, Clock::now() + drainDeadline))
		std::fprintf(stderr, "plain reader: never set up the line\n");
	auto start = Clock::now();
	push(pty.master, text + "\x04", start + pushDeadline);
	int status = reap(pid, Clock::now() + drainDeadline, &r.cpu);
	r.elapsed = seconds(Clock::now() - start);
	std::ifstream in(countFile);
	in >> r.linesIn;
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
		std::fprintf(stderr, "plain reader: status %d\n", status);
	close(pty.master);
	return r;
}

// Waits until the program waits for the port in its receive loop (in
// ppoll): bytes that come before it has begun logging are dropped as
// left over from before the run.
bool waitUntilLogging(pid_t pid, Clock::time_point end)
{
	while (Clock::now() < end) {
		std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
		long call = -1;
		if (in >> call && call == SYS_ppoll)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return false;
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

	double before = processCpuSeconds(pid);
	std::this_thread::sleep_for(idlePeriod);
	r.idleCpu = processCpuSeconds(pid) - before;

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

double median(std::vector<double> v)
{
	std::sort(v.begin(), v.end());
	return v[v.size() / 2];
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

	std::printf("%zu lines, %.1f MB through a pseudo-terminal\n\n", lines,
	    static_cast<double>(text.size()) / 1e6);
	std::printf("%-10s %10s %8s %7s %12s %10s %12s\n", "program", "lines/s", "MB/s",
	    "ratio", "CPU s/MB", "lines lost", "idle CPU s");

	Result plain = runPlainReader(text, dir);
	double plainRate = static_cast<double>(text.size()) / 1e6 / plain.elapsed;
	report("plain read", plain, lines, text.size(), 0);
	Result feed = runLogger(FEEDWATCH_PATH, {counterValue}, text,
	    feedwatchSize, dir, false);
	report("feedwatch", feed, lines, text.size(), plainRate);
	Result dump = runLogger(DOWNLOAD_PATH, {"-B", "8"}, text, downloadSize,
	    dir, true);
	report("download", dump, lines, text.size(), plainRate);

	bool syncsAfford = reportSyncCost(argc > 1 ? argv[1] : dir);

	std::error_code ignored;
	std::filesystem::remove_all(dir, ignored);
	return feed.linesIn == lines && dump.linesIn == lines && syncsAfford ? 0 : 1;
}
