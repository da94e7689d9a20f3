// A field day's mishaps with the loggers, each as the user meets it: the
// run stopped from the keyboard, another program on the port, the adapter
// unplugged, a line without carrier, a full disk, a restart after it, a
// background job, an overlong line, a FIFO nobody reads, a pseudo-terminal
// for a port.  The test plays the instrument on a pseudo-terminal and
// writes at its own pace; every wait is for a condition.
#include "logger_programs.h"
#include "pty_logger.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Program = LoggerProgram;
using Clock = std::chrono::steady_clock;

const std::string headingRule = "---- ----------\n";
constexpr int holderCheckMs = 3000;  // how often the loggers look for newcomers

bool isDownload(const Program &program)
{
	return std::string(program.name) == "download";
}

std::string numberedLine(int i)
{
	char line[32];
	std::snprintf(line, sizeof line, "L%02d line %02d\n", i, i);
	return line;
}

// What the output file holds for a line the instrument sent (without its
// line feed): the line itself, or feedwatch's record text between the
// stamp and the counter value.
std::string fileText(const Program &program, const std::string &fileLine)
{
	if (isDownload(program))
		return fileLine;
	const std::size_t stamp = std::string("2026-12-22,06:00:00.000001,").size();
	std::size_t counter = fileLine.rfind(',');
	if (fileLine.size() < stamp || counter == std::string::npos || counter < stamp)
		return "not a record: " + fileLine;
	return fileLine.substr(stamp, counter - stamp);
}

// What the file shows of a line sent: feedwatch drops its first three
// characters.
std::string expectedText(const Program &program, const std::string &sent)
{
	std::string line = sent.substr(0, sent.find('\n'));
	return isDownload(program) ? line : line.substr(3);
}

std::string screenNumber(int n)
{
	char number[16];
	std::snprintf(number, sizeof number, "%4d:", n);
	return number;
}

bool waitFor(const std::function<bool()> &condition, PtyLogger &logger)
{
	auto end = Clock::now() + std::chrono::milliseconds(deadlineMs);
	while (!condition()) {
		if (Clock::now() >= end)
			return false;
		collectOutput(logger, 20);
	}
	return true;
}

// Bytes the process has read so far (rchar of /proc/PID/io).
long bytesRead(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/io");
	std::string key;
	long value;
	while (in >> key >> value)
		if (key == "rchar:")
			return value;
	return -1;
}

// Sends bytes that end no line and waits until the program has read them.
void sendUnfinished(PtyLogger &logger, const std::string &bytes)
{
	long before = bytesRead(logger.pid);
	sendBytes(logger, bytes);
	EXPECT_TRUE(waitFor([&] {
		return bytesRead(logger.pid) >= before + static_cast<long>(bytes.size());
	}, logger));
}

// Whether process pid has the pseudo-terminal's slave open.
bool holds(pid_t pid, const std::string &device)
{
	std::error_code error;
	std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", error);
	for (; !error && fds != std::filesystem::directory_iterator(); fds.increment(error)) {
		std::error_code gone;
		if (std::filesystem::read_symlink(fds->path(), gone) == device)
			return true;
	}
	return false;
}

// `cat PORT > /dev/null &`, as the user types it.
struct Cat {
	pid_t pid = -1;
	explicit Cat(const std::string &port)
	{
		std::fflush(nullptr);
		pid = fork();
		if (pid == 0) {
			int null = open("/dev/null", O_RDWR);
			if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0)
				_exit(126);
			execl("/bin/cat", "cat", port.c_str(), static_cast<char *>(nullptr));
			_exit(127);
		}
	}
	~Cat() { stop(); }
	void stop()
	{
		if (pid <= 0)
			return;
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
		pid = -1;
	}
};

// The descriptor flags of the program's descriptor on the device
// (/proc/PID/fdinfo), or -1 when it holds none.
long portDescriptorFlags(const PtyLogger &logger)
{
	std::string fds = "/proc/" + std::to_string(logger.pid) + "/fd";
	std::error_code error;
	std::filesystem::directory_iterator it(fds, error);
	for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
		std::error_code gone;
		if (std::filesystem::read_symlink(it->path(), gone) != logger.device)
			continue;
		std::ifstream in("/proc/" + std::to_string(logger.pid) + "/fdinfo/" +
		    it->path().filename().string());
		std::string key, value;
		while (in >> key >> value)
			if (key == "flags:")
				return std::stol(value, nullptr, 8);
	}
	return -1;
}

