#include "pty_logger.h"

#include "child_process.h"

#include <algorithm>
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
#include <sstream>
#include <grp.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <string_view>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// perror reads errno, so this must be called straight after the call that failed.
[[noreturn]] void fail(const char *what)
{
	std::perror(what);
	std::abort();
}

Clock::time_point deadline()
{
	return Clock::now() + std::chrono::milliseconds(deadlineMs);
}

// Never negative, because poll takes a negative timeout as waiting without end. Fractions are
// dropped: 1.9 ms left gives 1.
int msUntil(Clock::time_point end)
{
	auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
	return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reaps the program if it has ended; true once it has been reaped.
bool reap(PtyLogger &logger, bool block)
{
	// A pid of -1 means already reaped, so repeated calls are harmless and the stored status
	// stays.
	if (logger.pid < 0)
		return true;
	int status;
	pid_t r;
	while ((r = waitpid(logger.pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR)
		;
	if (r == 0)
		return false;
	if (r < 0)
		fail("waitpid");
	// A program killed by SIGKILL (9) gets 137. Clearing pid afterwards keeps later calls from
	// signalling or waiting for a number the system may have given to another process.
	logger.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	logger.pid = -1;
	return true;
}

// Reads what is ready on the program's pipes, waiting at most ms; with
// writeFd, also waits for room to write there.  Returns the poll flags of
// writeFd.
short pollOnce(PtyLogger &logger, int ms, int writeFd = -1)
{
	pollfd fds[3];
	int n = 0;
	if (logger.out >= 0)
		fds[n++] = {logger.out, POLLIN, 0};
	if (logger.err >= 0)
		fds[n++] = {logger.err, POLLIN, 0};
	if (writeFd >= 0)
		fds[n++] = {writeFd, POLLOUT, 0};
	// With both pipes closed there is nothing to poll; the short sleep keeps the callers' loops
	// from spinning while they wait for the exit.
	if (n == 0) {
		std::this_thread::sleep_for(std::chrono::milliseconds(ms < 10 ? ms : 10));
		return 0;
	}
	if (poll(fds, static_cast<nfds_t>(n), ms) < 0) {
		if (errno == EINTR)
			return 0;
		fail("poll");
	}
	short writeFlags = 0;
	for (int i = 0; i < n; i++) {
		if (fds[i].revents == 0)
			continue;
		if (fds[i].fd == writeFd) {
			writeFlags = fds[i].revents;
			continue;
		}
		char buf[65536];
		ssize_t r = read(fds[i].fd, buf, sizeof buf);
		if (r < 0 && errno == EINTR)
			continue;
		bool isOut = fds[i].fd == logger.out;
		// End of file or an error retires the pipe: its descriptor becomes -1, which later polls
		// skip and waitForExit takes as drained.
		if (r <= 0) {
			close(fds[i].fd);
			(isOut ? logger.out : logger.err) = -1;
		} else {
			(isOut ? logger.screen : logger.errors).append(buf, static_cast<size_t>(r));
		}
	}
	return writeFlags;
}

// where must be a reference to the logger's own screen or errors, as the loop sees new text only
// because pollOnce appends to that same string.
bool waitForText(PtyLogger &logger, const std::string &text, const std::string &where)
{
	auto end = deadline();
	while (where.find(text) == std::string::npos) {
		if (Clock::now() >= end)
			return false;
		// Gives up early only when both pipes are closed and the program is reaped, so output
		// still in a pipe is searched first.
		if (logger.out < 0 && logger.err < 0 && reap(logger, false))
			return false;
		pollOnce(logger, msUntil(end) < 50 ? msUntil(end) : 50);
	}
	return true;
}

}  // namespace

bool underEmulator()
{
	// qemu-user answers for /proc/self and /proc/PID of its own process
	// with the program it runs, not for the entry of its thread.
	static const bool emulated = [] {
		std::error_code error;
		std::filesystem::path exe = std::filesystem::read_symlink("/proc/" +
		    std::to_string(getpid()) + "/task/" + std::to_string(gettid()) + "/exe", error);
		return !error && exe.filename().string().rfind("qemu-", 0) == 0;
	}();
	return emulated;
}

int openPtyMaster(std::string &device)
{
	int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
		fail("posix_openpt");
	char name[128];
	if (ptsname_r(master, name, sizeof name) != 0)
		fail("ptsname_r");
	device = name;
	// Non-blocking, so that a write to a full terminal returns EAGAIN and sendBytes can go on
	// reading the program's output.
	int flags = fcntl(master, F_GETFL);
	if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) < 0)
		fail("fcntl");
	return master;
}