// One run of a mishap: the program and a scratch folder.
struct MishapRun {
	explicit MishapRun(const Program &p) : program(p) {}
	const Program &program;
	ScratchDir dir;
	std::string outputFile = dir.file("out.txt");

	std::vector<std::string> args(const PtyLogger &logger,
	                              std::vector<std::string> before = {}) const
	{
		std::vector<std::string> a = loggerArguments(program, logger.port, outputFile);
		a.insert(a.begin(), before.begin(), before.end());
		return a;
	}
	void start(PtyLogger &logger, std::vector<std::string> before = {}) const
	{
		startLogger(logger, {program.path, args(logger, before), {}, {}});
	}
	std::vector<std::string> fileLines() const { return splitLines(readFile(outputFile)); }
	std::string message(const std::string &text) const
	{
		return std::string(program.name) + ": " + text + "\n";
	}
};

struct MishapCase {
	const char *name;
	void (*play)(MishapRun &run);
	bool downloadOnly;
};

// Stopped from outside, the program gives up the port and ends by the
// signal; the next run, by a user who is not root, gets the port.
template <int Signal>
void stoppedThenRunByAnotherUser(MishapRun &run)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "runs the second logger as nobody, which needs root";
	PtyLogger logger;
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1) + numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	sendUnfinished(logger, "L03 begun");
	ASSERT_TRUE(portExclusive(logger));

	kill(logger.pid, Signal);
	EXPECT_EQ(waitForExit(logger), 128 + Signal);
	std::vector<std::string> lines = run.fileLines();
	// The line begun is not written: only its beginning came.
	std::vector<std::string> sent = {numberedLine(1), numberedLine(2)};
	EXPECT_NE(logger.screen.find("(stopped in the middle of a line: its 9 bytes not written)\n"),
	    std::string::npos) << logger.screen;
	ASSERT_EQ(lines.size(), sent.size()) << readFile(run.outputFile);
	for (std::size_t i = 0; i < sent.size(); i++)
		EXPECT_EQ(fileText(run.program, lines[i]), expectedText(run.program, sent[i]));
	EXPECT_EQ(logger.errors, "");
	EXPECT_FALSE(portExclusive(logger));

	lendPortToOtherUser(logger);
	ASSERT_EQ(chmod(run.dir.path.c_str(), 0777), 0);
	logger.screen.clear();
	LoggerStart second{run.program.path,
	    loggerArguments(run.program, logger.port, run.dir.file("second.txt")), {}, {}};
	second.user = otherUser;
	startLogger(logger, second);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(4));
	EXPECT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(splitLines(readFile(run.dir.file("second.txt"))).size(), 1u);
}

// `cat /dev/ttyUSB0 &` left over from an earlier try: two readers would
// split the bytes between them.
void anotherReaderHoldsThePort(MishapRun &run)
{
	PtyLogger logger;
	Cat cat(logger.port);
	ASSERT_TRUE(waitFor([&] { return holds(cat.pid, logger.device); }, logger));
	run.start(logger);
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(logger.errors, "Cannot open port.\n" + logger.port + ": in use by PID " +
	    std::to_string(cat.pid) + " (cat)\n");
	EXPECT_EQ(logger.screen.find("LINE"), std::string::npos) << logger.screen;
	EXPECT_FALSE(std::filesystem::exists(run.outputFile));
	EXPECT_FALSE(portExclusive(logger));
}

// Root's `cat` gets in despite the exclusive mode: it is named once, and
// the logging goes on.
void anotherReaderOpensThePortWhileLogging(MishapRun &run)
{
	PtyLogger logger;
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;

	Cat cat(logger.port);
	std::string told = run.message(logger.port + ": opened by PID " + std::to_string(cat.pid) +
	    " (cat) too, which takes part of the lines");
	ASSERT_TRUE(waitForErrors(logger, told)) << logger.errors;
	collectOutput(logger, holderCheckMs + 500);  // a later check says nothing more
	EXPECT_EQ(logger.errors, told);
	cat.stop();

	sendBytes(logger, numberedLine(2) + numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;
	EXPECT_TRUE(running(logger));
	terminate(logger);
	EXPECT_EQ(run.fileLines().size(), 3u);
}

// A USB adapter that drops out comes back under the same name.
void adapterUnpluggedAndPluggedBack(MishapRun &run)
{
	PtyLogger logger;
	linkPort(logger, run.dir.file("ttyUSB0"));
	run.start(logger, {"-b", "1200"});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	ASSERT_TRUE(waitUntilReading(logger));

	unplug(logger);
	std::string gone = run.message(logger.port + ": gone; waiting for it to come back");
	ASSERT_TRUE(waitForErrors(logger, gone)) << logger.errors;
	ASSERT_TRUE(waitUntilWaitingForDevice(logger));
	plugBack(logger);
	std::string back = run.message(logger.port + ": back");
	ASSERT_TRUE(waitForErrors(logger, back)) << logger.errors;
	EXPECT_EQ(logger.errors, gone + back);

	termios t = portSettings(logger);
	EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B1200));
	EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
	EXPECT_FALSE(t.c_iflag & (ICRNL | IXON | ISTRIP));
	EXPECT_TRUE(t.c_cflag & CLOCAL);
	sendBytes(logger, numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	terminate(logger);
	std::vector<std::string> lines = run.fileLines();
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(fileText(run.program, lines[1]), expectedText(run.program, numberedLine(2)));
}