PtyLogger::PtyLogger()
{
	master = openPtyMaster(device);
	port = device;
}

void lendPortToOtherUser(const PtyLogger &logger)
{
	if (chown(logger.device.c_str(), otherUser, otherGroup) < 0)
		fail("chown");
}

void linkPort(PtyLogger &logger, const std::string &link)
{
	if (symlink(logger.device.c_str(), link.c_str()) < 0)
		fail("symlink");
	logger.port = link;
}

void unplug(PtyLogger &logger)
{
	// The link goes before the hangup, so a program that reacts to the hangup at once no longer
	// finds the port's name. Without a link only the line is closed.
	if (logger.port != logger.device && unlink(logger.port.c_str()) < 0)
		fail("unlink");
	close(logger.master);
	logger.master = -1;
}

// Needs a port named by linkPort and then unplugged: port keeps the link's name while device
// changes to the new terminal, and symlink fails if the name still exists.
void plugBack(PtyLogger &logger)
{
	logger.master = openPtyMaster(logger.device);
	if (symlink(logger.device.c_str(), logger.port.c_str()) < 0)
		fail("symlink");
}

PtyLogger::~PtyLogger()
{
	// The test on pid matters: kill with -1 would signal every process the test may signal.
	// SIGKILL cannot be caught, so the blocking reap that follows comes to an end.
	if (pid > 0) {
		kill(pid, SIGKILL);
		reap(*this, true);
	}
	for (int fd : {master, out, err})
		if (fd >= 0)
			close(fd);
}