// An RS-232 port without carrier detect: the open must not wait for a
// carrier, and the line must ignore the modem lines.
void lineWithoutCarrier(MishapRun &run)
{
	PtyLogger logger;
	termios t = portSettings(logger);
	t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
	ASSERT_EQ(tcsetattr(logger.master, TCSANOW, &t), 0);
	std::string opens = run.dir.file("opens.log");
	std::vector<std::string> environment = termiosSpyEnvironment(run.dir.file("spy.log"));
	environment.push_back("TERMIOS_SPY_OPENS=" + opens);
	startLogger(logger, {run.program.path, run.args(logger), environment, {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;

	EXPECT_EQ(readFile(opens), logger.port + " " +
	    [] { char o[16]; std::snprintf(o, sizeof o, "%o", O_RDONLY | O_NOCTTY | O_NONBLOCK |
	        O_CLOEXEC); return std::string(o); }() + "\n");
	std::vector<RequestedSettings> requested = requestedSettings(run.dir.file("spy.log"));
	ASSERT_EQ(requested.size(), 1u);
	EXPECT_EQ(requested[0].cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
	EXPECT_TRUE(portSettings(logger).c_cflag & CLOCAL);
	long flags = portDescriptorFlags(logger);
	ASSERT_GE(flags, 0);
	EXPECT_EQ(flags & O_NONBLOCK, 0) << "reads must block again";

	sendBytes(logger, numberedLine(1));
	EXPECT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
}

// The disk fills up in the middle of a line: a file size limit makes the
// write stop short there, as a full disk does.
void diskFullInTheMiddleOfALine(MishapRun &run)
{
	// The length of each line in the file: feedwatch's stamp, the text
	// and the counter value 7; download's line.
	std::size_t length = isDownload(run.program) ? numberedLine(1).size() :
	    std::string("2026-12-22,06:00:00.000001,").size() +
	    expectedText(run.program, numberedLine(1)).size() + 3;
	PtyLogger logger;
	LoggerStart start{run.program.path, run.args(logger), {}, {}};
	start.fileSizeLimit = static_cast<long>(2 * length + length / 2);
	startLogger(logger, start);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1) + numberedLine(2) + numberedLine(3));
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(logger.errors, "Cannot write output file " + run.outputFile + ".\n" +
	    run.outputFile + ": File too large\n");
	std::string file = readFile(run.outputFile);
	EXPECT_EQ(file.size(), 2 * length) << file;
	std::vector<std::string> lines = splitLines(file);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(fileText(run.program, lines[1]), expectedText(run.program, numberedLine(2)));
	EXPECT_FALSE(portExclusive(logger));
}

// After a power cut the file ends in half a line; the run restarted with
// -a must not glue its first line onto it.
void appendAfterATornLine(MishapRun &run)
{
	const std::string kept = "2026-12-22,06:00:00.000001,morning 1,7\n";
	const std::string torn = "2026-12-22,06:00:01.00";
	std::ofstream(run.outputFile, std::ios::binary) << kept + torn;
	PtyLogger logger;
	run.start(logger, {"-a"});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	std::string file = readFile(run.outputFile);
	ASSERT_EQ(file.rfind(kept + torn + "\n", 0), 0u) << file;
	std::vector<std::string> lines = splitLines(file);
	ASSERT_EQ(lines.size(), 3u) << file;
	EXPECT_EQ(fileText(run.program, lines[2]), expectedText(run.program, numberedLine(1)));
}

// `feedwatch ... &` from a shell whose terminal is set to `stty tostop`:
// the job must log, not stop at its first screen line, and show what it
// held back once it is brought to the foreground.  The test forks the
// shell: a session leader on its own terminal (the screen), with the
// logger as a background job; SIGUSR1 asks it for `fg`.
struct JobShell {
	pid_t shell = -1;
	pid_t job = -1;
	int screen = -1;  // the terminal's master side

	~JobShell()
	{
		if (shell > 0) {
			kill(job, SIGKILL);
			kill(shell, SIGKILL);
			waitpid(shell, nullptr, 0);
		}
		if (screen >= 0)
			close(screen);
	}
};

void runJobShell(const std::string &terminal, const LoggerStart &start, int errFd, int report)
{
	setsid();
	int tty = open(terminal.c_str(), O_RDWR);  // the session's controlling terminal
	termios t;
	if (tty < 0 || tcgetattr(tty, &t) < 0)
		_exit(126);
	t.c_lflag |= TOSTOP;
	if (tcsetattr(tty, TCSANOW, &t) < 0)
		_exit(126);
	sigset_t waited;
	sigemptyset(&waited);
	for (int s : {SIGUSR1, SIGTERM, SIGCHLD})
		sigaddset(&waited, s);
	sigprocmask(SIG_BLOCK, &waited, nullptr);
	pid_t job = fork();
	if (job == 0) {
		sigprocmask(SIG_UNBLOCK, &waited, nullptr);
		setpgid(0, 0);
		int in = open("/dev/null", O_RDONLY);
		if (in < 0 || dup2(in, 0) < 0 || dup2(tty, 1) < 0 || dup2(errFd, 2) < 0)
			_exit(126);
		std::vector<std::string> args = start.args;
		args.insert(args.begin(), start.program);
		std::vector<char *> argv;
		for (std::string &a : args)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		_exit(127);
	}
	setpgid(job, job);
	if (write(report, &job, sizeof job) != sizeof job)
		_exit(126);
	for (;;) {
		int s = sigwaitinfo(&waited, nullptr);
		if (s == SIGUSR1)
			tcsetpgrp(tty, job);
		else if (s == SIGTERM)
			kill(job, SIGTERM);
		int status;
		if (s == SIGCHLD && waitpid(job, &status, WNOHANG) == job)
			_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
	}
}

void backgroundJobOnAStoppingTerminal(MishapRun &run)
{
	PtyLogger logger;
	JobShell shell;
	shell.screen = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
	char terminal[128];
	ASSERT_TRUE(shell.screen >= 0 && grantpt(shell.screen) == 0 &&
	    unlockpt(shell.screen) == 0 && ptsname_r(shell.screen, terminal, sizeof terminal) == 0);
	int err[2], report[2];
	ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
	ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
	std::fflush(nullptr);
	shell.shell = fork();
	if (shell.shell == 0)
		runJobShell(terminal, {run.program.path, run.args(logger), {}, {}}, err[1], report[1]);
	close(err[1]);
	close(report[1]);
	ASSERT_EQ(read(report[0], &shell.job, sizeof shell.job),
	    static_cast<ssize_t>(sizeof shell.job));
	close(report[0]);
	// The helpers look at the job through its pid; the shell reaps it.
	logger.err = err[0];
	logger.pid = shell.job;
	struct Forget {
		PtyLogger &logger;
		~Forget() { logger.pid = -1; }
	} forget{logger};

	ASSERT_TRUE(waitUntilReading(logger)) << logger.errors;
	sendBytes(logger, numberedLine(1) + numberedLine(2));
	ASSERT_TRUE(waitFor([&] { return run.fileLines().size() == 2; }, logger))
	    << readFile(run.outputFile);
	std::ifstream stat("/proc/" + std::to_string(shell.job) + "/stat");
	std::string pid, command, state;
	stat >> pid >> command >> state;
	EXPECT_NE(state, "T") << "the job must log, not be stopped";
	std::string screen;
	char buf[4096];
	ssize_t n;
	while ((n = read(shell.screen, buf, sizeof buf)) > 0)  // until EAGAIN
		screen.append(buf, static_cast<std::size_t>(n));
	EXPECT_EQ(screen, "") << "a background job leaves the terminal alone";

	kill(shell.shell, SIGUSR1);  // fg
	ASSERT_TRUE(waitFor([&] {
		while ((n = read(shell.screen, buf, sizeof buf)) > 0)
			screen.append(buf, static_cast<std::size_t>(n));
		return screen.find("lines not shown)") != std::string::npos;
	}, logger)) << screen;
	// The first line held back, then the count of those skipped.
	EXPECT_EQ(screen.rfind(run.program.banner.substr(0, run.program.banner.find('\n')), 0), 0u)
	    << screen;
	EXPECT_NE(screen.find("(6 lines not shown)"), std::string::npos) << screen;
	EXPECT_EQ(logger.errors, "");

	kill(shell.shell, SIGTERM);
	int status;
	ASSERT_EQ(waitpid(shell.shell, &status, 0), shell.shell);
	shell.shell = -1;
	EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 128 + SIGTERM);
}

// A line longer than the buffer whose later part holds no letter or digit
// (a row of dashes): every piece is written, so the pieces make the line.
void overlongLineWithADashedTail(MishapRun &run)
{
	const std::string line = "01 " + std::string(1020, 'x') + std::string(300, '-');
	PtyLogger logger;
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, line + "\n" + std::string(40, '=') + "\n" + numberedLine(1));
	// The line of '=' alone is no record: feedwatch drops it.
	int shown = isDownload(run.program) ? 4 : 3;
	ASSERT_TRUE(waitForScreen(logger, screenNumber(shown))) << logger.screen;
	terminate(logger);
	std::vector<std::string> lines = run.fileLines();
	ASSERT_EQ(lines.size(), static_cast<std::size_t>(shown));
	std::string whole = fileText(run.program, lines[0]) +
	    (isDownload(run.program) ? lines[1] : fileText(run.program, lines[1]));
	EXPECT_EQ(whole, expectedText(run.program, line));
	EXPECT_EQ(fileText(run.program, lines.back()), expectedText(run.program, numberedLine(1)));
}

// `mkfifo log; feedwatch 7 log` before the reader is started.
void fifoWithoutAReader(MishapRun &run)
{
	ASSERT_EQ(mkfifo(run.outputFile.c_str(), 0600), 0);
	PtyLogger logger;
	run.start(logger);
	std::string waiting = run.message(run.outputFile + ": waiting for a reader");
	ASSERT_TRUE(waitForErrors(logger, waiting)) << logger.errors;
	EXPECT_EQ(logger.screen.find("LINE"), std::string::npos);

	int reader = open(run.outputFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	char buf[256];
	ssize_t n = read(reader, buf, sizeof buf);
	ASSERT_GT(n, 0);
	EXPECT_EQ(fileText(run.program, std::string(buf, static_cast<std::size_t>(n) - 1)),
	    expectedText(run.program, numberedLine(1)));
	terminate(logger);
	close(reader);
	EXPECT_EQ(logger.errors, waiting);

	// Given up while it waits: the port is free again.
	PtyLogger second;
	run.start(second);
	ASSERT_TRUE(waitForErrors(second, waiting)) << second.errors;
	kill(second.pid, SIGINT);
	EXPECT_EQ(waitForExit(second), 128 + SIGINT);
	EXPECT_FALSE(portExclusive(second));
}

// download's default 7 bits on a pseudo-terminal, which keeps 8: said, and
// the dump goes on.  On a real port (which the pseudo-terminal passes for
// here) it is refused, the same way at every attempt, the port left free.
void downloadOnAPseudoTerminal(MishapRun &run)
{
	PtyLogger logger;
	startLogger(logger, {run.program.path, {"-p", logger.port, run.outputFile}, {}, {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	EXPECT_EQ(logger.errors, run.message(logger.port +
	    ": a pseudo-terminal, which keeps 8 data bits, 7 asked; going on"));
	EXPECT_NE(logger.screen.find("byte size is 7 bits.\n"), std::string::npos);
	sendBytes(logger, "one\n\x04");
	EXPECT_EQ(waitForExit(logger), 0);
	EXPECT_EQ(readFile(run.outputFile), "one\n");
	logger.errors.clear();

	std::vector<std::string> realPort = termiosSpyEnvironment(run.dir.file("spy.log"));
	realPort.push_back("TERMIOS_SPY_REAL_PORT=1");
	for (int attempt = 1; attempt <= 2; attempt++) {
		startLogger(logger, {run.program.path, {"-p", logger.port, run.dir.file("dump.txt")},
		    realPort, {}});
		EXPECT_EQ(waitForExit(logger), 1) << attempt;
		EXPECT_EQ(logger.errors, "Can't set port attributes.\n" + logger.port +
		    ": the device keeps 8 data bits, 7 asked\n") << attempt;
		EXPECT_FALSE(portExclusive(logger)) << attempt;
		logger.errors.clear();
		logger.screen.clear();
	}
}

const MishapCase mishaps[] = {
    {"CtrlCThenRunByAnotherUser", stoppedThenRunByAnotherUser<SIGINT>, false},
    {"KilledThenRunByAnotherUser", stoppedThenRunByAnotherUser<SIGTERM>, false},
    {"HungUpThenRunByAnotherUser", stoppedThenRunByAnotherUser<SIGHUP>, false},
    {"AnotherReaderHoldsThePort", anotherReaderHoldsThePort, false},
    {"AnotherReaderOpensThePortWhileLogging", anotherReaderOpensThePortWhileLogging, false},
    {"AdapterUnpluggedAndPluggedBack", adapterUnpluggedAndPluggedBack, false},
    {"LineWithoutCarrier", lineWithoutCarrier, false},
    {"DiskFullInTheMiddleOfALine", diskFullInTheMiddleOfALine, false},
    {"AppendAfterATornLine", appendAfterATornLine, false},
    {"BackgroundJobOnAStoppingTerminal", backgroundJobOnAStoppingTerminal, false},
    {"OverlongLineWithADashedTail", overlongLineWithADashedTail, false},
    {"FifoWithoutAReader", fifoWithoutAReader, false},
    {"DownloadOnAPseudoTerminal", downloadOnAPseudoTerminal, true},
};

struct MishapParam {
	const Program *program;
	const MishapCase *mishap;
};

void PrintTo(const MishapParam &p, std::ostream *os)
{
	*os << p.program->name << " " << p.mishap->name;
}

std::vector<MishapParam> mishapParams()
{
	std::vector<MishapParam> params;
	for (const Program *program : {&feedwatchProgram, &downloadProgram})
		for (const MishapCase &mishap : mishaps)
			if (!mishap.downloadOnly || isDownload(*program))
				params.push_back({program, &mishap});
	return params;
}

class LoggerMishap : public testing::TestWithParam<MishapParam> {};

TEST_P(LoggerMishap, EndsWellForTheFileAndThePort)
{
	MishapRun run(*GetParam().program);
	GetParam().mishap->play(run);
}

INSTANTIATE_TEST_SUITE_P(FieldDay, LoggerMishap, testing::ValuesIn(mishapParams()),
    [](const testing::TestParamInfo<MishapParam> &info) {
	    return std::string(info.param.program->name) + info.param.mishap->name;
    });

}  // namespace