void startLogger(PtyLogger &logger, const LoggerStart &start,
                 const Descriptors &descriptors)
{
	std::vector<std::string> env;
	for (char **e = environ; *e != nullptr; e++) {
		std::string entry = *e;
		std::string name = entry.substr(0, entry.find('=') + 1);
		bool replaced = false;
		for (const std::string &extra : start.environment)
			replaced = replaced || extra.compare(0, name.size(), name) == 0;
		if (!replaced)
			env.push_back(entry);
	}
	env.insert(env.end(), start.environment.begin(), start.environment.end());
	std::vector<char *> envp, argv;
	for (std::string &e : env)
		envp.push_back(e.data());
	envp.push_back(nullptr);
	std::vector<std::string> args = start.args;
	args.insert(args.begin(), start.program);
	for (std::string &a : args)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	int out[2], err[2];
	if (pipe2(out, O_CLOEXEC) < 0 || pipe2(err, O_CLOEXEC) < 0)
		fail("pipe2");
	std::fflush(nullptr);
	const pid_t test = getpid();  // for the child's second endWithTest
	pid_t pid = forkEndingWithTest();
	if (pid == 0) {
		setsid();
		int in = open("/dev/null", O_RDONLY);
		int screen = descriptors.stdoutFd >= 0 ? descriptors.stdoutFd :
		    start.stdoutPath.empty() ? out[1] :
		    open(start.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		int errors = descriptors.stderrFd >= 0 ? descriptors.stderrFd : err[1];
		if (in < 0 || screen < 0 || dup2(in, 0) < 0 || dup2(screen, 1) < 0 ||
		    dup2(errors, 2) < 0)
			_exit(126);
		for (int fd : descriptors.closed)
			close(fd);
		if (start.fileSizeLimit >= 0) {
			rlimit limit = {static_cast<rlim_t>(start.fileSizeLimit),
			    static_cast<rlim_t>(start.fileSizeLimit)};
			if (setrlimit(RLIMIT_FSIZE, &limit) < 0)
				_exit(126);
		}
		if (start.user != 0 && (setgroups(0, nullptr) < 0 ||
		    setgid(otherGroup) < 0 || setuid(start.user) < 0)) {
			dprintf(2, "startLogger: cannot become user %d: %s\n",
			    static_cast<int>(start.user), std::strerror(errno));
			_exit(126);
		}
		if (start.user != 0)
			endWithTest(test);
		execve(argv[0], argv.data(), envp.data());
		// Said on the program's standard error, which the test shows.
		dprintf(2, "startLogger: cannot run %s as user %d: %s\n", argv[0],
		    static_cast<int>(geteuid()), std::strerror(errno));
		_exit(127);
	}
	close(out[1]);
	close(err[1]);
	logger.pid = pid;
	if (start.stdoutPath.empty() && descriptors.stdoutFd < 0) {
		logger.out = out[0];
	} else {
		close(out[0]);
	}
	logger.err = err[0];
}

std::vector<std::string> preloadEnvironment(const std::string &library)
{
	// A sanitized program would refuse a library loaded ahead of the
	// sanitizers' run-time.
	std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
	if (const char *options = std::getenv("ASAN_OPTIONS"))
		asan += std::string(":") + options;
	// Under qemu-user the host's loader would try the library first, and
	// say on standard error that it cannot: the emulator hands it to the
	// emulated program's loader alone.
	if (underEmulator())
		return {"QEMU_SET_ENV=LD_PRELOAD=" + library, asan};
	return {"LD_PRELOAD=" + library, asan};
}

std::vector<std::string> termiosSpyEnvironment(const std::string &logPath)
{
	std::vector<std::string> environment = preloadEnvironment(TERMIOS_SPY_PATH);
	environment.push_back("TERMIOS_SPY=" + logPath);
	return environment;
}

std::vector<std::string> fileSpyEnvironment(const std::string &syncLog)
{
	std::vector<std::string> environment = preloadEnvironment(FILE_SPY_PATH);
	environment.push_back("SYNC_SPY=" + syncLog);
	return environment;
}

std::vector<std::string> clockShiftEnvironment(const std::string &shiftFile)
{
	std::vector<std::string> environment = preloadEnvironment(CLOCK_SHIFT_PATH);
	environment.push_back("CLOCK_SHIFT=" + shiftFile);
	return environment;
}

std::vector<SpiedCall> spiedCalls(const std::string &syncLog)
{
	std::vector<SpiedCall> calls;
	std::istringstream in(readFile(syncLog));
	std::string call, size;
	long long ms;
	while (in >> call >> ms >> size)
		calls.push_back({call, ms, size == "dir" ? -1 : std::stoll(size)});
	return calls;
}

std::vector<RequestedSettings> requestedSettings(const std::string &logPath)
{
	std::vector<RequestedSettings> calls;
	std::istringstream in(readFile(logPath));
	RequestedSettings s;
	// The words are read as octal, so 17 in the log means 15.
	while (in >> std::oct >> s.iflag >> s.oflag >> s.cflag >> s.lflag)
		calls.push_back(s);
	return calls;
}

bool waitForScreen(PtyLogger &logger, const std::string &text)
{
	return waitForText(logger, text, logger.screen);
}

bool waitForErrors(PtyLogger &logger, const std::string &text)
{
	return waitForText(logger, text, logger.errors);
}

std::string withoutLatenessNotes(const std::string &errors)
{
	// Line by line: "feedwatch: records N to M may be stamped up to S s
	// late: CAUSE".
	std::string kept;
	std::size_t start = 0;
	while (start < errors.size()) {
		std::size_t end = errors.find('\n', start);
		end = end == std::string::npos ? errors.size() : end + 1;
		std::string_view line(errors.data() + start, end - start);
		bool note = line.starts_with("feedwatch: records ") &&
		    line.find(" may be stamped up to ") != std::string_view::npos &&
		    line.find(" s late: ") != std::string_view::npos;
		if (!note)
			kept.append(line);
		start = end;
	}
	return kept;
}

void sendBytes(PtyLogger &logger, const std::string &bytes)
{
	auto end = deadline();
	std::size_t sent = 0;
	while (sent < bytes.size()) {
		// Running out of time only prints a message and returns, so the caller has to notice from
		// the program's behaviour that bytes are lacking.
		if (Clock::now() >= end) {
			std::fprintf(stderr, "sendBytes: the program took only %zu of %zu bytes\n",
			    sent, bytes.size());
			return;
		}
		short flags = pollOnce(logger, 50, logger.master);
		if ((flags & POLLOUT) == 0)
			continue;
		ssize_t w = write(logger.master, bytes.data() + sent, bytes.size() - sent);
		// A write may take only part of the bytes; the next round goes on from sent.
		if (w > 0)
			sent += static_cast<std::size_t>(w);
		else if (w < 0 && errno != EAGAIN && errno != EINTR)
			fail("write to master");
	}
}

std::string whatItDid(PtyLogger &logger)
{
	collectOutput(logger, 0);
	// running() also reaps, which is what makes the status valid by the time it is printed.
	std::string state = running(logger) ? "is still running" :
	    "ended with status " + std::to_string(logger.status);
	return "the program " + state + "; its standard output:\n" + logger.screen +
	    "\n(end) its standard error:\n" + logger.errors + "\n(end)";
}

bool otherUserMay(const std::string &path, int mode)
{
	std::fflush(nullptr);
	// A child does the check because giving up root cannot be undone in the test itself. access
	// goes by the real user, which setuid changes too when called by root; a failed switch exits
	// with 2 and counts as no.
	pid_t pid = fork();
	if (pid < 0)
		fail("fork");
	if (pid == 0) {
		if (setgroups(0, nullptr) < 0 || setgid(otherGroup) < 0 ||
		    setuid(otherUser) < 0)
			_exit(2);
		_exit(access(path.c_str(), mode) == 0 ? 0 : 1);
	}
	int status;
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			fail("waitpid");
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string copyForOtherUser(const std::string &program, const ScratchDir &dir)
{
	std::string copy = dir.file(std::filesystem::path(program).filename().string());
	std::filesystem::copy_file(program, copy,
	    std::filesystem::copy_options::overwrite_existing);
	if (chmod(dir.path.c_str(), 0777) < 0 || chmod(copy.c_str(), 0755) < 0)
		fail("chmod");
	return copy;
}

int waitForExit(PtyLogger &logger)
{
	auto end = deadline();
	// Reading between the checks lets a program finish that is blocked writing its last output.
	while (!reap(logger, false)) {
		if (Clock::now() >= end)
			return -1;
		pollOnce(logger, 20);
	}
	// The pipes may still hold the last lines.
	while (logger.out >= 0 || logger.err >= 0)
		pollOnce(logger, 1000);
	return logger.status;
}

bool running(PtyLogger &logger)
{
	return !reap(logger, false);
}

int terminate(PtyLogger &logger)
{
	if (logger.pid > 0)
		kill(logger.pid, SIGTERM);
	return waitForExit(logger);
}

namespace {

// The system call the program is blocked in; -1 while it runs.  False
// when it has ended.
bool blockedCall(const PtyLogger &logger, long *call)
{
	std::ifstream in("/proc/" + std::to_string(logger.pid) + "/syscall");
	if (!in)
		return false;
	// A failed number extraction stores 0, which is the number of read on x86-64, so it has to be
	// replaced by -1.
	if (!(in >> *call))
		*call = -1;  // "running"
	return true;
}

// Whether the program sleeps in a system call: what /proc/PID/syscall
// tells of a program under qemu-user, whose numbers there are the host's
// system calls made for it.
bool sleepsInCall(const PtyLogger &logger)
{
	std::ifstream in("/proc/" + std::to_string(logger.pid) + "/stat");
	std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::size_t end = stat.rfind(')');
	return end != std::string::npos && stat.compare(end, 4, ") S ") == 0;
}

// Whether one of the program's descriptors is the port.
bool holdsPort(const PtyLogger &logger)
{
	std::error_code error;
	std::filesystem::directory_iterator fds("/proc/" + std::to_string(logger.pid) + "/fd",
	    error);
	for (; !error && fds != std::filesystem::directory_iterator(); fds.increment(error)) {
		std::error_code gone;  // closed since the listing
		// Compared with device, not port, because /proc shows the opened terminal and not the link
		// that led to it.
		if (std::filesystem::read_symlink(fds->path(), gone) == logger.device)
			return true;
	}
	return false;
}

// The calls in which a program waits for a descriptor: read, and poll or
// ppoll (the generic system-call table of aarch64, riscv64 and
// loongarch64 has no poll: the C library's poll is ppoll there).
bool waitsInRead(long call)
{
	return call == SYS_read;
}

bool waitsInPoll(long call)
{
#ifdef SYS_poll
	if (call == SYS_poll)
		return true;
#endif
	return call == SYS_ppoll;
}

// Waits until the program is blocked in a call that inCall accepts (under
// qemu-user: asleep in one), and with port set holds the port; false at
// the deadline or when it has ended.
bool waitUntilBlocked(PtyLogger &logger, bool (*inCall)(long), bool port)
{
	// Longer than two characters at 300 bit/s, the start's longest sleep.
	constexpr int emulatedStartSleepMs = 150;
	bool confirmed = false;
	auto end = deadline();
	while (Clock::now() < end) {
		long call;
		if (!blockedCall(logger, &call))
			return false;
		// Asleep under qemu-user may be before the program has set up the
		// line, whose flush would drop what is sent: there, also its
		// settings raw, as the loggers leave them.
		if ((underEmulator() ? sleepsInCall(logger) : inCall(call)) &&
		    (!port || (holdsPort(logger) && (!underEmulator() ||
		        (portSettings(logger).c_lflag & ICANON) == 0)))) {
			if (!underEmulator() || !port || confirmed)
				return true;
			// Under qemu-user the start's short sleep, in which the logger
			// looks for a line begun before it, looks like its waiting to
			// read: asleep still once that sleep is over, it reads.
			confirmed = true;
			collectOutput(logger, emulatedStartSleepMs);
			continue;
		}
		confirmed = false;
		collectOutput(logger, 10);
	}
	return false;
}

}  // namespace

bool waitUntilReading(PtyLogger &logger)
{
	// Before it opens the port the program may block in reads of its own
	// (the loader's, the sanitizers'); from then on, the first read or
	// poll it blocks in waits for the port.
	return waitUntilBlocked(logger,
	    [](long call) { return waitsInRead(call) || waitsInPoll(call); }, true);
}

bool waitUntilWaitingForDevice(PtyLogger &logger)
{
	auto end = deadline();
	while (Clock::now() < end) {
		long call;
		if (!blockedCall(logger, &call))
			return false;
		if ((underEmulator() ? sleepsInCall(logger) : waitsInPoll(call)) &&
		    !holdsPort(logger))
			return true;
		collectOutput(logger, 10);
	}
	return false;
}

bool portExclusive(const PtyLogger &logger)
{
	int fd = open(logger.device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return errno == EBUSY;
	int exclusive = 0;
	if (ioctl(fd, TIOCGEXCL, &exclusive) == 0) {
		close(fd);
		return exclusive != 0;
	}
	if (errno != ENOTTY && errno != EINVAL && errno != ENOSYS)
		fail("TIOCGEXCL");
	close(fd);
	// No TIOCGEXCL (qemu-user): open it as root without CAP_SYS_ADMIN,
	// which the claim refuses as it refuses other users.
	std::fflush(nullptr);
	pid_t pid = forkEndingWithTest();
	if (pid == 0) {
		__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
		__user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
		if (syscall(SYS_capget, &header, data) != 0)
			_exit(2);
		data[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective &= ~CAP_TO_MASK(CAP_SYS_ADMIN);
		if (syscall(SYS_capset, &header, data) != 0)
			_exit(2);
		int other = open(logger.device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
		_exit(other < 0 && errno == EBUSY ? 1 : 0);
	}
	int status;
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			fail("waitpid");
	if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
		fail("capset");
	return WEXITSTATUS(status) == 1;
}

const char *portClaimUnseen()
{
	static const char *reason = [] () -> const char * {
		std::string device;
		int master = openPtyMaster(device);
		int fd = open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
		int exclusive = 0;
		bool seen = fd >= 0 && ioctl(fd, TIOCGEXCL, &exclusive) == 0;
		if (fd >= 0)
			close(fd);
		close(master);
		return seen ? nullptr : underEmulator() ?
		    "qemu-user does not pass TIOCGEXCL on, so the port's claim cannot be seen" :
		    "this kernel has no TIOCGEXCL, so the port's claim cannot be seen";
	}();
	return reason;
}

void collectOutput(PtyLogger &logger, int ms)
{
	auto end = Clock::now() + std::chrono::milliseconds(ms);
	// The body runs at least once, so with ms 0 it still takes in what is ready.
	do
		pollOnce(logger, msUntil(end));
	while (Clock::now() < end);
}

termios portSettings(const PtyLogger &logger)
{
	termios t;
	// On Linux, asking the master returns the slave's settings, so the slave need not be opened.
	if (tcgetattr(logger.master, &t) < 0)
		fail("tcgetattr");
	return t;
}

double cpuSeconds(const PtyLogger &logger)
{
	// Once the program is reaped its pid is -1, which has no /proc entry, and the result is -1.
	return processCpuSeconds(logger.pid);
}

std::string readFile(const std::string &path)
{
	// A file that cannot be read gives an empty string, so the log parsers return an empty list
	// for a log not yet written.
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
