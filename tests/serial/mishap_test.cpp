// A field day's mishaps with the loggers, each as the user meets it: the
// run stopped from the keyboard, another program on the port, the adapter
// unplugged (in the middle of a line too), a line without carrier, a full
// disk, a restart after it, a background job, an overlong line, a FIFO
// nobody reads, a pseudo-terminal for a port, a power cut, the log
// changed under the logger, a stepped clock.  The test plays the instrument on a pseudo-terminal and
// writes at its own pace; every wait is for a condition.
#include "child_process.h"
#include "logger_programs.h"
#include "pty_logger.h"
#include "run_program.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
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
		pid_t test = getpid();
		pid = fork();
		if (pid == 0) {
			endWithTest(test);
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
	bool feedwatchOnly = false;
};

// Makes start a run as the other user, from a copy of the program that
// the user can reach (the checkout may lie where nobody cannot go, as
// root's 0700 home); false, with the reason in *why, where it cannot.
bool startAsOtherUser(MishapRun &run, LoggerStart *start, std::string *why)
{
	start->program = copyForOtherUser(run.program.path, run.dir);
	if (!otherUserMay(run.dir.path, W_OK | X_OK) || !otherUserMay(start->program, X_OK)) {
		*why = "nobody cannot run " + start->program + " and write beside it: a folder on "
		       "the way (TMPDIR's) is closed to other users, or its file system is mounted "
		       "noexec";
		return false;
	}
	start->user = otherUser;
	return true;
}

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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");
	EXPECT_FALSE(portExclusive(logger));

	lendPortToOtherUser(logger);
	std::string program = copyForOtherUser(run.program.path, run.dir);
	if (!otherUserMay(run.dir.path, W_OK | X_OK) || !otherUserMay(program, X_OK))
		GTEST_SKIP() << "nobody cannot run " << program << " and write beside it: "
		             << "a folder on the way (TMPDIR's) is closed to other users, "
		             << "or its file system is mounted noexec";
	logger.screen.clear();
	logger.errors.clear();
	LoggerStart second{program,
	    loggerArguments(run.program, logger.port, run.dir.file("second.txt")), {}, {}};
	second.user = otherUser;
	startLogger(logger, second);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << whatItDid(logger);
	sendBytes(logger, numberedLine(4));
	EXPECT_TRUE(waitForScreen(logger, screenNumber(1))) << whatItDid(logger);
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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "Cannot open port.\n" + logger.port + ": in use by PID " +
	    std::to_string(cat.pid) + " (cat)\n");
	EXPECT_EQ(logger.screen.find("LINE"), std::string::npos) << logger.screen;
	EXPECT_FALSE(std::filesystem::exists(run.outputFile));
	EXPECT_FALSE(portExclusive(logger));
}

// Root's `cat` gets in despite the exclusive mode: it is named once, and
// the logging goes on.
void anotherReaderOpensThePortWhileLogging(MishapRun &run)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "only root's cat gets past the exclusive claim on the port";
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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), told);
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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), gone + back);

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
// write stop short there, as a full disk does.  The file keeps the whole
// lines it took, nothing of the one that failed; that is said once, the
// run goes on, and what never reached the file is counted at the end.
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
	const std::string said = run.message(run.outputFile + ": cannot write (File too large); "
	    "its lines wait in memory (up to 16 MiB) and are written once it takes them, tried "
	    "every 3 s");
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	sendBytes(logger, numberedLine(4));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(4))) << logger.screen;
	EXPECT_TRUE(running(logger));
	EXPECT_EQ(terminate(logger), 128 + SIGTERM);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + run.message(run.outputFile + ": 2 lines never written"));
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
	pid_t shell = getpid();
	pid_t job = fork();
	if (job == 0) {
		endWithTest(shell);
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
	pid_t test = getpid();
	shell.shell = fork();
	if (shell.shell == 0) {
		endWithTest(test);
		runJobShell(terminal, {run.program.path, run.args(logger), {}, {}}, err[1], report[1]);
	}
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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");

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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), waiting);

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
	EXPECT_EQ(withoutLatenessNotes(logger.errors), run.message(logger.port +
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
		EXPECT_EQ(withoutLatenessNotes(logger.errors), "Can't set port attributes.\n" + logger.port +
		    ": the device keeps 8 data bits, 7 asked\n") << attempt;
		EXPECT_FALSE(portExclusive(logger)) << attempt;
		logger.errors.clear();
		logger.screen.clear();
	}
}

// Starts the program and has it log the first numbered line.
void startWithOneRecord(const MishapRun &run, PtyLogger &logger)
{
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
}

// The texts of the file's lines, as fileText gives them.
std::vector<std::string> fileTexts(const MishapRun &run, const std::string &path)
{
	std::vector<std::string> texts;
	for (const std::string &line : splitLines(readFile(path)))
		texts.push_back(fileText(run.program, line));
	return texts;
}

// A power cut loses at most about a second of records: each record is
// synced within a second of its write, in batches when they come fast,
// and the folder is synced once the file is made.
void recordsReachTheDiskWithinASecond(MishapRun &run)
{
	constexpr int records = 30;
	std::string syncLog = run.dir.file("syncs.log");
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger),
	    fileSpyEnvironment(syncLog), {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	for (int i = 1; i <= records; i++) {
		sendBytes(logger, numberedLine(i));
		std::this_thread::sleep_for(std::chrono::milliseconds(100));  // 10 a second
	}
	ASSERT_TRUE(waitForScreen(logger, screenNumber(records))) << logger.screen;
	// The last records are synced without a further line to push them.
	long long size = static_cast<long long>(readFile(run.outputFile).size());
	ASSERT_TRUE(waitFor([&] {
		std::vector<SpiedCall> calls = spiedCalls(syncLog);
		return !calls.empty() && calls.back().call == "fdatasync" &&
		    calls.back().size == size;
	}, logger)) << readFile(syncLog);
	EXPECT_TRUE(running(logger));

	std::vector<SpiedCall> calls = spiedCalls(syncLog);
	int writes = 0, syncs = 0;
	bool folderSynced = false;
	long long synced = 0;
	std::vector<const SpiedCall *> unsynced;  // writes not synced yet
	for (const SpiedCall &c : calls) {
		if (c.call == "fsync" && c.size < 0) {
			folderSynced = folderSynced || writes == 0;
			continue;
		}
		if (c.call == "write") {
			writes++;
			unsynced.push_back(&c);
			continue;
		}
		syncs++;
		synced = c.size;
		for (const SpiedCall *w : unsynced)
			EXPECT_TRUE(w->size > synced || c.ms - w->ms <= 1500)
			    << "a record waited " << c.ms - w->ms << " ms for the disk";
		std::erase_if(unsynced, [&](const SpiedCall *w) { return w->size <= synced; });
	}
	EXPECT_TRUE(folderSynced) << readFile(syncLog);
	EXPECT_EQ(writes, records);
	EXPECT_TRUE(unsynced.empty());
	// Ten a second come in batches: at least one sync a second, fewer
	// than one a record.
	EXPECT_GE(syncs, 2) << readFile(syncLog);
	EXPECT_LT(syncs, records / 2) << readFile(syncLog);
}

// The adapter unplugged in the middle of a line and plugged back: the half
// line is dropped and said, never glued to the first line after.
void unpluggedInTheMiddleOfALine(MishapRun &run)
{
	PtyLogger logger;
	linkPort(logger, run.dir.file("ttyUSB0"));
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	sendUnfinished(logger, "N2 42");
	ASSERT_TRUE(waitUntilReading(logger));
	unplug(logger);
	std::string gone = run.message(logger.port +
	    ": gone in the middle of a line; its 5 bytes dropped; waiting for it to come back");
	ASSERT_TRUE(waitForErrors(logger, gone)) << logger.errors;
	ASSERT_TRUE(waitUntilWaitingForDevice(logger));
	plugBack(logger);
	ASSERT_TRUE(waitForErrors(logger, run.message(logger.port + ": back"))) << logger.errors;
	sendBytes(logger, "N5 4217.005 mGal\n");
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(fileTexts(run, run.outputFile), (std::vector<std::string>{
	    expectedText(run.program, numberedLine(1)),
	    expectedText(run.program, "N5 4217.005 mGal")}));
}

// Stopped with Ctrl-C in the middle of a line, restarted with -a: the rest
// of that line and what the instrument sent between the runs waited in
// the port.  None of it is logged with the new run's stamps; the torn
// line after it is dropped to its end, and the count is said.
void restartedWithTheRestOfATornLineWaiting(MishapRun &run)
{
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	sendUnfinished(logger, "L02 4217.0");
	kill(logger.pid, SIGINT);
	EXPECT_EQ(waitForExit(logger), 128 + SIGINT);
	EXPECT_NE(logger.screen.find("(stopped in the middle of a line: its 10 bytes not written)\n"),
	    std::string::npos) << logger.screen;

	const std::string waiting = "02 mGal,7\nL03 sent between the runs\nL04 4217";
	sendBytes(logger, waiting);
	logger.screen.clear();
	run.start(logger, {"-a"});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	EXPECT_NE(logger.screen.find("(" + std::to_string(waiting.size()) +
	    " bytes that waited in the port dropped, with the rest of their line)\n"),
	    std::string::npos) << logger.screen;
	sendBytes(logger, ".009 mGal\n" + numberedLine(5));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(fileTexts(run, run.outputFile), (std::vector<std::string>{
	    expectedText(run.program, numberedLine(1)),
	    expectedText(run.program, numberedLine(5))}));
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "");
}

// What happens to the log under the logger, and what the file at its
// name then holds before the next record.
enum class LogChange { deleted, rewrittenByAnEditor, emptied, noteAppended,
    noteWithoutLineFeed, movedAway };

template <LogChange change>
void logChangedUnderTheLogger(MishapRun &run)
{
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	const std::string first = readFile(run.outputFile);
	const std::string log = run.outputFile;
	std::vector<std::string> before;  // the texts at the name before record 2
	std::string said;                 // on the screen and standard error
	const std::string reopened = log +
	    ": no longer names the log (deleted, replaced or moved); opened again, appending";
	switch (change) {
	case LogChange::deleted:
		ASSERT_EQ(unlink(log.c_str()), 0);
		said = reopened;
		break;
	case LogChange::rewrittenByAnEditor: {  // sed -i: a new file renamed over
		std::string edited = first;
		edited.replace(edited.find("line"), 4, "LINE");
		std::ofstream(log + ".tmp", std::ios::binary) << edited;
		ASSERT_EQ(rename((log + ".tmp").c_str(), log.c_str()), 0);
		before = {fileText(run.program, splitLines(edited)[0])};
		said = reopened;
		break;
	}
	case LogChange::emptied:
		ASSERT_EQ(truncate(log.c_str(), 0), 0);
		said = log + ": cut from " + std::to_string(first.size()) +
		    " to 0 bytes by another program";
		break;
	case LogChange::noteAppended:
	case LogChange::noteWithoutLineFeed: {
		const std::string note = "NOTE battery changed";
		std::ofstream(log, std::ios::app) << note <<
		    (change == LogChange::noteAppended ? "\n" : "");
		before = {expectedText(run.program, numberedLine(1)),
		    isDownload(run.program) ? note : "not a record: " + note};
		break;
	}
	case LogChange::movedAway:
		ASSERT_EQ(rename(log.c_str(), (log + ".old").c_str()), 0);
		said = reopened;
		// Noticed at the next check of the name, with no record to wait for.
		ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
		EXPECT_EQ(readFile(log + ".old"), first);
		break;
	}
	sendBytes(logger, numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	terminate(logger);

	std::vector<std::string> expected = before;
	expected.push_back(expectedText(run.program, numberedLine(2)));
	std::string file = readFile(log);
	EXPECT_EQ(file.find('\0'), std::string::npos) << "a hole in the file";
	EXPECT_EQ(fileTexts(run, log), expected) << file;
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said.empty() ? "" : run.message(said));
	if (!said.empty()) {
		EXPECT_NE(logger.screen.find(said + "\n"), std::string::npos) << logger.screen;
	}
}

// Yesterday's log name typed again without -a: its records are kept under
// the next backup name beside it, and said; an empty file is simply used.
void restartWithoutAppendKeepsTheEarlierLog(MishapRun &run)
{
	const std::string yesterday = "2026-12-21,16:00:00.000001,evening 1,7\n";
	std::ofstream(run.outputFile, std::ios::binary) << yesterday;
	std::ofstream(run.outputFile + ".~1~", std::ios::binary) << "older\n";
	std::ofstream(run.outputFile + ".~x~", std::ios::binary) << "not a backup\n";
	for (int runNumber = 1; runNumber <= 2; runNumber++) {
		PtyLogger logger;
		run.start(logger);
		ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
		sendBytes(logger, numberedLine(runNumber));
		ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
		terminate(logger);
		std::string kept = run.outputFile + ".~" + std::to_string(runNumber + 1) + "~";
		EXPECT_NE(logger.screen.find(run.outputFile + " held an earlier log: kept as " +
		    kept + "\n"), std::string::npos) << logger.screen;
		EXPECT_EQ(fileTexts(run, run.outputFile),
		    std::vector<std::string>{expectedText(run.program, numberedLine(runNumber))});
	}
	EXPECT_EQ(readFile(run.outputFile + ".~1~"), "older\n");
	EXPECT_EQ(readFile(run.outputFile + ".~2~"), yesterday);
	EXPECT_EQ(fileTexts(run, run.outputFile + ".~3~"),
	    std::vector<std::string>{expectedText(run.program, numberedLine(1))});

	// Empty: no backup.
	std::ofstream(run.outputFile, std::ios::trunc);
	PtyLogger logger;
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	EXPECT_EQ(logger.screen.find("held an earlier log"), std::string::npos) << logger.screen;
	EXPECT_FALSE(std::filesystem::exists(run.outputFile + ".~4~"));
}

// A small file system of its own for the full-disk rows: a tmpfs of size
// bytes, which needs the right to mount.
struct SmallDisk {
	std::string path;
	std::string whyNot;  // empty once mounted
	SmallDisk(const std::string &where, long size) : path(where)
	{
		if (mkdir(path.c_str(), 0755) < 0) {
			whyNot = std::string("mkdir: ") + std::strerror(errno);
			return;
		}
		std::string options = "size=" + std::to_string(size);
		if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) < 0)
			whyNot = std::string("cannot mount a small tmpfs (") + std::strerror(errno) + ")";
	}
	~SmallDisk()
	{
		if (whyNot.empty())
			umount2(path.c_str(), MNT_DETACH);
	}
};

// Fills the disk that holds folder to its last page.
void fillDisk(const std::string &folder)
{
	int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
	ASSERT_GE(fd, 0);
	std::string page(4096, 'f');
	while (write(fd, page.data(), page.size()) > 0)
		;
	EXPECT_EQ(errno, ENOSPC);
	close(fd);
}

// With -a, the operator appends a note to the log while it runs, and then
// the disk fills up in the middle of a record: the record is cut off again,
// back to the file's real size, and the note stays.  Said once; the
// records wait, and reach the file, each once, when room is made.
void diskFullAfterAnOperatorsNote(MishapRun &run)
{
	SmallDisk disk(run.dir.file("disk"), 256 * 1024);
	if (!disk.whyNot.empty())
		GTEST_SKIP() << disk.whyNot;
	const std::string log = disk.path + "/out.txt";
	const std::string kept = "2026-12-22,06:00:00.000001,morning 1,7\n";
	std::ofstream(log, std::ios::binary) << kept;
	PtyLogger logger;
	std::vector<std::string> args = loggerArguments(run.program, logger.port, log);
	args.insert(args.begin(), "-a");
	startLogger(logger, {run.program.path, args, {}, {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;

	// The note leaves 5 bytes in the file's last page, and the filler takes
	// every other page.
	std::size_t size = readFile(log).size();
	std::string note = "NOTE tripod moved ";
	note += std::string(4096 - 5 - (size + note.size() + 1) % 4096, '.') + "\n";
	std::ofstream(log, std::ios::app) << note;
	const std::string before = readFile(log);
	ASSERT_EQ(before.size() % 4096, 4091u);
	fillDisk(disk.path);

	sendBytes(logger, numberedLine(2));
	const std::string said = run.message(log + ": cannot write (No space left on device); "
	    "its lines wait in memory (up to 16 MiB) and are written once it takes them, tried "
	    "every 3 s");
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	EXPECT_TRUE(readFile(log) == before) << "the note lost or a torn record left";
	sendBytes(logger, numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;
	EXPECT_TRUE(running(logger));

	ASSERT_EQ(unlink((disk.path + "/filler").c_str()), 0);
	const std::string again = run.message(log + ": written again; the lines that waited are in it");
	ASSERT_TRUE(waitForErrors(logger, again)) << logger.errors;
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + again);
	std::string file = readFile(log);
	ASSERT_EQ(file.rfind(before, 0), 0u) << file;
	std::vector<std::string> texts = fileTexts(run, log);
	ASSERT_EQ(texts.size(), splitLines(before).size() + 2) << file;
	EXPECT_EQ(texts[texts.size() - 2], expectedText(run.program, numberedLine(2)));
	EXPECT_EQ(texts.back(), expectedText(run.program, numberedLine(3)));
	EXPECT_FALSE(portExclusive(logger));
}

// -a on a log that may be written but not read (mode 0200): it is appended
// to, and it is said that its last line could not be looked at.
void appendToAWriteOnlyFile(MishapRun &run)
{
	const std::string kept = "2026-12-22,06:00:00.000001,morning 1,7\n";
	std::ofstream(run.outputFile, std::ios::binary) << kept;
	ASSERT_EQ(chmod(run.outputFile.c_str(), 0200), 0);
	PtyLogger logger;
	LoggerStart start{run.program.path, run.args(logger, {"-a"}), {}, {}};
	if (geteuid() == 0) {  // root reads any file: run as a user who cannot
		lendPortToOtherUser(logger);
		ASSERT_EQ(chmod(run.dir.path.c_str(), 0777), 0);
		ASSERT_EQ(chown(run.outputFile.c_str(), otherUser, otherGroup), 0);
		std::string why;
		if (!startAsOtherUser(run, &start, &why))
			GTEST_SKIP() << why;
	}
	startLogger(logger, start);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	std::string said = run.outputFile +
	    ": cannot be read, so whether its last line is whole is not known; appending";
	EXPECT_NE(logger.screen.find(said + "\n"), std::string::npos) << logger.screen;
	EXPECT_EQ(withoutLatenessNotes(logger.errors), run.message(said));
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	ASSERT_EQ(chmod(run.outputFile.c_str(), 0600), 0);
	std::string file = readFile(run.outputFile);
	ASSERT_EQ(file.rfind(kept, 0), 0u) << file;
	EXPECT_EQ(fileText(run.program, splitLines(file).back()),
	    expectedText(run.program, numberedLine(1)));
}

// A run killed with SIGKILL cannot give up its claim, and a pseudo-terminal
// keeps the line in exclusive mode: the next run, not root's, is told why
// the port is busy and how to free it.
void portLeftClaimedByAKilledRun(MishapRun &run)
{
	PtyLogger logger;
	int fd = open(logger.device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(ioctl(fd, TIOCEXCL), 0);
	close(fd);
	LoggerStart start{run.program.path, run.args(logger), {}, {}};
	if (geteuid() == 0) {  // root opens a claimed line all the same
		lendPortToOtherUser(logger);
		ASSERT_EQ(chmod(run.dir.path.c_str(), 0777), 0);
		std::string why;
		if (!startAsOtherUser(run, &start, &why))
			GTEST_SKIP() << why;
	}
	startLogger(logger, start);
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "Cannot open port.\n" + logger.port + ": busy, but no process "
	    "holds it: an earlier run was killed and left it claimed; unplug it and plug it back "
	    "(for a pseudo-terminal, restart the program at its far end), or run the logger once "
	    "as root to give the claim up\n");
	EXPECT_FALSE(std::filesystem::exists(run.outputFile));
}

// A line longer than the buffer whose first 1023 characters are blanks
// (noise on the line) and whose tail holds the reading: the tail is kept.
void overlongLineWithABlankStart(MishapRun &run)
{
	const std::string reading = "N5 4217.005 mGal";
	const std::string line = std::string(1100, ' ') + reading;
	PtyLogger logger;
	run.start(logger);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, line + "\n" + numberedLine(1));
	int shown = isDownload(run.program) ? 3 : 2;
	ASSERT_TRUE(waitForScreen(logger, screenNumber(shown))) << logger.screen;
	terminate(logger);
	std::vector<std::string> texts = fileTexts(run, run.outputFile);
	ASSERT_EQ(texts.size(), static_cast<std::size_t>(shown));
	EXPECT_TRUE(texts[shown - 2].ends_with(std::string(10, ' ') + reading)) << texts[shown - 2];
	if (isDownload(run.program)) {
		EXPECT_EQ(texts[0] + texts[1], line);
	}
	EXPECT_EQ(texts.back(), expectedText(run.program, numberedLine(1)));
}

// The field computer sets its clock from GPS in the middle of a run: back
// an hour, then forward a day.  Each step is said with its size; the
// stamps stay those of the system clock.
void clockSteppedDuringTheRun(MishapRun &run)
{
	std::string shift = run.dir.file("clock-shift");
	std::ofstream(shift) << "0\n";
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger), clockShiftEnvironment(shift), {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	std::ofstream(shift) << "-3600\n";
	sendBytes(logger, numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	std::ofstream(shift) << "82800\n";  // a day after the first
	sendBytes(logger, numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;
	sendBytes(logger, numberedLine(4));  // no step
	ASSERT_TRUE(waitForScreen(logger, screenNumber(4))) << logger.screen;
	terminate(logger);

	// The step as measured: the shift, less the time between the program's
	// readings of its two clocks, which the preload lengthens by a read of
	// the shift's file (milliseconds under qemu-user).
	const std::string stepped = "the system clock stepped by ";
	auto step = [&](const std::string &text, std::size_t at) {
		return at == std::string::npos ? 0.0 :
		    std::strtod(text.c_str() + at + stepped.size(), nullptr);
	};
	std::vector<std::string> said = splitLines(logger.errors);
	ASSERT_EQ(said.size(), 2u) << logger.errors;
	EXPECT_EQ(said[0].rfind("feedwatch: " + stepped + "-", 0), 0u) << said[0];
	EXPECT_NEAR(step(said[0], said[0].find(stepped)), -3600, 0.05) << said[0];
	EXPECT_EQ(said[1].rfind("feedwatch: " + stepped + "+", 0), 0u) << said[1];
	EXPECT_NEAR(step(said[1], said[1].find(stepped)), 86400, 0.05) << said[1];
	for (const std::string &line : said)
		EXPECT_TRUE(line.ends_with(" s; the stamps follow it")) << line;
	const std::size_t onScreen = logger.screen.find("(" + stepped + "-");
	ASSERT_NE(onScreen, std::string::npos) << logger.screen;
	EXPECT_NEAR(step(logger.screen, onScreen + 1), -3600, 0.05) << logger.screen;

	// The stamps: the first three a step apart, as the clock was.
	std::vector<std::string> lines = run.fileLines();
	ASSERT_EQ(lines.size(), 4u);
	auto seconds = [](const std::string &line) {
		int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, microsecond = 0;
		std::sscanf(line.c_str(), "%d-%d-%d,%d:%d:%d.%d", &year, &month, &day, &hour,
		    &minute, &second, &microsecond);
		return static_cast<double>(utc(year, month, day, hour, minute, second)) +
		       microsecond / 1e6;
	};
	EXPECT_NEAR(seconds(lines[1]) - seconds(lines[0]), -3600, 30);
	EXPECT_NEAR(seconds(lines[2]) - seconds(lines[0]), 82800, 30);
}

// A counter value that holds a line feed would split every record in two.
void counterValueWithALineFeed(MishapRun &run)
{
	PtyLogger logger;
	startLogger(logger, {run.program.path, {"-p", logger.port, "7\n8", run.outputFile}, {}, {}});
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "The counter value may not hold control characters.\n");
	EXPECT_FALSE(std::filesystem::exists(run.outputFile));
	EXPECT_FALSE(portExclusive(logger));
}

// Backup names that an earlier mishap left beside the log, with numbers
// too large to count on: the start is refused, naming the backup, and the
// log stays as it was.
void backupNumberTooLarge(MishapRun &run)
{
	const std::string yesterday = "2026-12-21,16:00:00.000001,evening 1,7\n";
	for (const char *number : {"9223372036854775807", "184467440737095516160"}) {
		std::ofstream(run.outputFile, std::ios::binary) << yesterday;
		const std::string huge = run.outputFile + ".~" + number + "~";
		std::ofstream(huge, std::ios::binary) << "older\n";
		PtyLogger logger;
		run.start(logger);
		EXPECT_EQ(waitForExit(logger), 1) << number;
		EXPECT_EQ(withoutLatenessNotes(logger.errors), "Cannot open output file " + run.outputFile + " for write.\n" +
		    run.outputFile + ": " + huge + ": a backup number too large to count on; move it "
		    "away\n");
		EXPECT_EQ(readFile(run.outputFile), yesterday);
		EXPECT_FALSE(portExclusive(logger));
		ASSERT_EQ(unlink(huge.c_str()), 0);
	}
}

// Makes start a run by a user to whom the folder is what it is to the
// operator: root passes every permission, so root's run is nobody's, with
// the folder and its files given to nobody.  False, with why, where it
// cannot be.
bool startAsFolderOwner(MishapRun &run, PtyLogger &logger, LoggerStart *start,
                        const std::string &folder, std::string *why)
{
	if (geteuid() != 0)
		return true;
	lendPortToOtherUser(logger);
	if (chmod(run.dir.path.c_str(), 0777) < 0)
		return false;
	for (const auto &entry : std::filesystem::directory_iterator(folder))
		if (lchown(entry.path().c_str(), otherUser, otherGroup) < 0)
			return false;
	if (chown(folder.c_str(), otherUser, otherGroup) < 0)
		return false;
	return startAsOtherUser(run, start, why);
}

// A folder that may be written but not listed (mode 0300) and already
// holds a backup: the next free number is found by trying, never by
// spinning on the name taken.
void backupInAFolderThatCannotBeListed(MishapRun &run)
{
	const std::string folder = run.dir.file("drop");
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	run.outputFile = folder + "/out.txt";
	const std::string yesterday = "2026-12-21,16:00:00.000001,evening 1,7\n";
	std::ofstream(run.outputFile, std::ios::binary) << yesterday;
	std::ofstream(run.outputFile + ".~1~", std::ios::binary) << "older\n";
	PtyLogger logger;
	LoggerStart start{run.program.path, run.args(logger), {}, {}};
	std::string why;
	if (!startAsFolderOwner(run, logger, &start, folder, &why))
		GTEST_SKIP() << (why.empty() ? std::strerror(errno) : why);
	ASSERT_EQ(chmod(folder.c_str(), 0300), 0);
	startLogger(logger, start);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << whatItDid(logger);
	EXPECT_NE(logger.screen.find(run.outputFile + " held an earlier log: kept as " +
	    run.outputFile + ".~2~\n"), std::string::npos) << logger.screen;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
	EXPECT_EQ(readFile(run.outputFile + ".~1~"), "older\n");
	EXPECT_EQ(readFile(run.outputFile + ".~2~"), yesterday);
	EXPECT_EQ(fileTexts(run, run.outputFile),
	    std::vector<std::string>{expectedText(run.program, numberedLine(1))});
}

// The log's name is a link to a file on a USB stick: the earlier log
// there is backed up beside it, and the records reach the stick, never a
// plain file made in place of the link.
void symlinkedLog(MishapRun &run)
{
	const std::string stick = run.dir.file("stick");
	ASSERT_EQ(mkdir(stick.c_str(), 0755), 0);
	const std::string target = stick + "/log.txt";
	const std::string yesterday = "2026-12-21,16:00:00.000001,evening 1,7\n";
	std::ofstream(target, std::ios::binary) << yesterday;
	ASSERT_EQ(symlink(target.c_str(), run.outputFile.c_str()), 0);
	const std::string backup = std::filesystem::canonical(target).string() + ".~1~";
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	terminate(logger);
	EXPECT_NE(logger.screen.find(run.outputFile + " held an earlier log: kept as " + backup +
	    "\n"), std::string::npos) << logger.screen;
	EXPECT_TRUE(std::filesystem::is_symlink(run.outputFile));
	EXPECT_EQ(readFile(backup), yesterday);
	EXPECT_EQ(fileTexts(run, target),
	    std::vector<std::string>{expectedText(run.program, numberedLine(1))});
}

// A log that may be written in a folder that may not (a card's folder
// made read-only, the file left writable): the earlier log cannot be set
// aside, so the records are appended to it, and that is said.
void folderRefusesTheBackup(MishapRun &run)
{
	const std::string folder = run.dir.file("card");
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	run.outputFile = folder + "/out.txt";
	const std::string yesterday = "2026-12-21,16:00:00.000001,evening 1,7\n";
	std::ofstream(run.outputFile, std::ios::binary) << yesterday;
	ASSERT_EQ(chmod(run.outputFile.c_str(), 0666), 0);
	PtyLogger logger;
	LoggerStart start{run.program.path, run.args(logger), {}, {}};
	if (geteuid() == 0) {  // root writes any folder: nobody's run, the folder root's
		lendPortToOtherUser(logger);
		ASSERT_EQ(chmod(run.dir.path.c_str(), 0777), 0);
		std::string why;
		if (!startAsOtherUser(run, &start, &why))
			GTEST_SKIP() << why;
	}
	ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
	startLogger(logger, start);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << whatItDid(logger);
	const std::string said = run.outputFile + ": the earlier log cannot be kept as " +
	    run.outputFile + ".~1~ (Permission denied); appending to it";
	EXPECT_NE(logger.screen.find(said + "\n"), std::string::npos) << logger.screen;
	EXPECT_EQ(withoutLatenessNotes(logger.errors), run.message(said));
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
	std::string file = readFile(run.outputFile);
	ASSERT_EQ(file.rfind(yesterday, 0), 0u) << file;
	EXPECT_EQ(fileTexts(run, run.outputFile).back(), expectedText(run.program, numberedLine(1)));
}

// -a on a log that may be written but not read and whose last line is
// torn: what its end holds cannot be known, so a line feed goes first,
// and the record stands on a line of its own.
void appendToATornWriteOnlyFile(MishapRun &run)
{
	const std::string kept = "2026-12-22,06:00:00.000001,morning 1,7\n";
	const std::string torn = "2026-12-22,06:00:01.00";
	std::ofstream(run.outputFile, std::ios::binary) << kept + torn;
	ASSERT_EQ(chmod(run.outputFile.c_str(), 0200), 0);
	PtyLogger logger;
	LoggerStart start{run.program.path, run.args(logger, {"-a"}), {}, {}};
	if (geteuid() == 0) {  // root reads any file: run as a user who cannot
		lendPortToOtherUser(logger);
		ASSERT_EQ(chmod(run.dir.path.c_str(), 0777), 0);
		ASSERT_EQ(chown(run.outputFile.c_str(), otherUser, otherGroup), 0);
		std::string why;
		if (!startAsOtherUser(run, &start, &why))
			GTEST_SKIP() << why;
	}
	startLogger(logger, start);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	ASSERT_EQ(chmod(run.outputFile.c_str(), 0600), 0);
	std::string file = readFile(run.outputFile);
	ASSERT_EQ(file.rfind(kept + torn + "\n", 0), 0u) << file;
	std::vector<std::string> lines = splitLines(file);
	ASSERT_EQ(lines.size(), 3u) << file;
	EXPECT_EQ(fileText(run.program, lines[2]), expectedText(run.program, numberedLine(1)));
}

// A comma in the counter value would make the record's last field two.
void counterValueWithAComma(MishapRun &run)
{
	PtyLogger logger;
	startLogger(logger, {run.program.path, {"-p", logger.port, "7,8", run.outputFile}, {}, {}});
	EXPECT_EQ(waitForExit(logger), 1);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), "The counter value may not hold a comma.\n");
	EXPECT_FALSE(std::filesystem::exists(run.outputFile));
	EXPECT_FALSE(portExclusive(logger));
}

// A counter value of more than 24 bytes whose 24th byte falls inside a
// UTF-8 character: cut before that character, never inside it.
void counterValueCutAtACharacter(MishapRun &run)
{
	struct Cut {
		std::string counter, kept;
	};
	const Cut cuts[] = {
	    {std::string(23, 'c') + "\xc3\xa9" "x", std::string(23, 'c')},         // é at 23-24
	    {std::string(22, 'c') + "\xf0\x9f\x93\x8d", std::string(22, 'c')},     // a 4-byte one at 22
	    {std::string(22, 'c') + "\xc3\xa9" "x", std::string(22, 'c') + "\xc3\xa9"},  // fits
	};
	for (const Cut &cut : cuts) {
		PtyLogger logger;
		startLogger(logger, {run.program.path, {"-p", logger.port, cut.counter, run.outputFile},
		    {}, {}});
		ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
		sendBytes(logger, numberedLine(1));
		ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
		terminate(logger);
		std::vector<std::string> lines = run.fileLines();
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_TRUE(lines[0].ends_with("line 01," + cut.kept)) << lines[0];
		ASSERT_EQ(unlink(run.outputFile.c_str()), 0);
	}
}

// Reads the terminal's master side until it shows text; false at the
// deadline.
bool readTerminalUntil(int master, std::string &shown, const std::string &text)
{
	auto end = Clock::now() + std::chrono::milliseconds(deadlineMs);
	while (shown.find(text) == std::string::npos) {
		if (Clock::now() >= end)
			return false;
		pollfd ready = {master, POLLIN, 0};
		poll(&ready, 1, 50);
		char buf[4096];
		ssize_t n;
		while ((n = read(master, buf, sizeof buf)) > 0)
			shown.append(buf, static_cast<std::size_t>(n));
	}
	return true;
}

// Standard output and standard error one terminal, as in the operator's
// shell: each notice shows once.
void noticeOnceOnATerminal(MishapRun &run)
{
	const std::string yesterday = "2026-12-21,16:00:00.000001,evening 1,7\n";
	std::ofstream(run.outputFile, std::ios::binary) << yesterday;
	int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
	char terminal[128];
	ASSERT_TRUE(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
	    ptsname_r(master, terminal, sizeof terminal) == 0);
	struct Closer {
		int fd;
		~Closer() { close(fd); }
	} closeMaster{master};
	int screen = open(terminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
	ASSERT_GE(screen, 0);
	termios t;
	ASSERT_EQ(tcgetattr(screen, &t), 0);
	t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // lines as written, without CR
	ASSERT_EQ(tcsetattr(screen, TCSANOW, &t), 0);
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger), {}, {}},
	    Descriptors{screen, {}, screen});
	close(screen);
	std::string shown;
	ASSERT_TRUE(readTerminalUntil(master, shown, headingRule)) << shown << whatItDid(logger);
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(readTerminalUntil(master, shown, screenNumber(1))) << shown;
	terminate(logger);
	const std::string notice = "held an earlier log: kept as";
	std::size_t first = shown.find(notice);
	ASSERT_NE(first, std::string::npos) << shown;
	EXPECT_EQ(shown.find(notice, first + 1), std::string::npos) << shown;
}

// The clock gives a time the stamp cannot hold (a year past 9999, as a
// clock set wrong or a 32-bit clock past 2038 may): the record is said
// with its text, never written without a stamp.
void stampCannotBeMade(MishapRun &run)
{
	std::string shift = run.dir.file("clock-shift");
	std::ofstream(shift) << "300000000000\n";  // about 9,500 years on
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger), clockShiftEnvironment(shift), {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	sendBytes(logger, numberedLine(1));
	const std::string said = run.message("no time stamp can be made (the clock gives a year "
	    "outside 1000-9999): a record not written:  line 01");
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	std::ofstream(shift) << "0\n";
	sendBytes(logger, numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said);
	EXPECT_EQ(fileTexts(run, run.outputFile),
	    std::vector<std::string>{expectedText(run.program, numberedLine(2))});
}

// The log saved in place by an editor while records came: nano reads it,
// a record is written, nano saves (O_TRUNC, then what it read and a note
// longer than that record).  Or a truncate and a longer write.  The
// logger finds its last record gone from where it wrote it, says so, and
// appends after what the file holds now.
template <bool truncateFirst>
void logRewrittenInPlace(MishapRun &run)
{
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	const std::string read = readFile(run.outputFile);
	sendBytes(logger, numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	ASSERT_TRUE(waitFor([&] { return run.fileLines().size() == 2; }, logger));
	const std::string saved = read + "NOTE " + std::string(read.size() + 20, 'n') + "\n";
	if (truncateFirst) {
		ASSERT_EQ(truncate(run.outputFile.c_str(), 0), 0);
	}
	int fd = open(run.outputFile.c_str(), O_WRONLY | (truncateFirst ? 0 : O_TRUNC) | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
	close(fd);
	sendBytes(logger, numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;
	terminate(logger);
	const std::string said = run.outputFile + ": rewritten by another program (its last "
	    "record is no longer where it was written); appending after what it holds now";
	EXPECT_EQ(withoutLatenessNotes(logger.errors), run.message(said));
	EXPECT_NE(logger.screen.find(said + "\n"), std::string::npos) << logger.screen;
	std::string file = readFile(run.outputFile);
	ASSERT_EQ(file.rfind(saved, 0), 0u) << file;
	EXPECT_EQ(fileText(run.program, splitLines(file).back()),
	    expectedText(run.program, numberedLine(3)));
	EXPECT_EQ(splitLines(file).size(), splitLines(saved).size() + 1);
}

const std::string cannotReopen = ": no longer names the log (deleted, replaced or moved) and "
    "cannot be opened again (";

// The log's folder removed, then made again: the lines wait in memory and
// reach the new log, each once.
void logFolderRemoved(MishapRun &run)
{
	const std::string folder = run.dir.file("day");
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	run.outputFile = folder + "/out.txt";
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	std::filesystem::remove_all(folder);
	sendBytes(logger, numberedLine(2));
	const std::string said = run.message(run.outputFile + cannotReopen + "No such file or "
	    "directory); the lines wait in memory, and the name is tried again every 3 s");
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	const std::string again = run.message(run.outputFile + ": opened again, appending");
	ASSERT_TRUE(waitForErrors(logger, again)) << logger.errors;
	sendBytes(logger, numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + again);
	EXPECT_EQ(fileTexts(run, run.outputFile), (std::vector<std::string>{
	    expectedText(run.program, numberedLine(2)), expectedText(run.program, numberedLine(3))}));
}

// The log (its first record in moved) no longer under its name, as said:
// the next line goes on to the moved file; once letGo() frees the name,
// the logger opens it again, says so, and the line after goes there.
void goesOnToTheMovedFileThenTakesTheName(MishapRun &run, PtyLogger &logger,
                                          const std::string &moved, const std::string &said,
                                          const std::function<void()> &letGo)
{
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	sendBytes(logger, numberedLine(2));
	ASSERT_TRUE(waitFor([&] { return splitLines(readFile(moved)).size() == 2; }, logger))
	    << readFile(moved);
	ASSERT_NO_FATAL_FAILURE(letGo());
	const std::string again = run.message(run.outputFile + ": opened again, appending");
	ASSERT_TRUE(waitForErrors(logger, again)) << logger.errors;
	sendBytes(logger, numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + again);
	EXPECT_EQ(fileTexts(run, moved), (std::vector<std::string>{
	    expectedText(run.program, numberedLine(1)), expectedText(run.program, numberedLine(2))}));
	EXPECT_EQ(fileTexts(run, run.outputFile),
	    std::vector<std::string>{expectedText(run.program, numberedLine(3))});
}

// The log's folder moved (renamed on the card): the lines go on to the
// moved file until the name can be opened again, then to the new log.
void logFolderMoved(MishapRun &run)
{
	const std::string folder = run.dir.file("day");
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	run.outputFile = folder + "/out.txt";
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	ASSERT_EQ(rename(folder.c_str(), (folder + ".moved").c_str()), 0);
	const std::string moved = folder + ".moved/out.txt";
	const std::string said = run.message(run.outputFile + cannotReopen + "No such file or "
	    "directory); the lines go on to the file it named, and the name is tried again every 3 s");
	goesOnToTheMovedFileThenTakesTheName(run, logger, moved, said, [&] {
		ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	});
}

// The log moved away and another logger started on its name, which it
// claims with its lock (held here by the test, put in place at one
// rename): the first goes on into the moved file, and takes the name
// again once the other has let it go.
void anotherLoggerTakesTheName(MishapRun &run)
{
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	const std::string moved = run.outputFile + ".old";
	const std::string other = run.dir.file("other.txt");
	int held = open(other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
	ASSERT_GE(held, 0);
	ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
	ASSERT_EQ(rename(run.outputFile.c_str(), moved.c_str()), 0);
	ASSERT_EQ(rename(other.c_str(), run.outputFile.c_str()), 0);
	const std::string said = run.message(run.outputFile + cannotReopen + "in use by another "
	    "program); the lines go on to the file it named, and the name is tried again every 3 s");
	goesOnToTheMovedFileThenTakesTheName(run, logger, moved, said, [&] { close(held); });
}

// The program that read the FIFO leaves and another comes: what came
// meanwhile waits, and the next reader gets it.
void fifoWhoseReaderLeft(MishapRun &run)
{
	ASSERT_EQ(mkfifo(run.outputFile.c_str(), 0600), 0);
	int reader = open(run.outputFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	auto readLine = [&](int fd) {
		std::string got;
		waitFor([&] {
			char buf[256];
			ssize_t n = read(fd, buf, sizeof buf);
			if (n > 0)
				got.append(buf, static_cast<std::size_t>(n));
			return got.ends_with("\n");
		}, logger);
		return got.substr(0, got.size() - (got.ends_with("\n") ? 1 : 0));
	};
	EXPECT_EQ(fileText(run.program, readLine(reader)), expectedText(run.program, numberedLine(1)));
	close(reader);
	sendBytes(logger, numberedLine(2));
	const std::string said = run.message(run.outputFile + ": cannot write (Broken pipe); its "
	    "lines wait in memory (up to 16 MiB) and are written once it takes them, tried every 3 s");
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	reader = open(run.outputFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	EXPECT_EQ(fileText(run.program, readLine(reader)), expectedText(run.program, numberedLine(2)));
	terminate(logger);
	close(reader);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + run.message(run.outputFile +
	    ": written again; the lines that waited are in it"));
}

// The card answers a sync with an I/O error: said once, tried again, and
// said when it takes one; every record is in the file once.
void syncFailsWithAnIoError(MishapRun &run)
{
	std::vector<std::string> environment = fileSpyEnvironment(run.dir.file("syncs.log"));
	environment.push_back("SYNC_SPY_FAILURES=1");
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger), environment, {}});
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << logger.errors;
	std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the first line syncs at once
	sendBytes(logger, numberedLine(1));
	const std::string said = run.message(run.outputFile + ": cannot sync (Input/output "
	    "error): its lines may not be on the disk yet; tried again every 3 s");
	ASSERT_TRUE(waitForErrors(logger, said)) << logger.errors;
	sendBytes(logger, numberedLine(2));
	const std::string again = run.message(run.outputFile + ": synced again");
	ASSERT_TRUE(waitForErrors(logger, again)) << logger.errors;
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	terminate(logger);
	EXPECT_EQ(withoutLatenessNotes(logger.errors), said + again);
	EXPECT_EQ(fileTexts(run, run.outputFile), (std::vector<std::string>{
	    expectedText(run.program, numberedLine(1)), expectedText(run.program, numberedLine(2))}));
}

// The stamp of a line read as the UTC seconds it gives.
double stampSeconds(const std::string &line)
{
	int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, microsecond = 0;
	std::sscanf(line.c_str(), "%d-%d-%d,%d:%d:%d.%d", &year, &month, &day, &hour, &minute,
	    &second, &microsecond);
	return static_cast<double>(utc(year, month, day, hour, minute, second)) + microsecond / 1e6;
}

double realNow()
{
	timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// A card whose every sync takes 3 s: the lines that come meanwhile are
// read and stamped as they come, never after the sync.  The test's own
// clock reading before each send bounds the stamp from below; the bound
// above is generous, for a loaded machine, and far below the sync.
void slowSyncHoldsUpNoStamp(MishapRun &run)
{
	std::vector<std::string> environment = fileSpyEnvironment(run.dir.file("syncs.log"));
	environment.push_back("SYNC_SPY_DELAY_MS=3000");
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger), environment, {}});
	ASSERT_TRUE(waitUntilReading(logger)) << logger.errors;
	constexpr int lines = 40;  // four seconds, ten a second
	std::vector<double> sent;
	for (int i = 1; i <= lines; i++) {
		sent.push_back(realNow());
		sendBytes(logger, numberedLine(i));
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	ASSERT_TRUE(waitForScreen(logger, screenNumber(lines))) << logger.screen;
	terminate(logger);
	std::vector<std::string> written = run.fileLines();
	ASSERT_EQ(written.size(), static_cast<std::size_t>(lines));
	double latest = 0;
	for (int i = 0; i < lines; i++) {
		double late = stampSeconds(written[static_cast<std::size_t>(i)]) -
		    sent[static_cast<std::size_t>(i)];
		EXPECT_GE(late, 0) << written[static_cast<std::size_t>(i)];
		latest = std::max(latest, late);
	}
	EXPECT_LT(latest, 0.5) << "stamped after the sync";
	testing::Test::RecordProperty("latest_stamp_ms", static_cast<int>(latest * 1000));
	std::printf("under a 3 s sync the latest stamp came %.3f ms after its line was sent\n",
	    latest * 1e3);
	// Nothing said as late by the sync; a loaded machine may hold the
	// loop up for some milliseconds, which is said with its size.
	for (const std::string &line : splitLines(logger.errors)) {
		std::size_t at = line.find("may be stamped up to ");
		if (at != std::string::npos) {
			EXPECT_LT(std::stod(line.substr(at + 21)), 0.5) << line;
		}
	}
}

// The log moved away while the card takes 3 s a sync: the file given up
// is synced behind the reading, which goes on into the new log at once;
// every record is in one of the two files, once, none stamped late.
void logMovedDuringASlowSync(MishapRun &run)
{
	std::vector<std::string> environment = fileSpyEnvironment(run.dir.file("syncs.log"));
	environment.push_back("SYNC_SPY_DELAY_MS=3000");
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger), environment, {}});
	ASSERT_TRUE(waitUntilReading(logger)) << logger.errors;
	constexpr int lines = 50;  // five seconds, ten a second
	std::vector<double> sent;
	for (int i = 1; i <= lines; i++) {
		if (i == 12) {
			ASSERT_EQ(rename(run.outputFile.c_str(), (run.outputFile + ".old").c_str()), 0);
		}
		sent.push_back(realNow());
		sendBytes(logger, numberedLine(i));
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	ASSERT_TRUE(waitForScreen(logger, screenNumber(lines))) << logger.screen;
	terminate(logger);
	std::vector<std::string> written = splitLines(readFile(run.outputFile + ".old"));
	for (const std::string &line : run.fileLines())
		written.push_back(line);
	ASSERT_EQ(written.size(), static_cast<std::size_t>(lines)) << logger.errors;
	double latest = 0;
	for (int i = 0; i < lines; i++) {
		const std::string &line = written[static_cast<std::size_t>(i)];
		EXPECT_EQ(fileText(run.program, line), expectedText(run.program, numberedLine(i + 1)));
		latest = std::max(latest, stampSeconds(line) - sent[static_cast<std::size_t>(i)]);
	}
	EXPECT_LT(latest, 0.5) << "stamped after a sync";
	EXPECT_NE(logger.errors.find(run.outputFile + ": no longer names the log (deleted, "
	    "replaced or moved); opened again, appending\n"), std::string::npos) << logger.errors;
}

// Stopped (SIGSTOP, as a suspended job) while the instrument goes on, then
// continued: the lines that waited are logged, and their records said
// with how late their stamps may be.
void stoppedWhileLinesCame(MishapRun &run)
{
	PtyLogger logger;
	ASSERT_NO_FATAL_FAILURE(startWithOneRecord(run, logger));
	ASSERT_TRUE(waitUntilReading(logger));
	kill(logger.pid, SIGSTOP);
	auto stopped = Clock::now();
	for (int i = 2; i <= 21; i++) {
		sendBytes(logger, numberedLine(i));
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	double stop = std::chrono::duration<double>(Clock::now() - stopped).count();
	kill(logger.pid, SIGCONT);
	ASSERT_TRUE(waitForScreen(logger, screenNumber(21))) << logger.screen;
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	sendBytes(logger, numberedLine(22));  // read after a wait: the late stretch is over
	ASSERT_TRUE(waitForScreen(logger, screenNumber(22))) << logger.screen;
	terminate(logger);
	// A loaded machine may hold the loop up too, which is said as well.
	const std::string prefix = "feedwatch: records 2 to 21 may be stamped up to ";
	const std::string suffix = " s late: the logger was stopped";
	std::vector<std::string> said = splitLines(logger.errors);
	auto told = std::find_if(said.begin(), said.end(), [&](const std::string &line) {
		return line.starts_with(prefix) && line.ends_with(suffix);
	});
	ASSERT_NE(told, said.end()) << logger.errors;
	double late = std::stod(told->substr(prefix.size()));
	EXPECT_GE(late, stop) << logger.errors;
	EXPECT_LT(late, stop + 1.5) << logger.errors;  // the last moment known before the stop
	EXPECT_EQ(run.fileLines().size(), 22u);
}

// Standard error a pipe that nobody reads, full already: the messages
// wait, the logging goes on, and they come out in order once it is read.
void standardErrorNotRead(MishapRun &run)
{
	int errors[2];
	ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
	int filler = open(("/proc/self/fd/" + std::to_string(errors[1])).c_str(),
	    O_WRONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(filler, 0);
	const std::string page(4096, '.');
	long filled = 0;
	for (ssize_t n; (n = write(filler, page.data(), page.size())) > 0;)
		filled += n;
	close(filler);
	PtyLogger logger;
	startLogger(logger, {run.program.path, run.args(logger, {"-b", "110"}), {}, {}},
	    Descriptors{-1, {}, errors[1]});
	close(errors[1]);
	ASSERT_TRUE(waitForScreen(logger, headingRule)) << whatItDid(logger);
	sendBytes(logger, numberedLine(1));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	ASSERT_TRUE(waitFor([&] { return run.fileLines().size() == 1; }, logger));
	ASSERT_EQ(truncate(run.outputFile.c_str(), 0), 0);
	sendBytes(logger, numberedLine(2) + numberedLine(3));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(3))) << logger.screen;

	std::string said;
	char buf[4096];
	long drained = 0;
	while (drained < filled) {
		ssize_t n = read(errors[0], buf, sizeof buf);
		ASSERT_GT(n, 0);
		drained += n;
		if (drained > filled)
			said.append(buf + (n - (drained - filled)), static_cast<std::size_t>(drained - filled));
	}
	fcntl(errors[0], F_SETFL, O_NONBLOCK);
	std::string warning = run.message(std::string("110 baud is not a speed ") + run.program.name +
	    " takes; it runs at " + (isDownload(run.program) ? "9600" : "2400") + " baud");
	std::string cut = std::string(run.program.name) + ": " + run.outputFile + ": cut from ";
	ASSERT_TRUE(waitFor([&] {
		ssize_t n;
		while ((n = read(errors[0], buf, sizeof buf)) > 0)
			said.append(buf, static_cast<std::size_t>(n));
		return said.find(" to 0 bytes by another program\n") != std::string::npos;
	}, logger)) << said;
	terminate(logger);
	close(errors[0]);
	EXPECT_EQ(said.rfind(warning + cut, 0), 0u) << said;
	EXPECT_EQ(fileTexts(run, run.outputFile), (std::vector<std::string>{
	    expectedText(run.program, numberedLine(2)), expectedText(run.program, numberedLine(3))}));
}

// Waits until the program has set the port up (raw, no line editing).
bool waitUntilSetUp(PtyLogger &logger)
{
	auto end = Clock::now() + std::chrono::milliseconds(deadlineMs);
	while (portSettings(logger).c_lflag & ICANON) {
		if (Clock::now() >= end || !running(logger))
			return false;
		std::this_thread::sleep_for(std::chrono::microseconds(200));
	}
	return true;
}

// The instrument in the middle of a line when feedwatch starts, nothing
// of it waiting yet (what a real UART gives): the bytes come at once after
// the set-up, so the first line is the rest of one begun before; it is
// dropped and said, and the next is logged.
void firstLineCutByTheStart(MishapRun &run)
{
	PtyLogger logger;
	run.start(logger, {"-b", "300"});  // two characters take 67 ms
	ASSERT_TRUE(waitUntilSetUp(logger)) << whatItDid(logger);
	sendBytes(logger, "002 mGal\n" + numberedLine(2));
	ASSERT_TRUE(waitForScreen(logger, screenNumber(1))) << logger.screen;
	terminate(logger);
	EXPECT_NE(logger.screen.find("(the line that was coming at the start dropped: it began "
	    "before it)\n"), std::string::npos) << logger.screen;
	EXPECT_EQ(fileTexts(run, run.outputFile),
	    std::vector<std::string>{expectedText(run.program, numberedLine(2))});
}

// Lines that come after the set-up while the start goes on (here, while
// the output FIFO waits for its reader) are kept: download keeps every
// byte and says how many came, feedwatch every line that began after two
// quiet character times.
void linesDuringTheStartKept(MishapRun &run)
{
	ASSERT_EQ(mkfifo(run.outputFile.c_str(), 0600), 0);
	PtyLogger logger;
	run.start(logger);
	const std::string waiting = run.message(run.outputFile + ": waiting for a reader");
	ASSERT_TRUE(waitForErrors(logger, waiting)) << logger.errors;
	const std::string sent = numberedLine(1) + numberedLine(2);
	sendBytes(logger, sent);
	// In the port's input before the reader lets the start go on.  A
	// pseudo-terminal hands what the master writes to the port's input
	// from a kernel worker, which a loaded machine runs late, and tcdrain
	// does not wait for it (a pty has no line to drain): a pause does.
	tcdrain(logger.master);
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	int reader = open(run.outputFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	ASSERT_TRUE(waitForScreen(logger, screenNumber(2))) << logger.screen;
	std::string got;
	ASSERT_TRUE(waitFor([&] {
		char buf[256];
		ssize_t n = read(reader, buf, sizeof buf);
		if (n > 0)
			got.append(buf, static_cast<std::size_t>(n));
		return splitLines(got).size() == 2;
	}, logger)) << got;
	terminate(logger);
	close(reader);
	std::vector<std::string> lines = splitLines(got);
	EXPECT_EQ(fileText(run.program, lines[0]), expectedText(run.program, numberedLine(1)));
	EXPECT_EQ(fileText(run.program, lines[1]), expectedText(run.program, numberedLine(2)));
	if (isDownload(run.program)) {
		EXPECT_NE(logger.screen.find("(" + std::to_string(sent.size()) +
		    " bytes that came during the start kept)\n"), std::string::npos) << logger.screen;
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
    {"RecordsReachTheDiskWithinASecond", recordsReachTheDiskWithinASecond, false},
    {"UnpluggedInTheMiddleOfALine", unpluggedInTheMiddleOfALine, false},
    {"RestartedWithTheRestOfATornLineWaiting", restartedWithTheRestOfATornLineWaiting, false},
    {"LogDeleted", logChangedUnderTheLogger<LogChange::deleted>, false},
    {"LogRewrittenByAnEditor", logChangedUnderTheLogger<LogChange::rewrittenByAnEditor>, false},
    {"LogEmptied", logChangedUnderTheLogger<LogChange::emptied>, false},
    {"NoteAppendedToTheLog", logChangedUnderTheLogger<LogChange::noteAppended>, false},
    {"NoteWithoutLineFeedAppended", logChangedUnderTheLogger<LogChange::noteWithoutLineFeed>, false},
    {"LogMovedAway", logChangedUnderTheLogger<LogChange::movedAway>, false},
    {"RestartWithoutAppendKeepsTheEarlierLog", restartWithoutAppendKeepsTheEarlierLog, false},
    {"DiskFullAfterAnOperatorsNote", diskFullAfterAnOperatorsNote, false},
    {"AppendToAWriteOnlyFile", appendToAWriteOnlyFile, false},
    {"PortLeftClaimedByAKilledRun", portLeftClaimedByAKilledRun, false},
    {"OverlongLineWithABlankStart", overlongLineWithABlankStart, false},
    {"ClockSteppedDuringTheRun", clockSteppedDuringTheRun, false, true},
    {"CounterValueWithALineFeed", counterValueWithALineFeed, false, true},
    {"BackupNumberTooLarge", backupNumberTooLarge, false},
    {"BackupInAFolderThatCannotBeListed", backupInAFolderThatCannotBeListed, false},
    {"SymlinkedLog", symlinkedLog, false},
    {"FolderRefusesTheBackup", folderRefusesTheBackup, false},
    {"AppendToATornWriteOnlyFile", appendToATornWriteOnlyFile, false},
    {"CounterValueWithAComma", counterValueWithAComma, false, true},
    {"CounterValueCutAtACharacter", counterValueCutAtACharacter, false, true},
    {"NoticeOnceOnATerminal", noticeOnceOnATerminal, false},
    {"StampCannotBeMade", stampCannotBeMade, false, true},
    {"LogSavedInPlaceByAnEditor", logRewrittenInPlace<false>, false},
    {"LogTruncatedAndWrittenLonger", logRewrittenInPlace<true>, false},
    {"LogFolderRemoved", logFolderRemoved, false},
    {"LogFolderMoved", logFolderMoved, false},
    {"AnotherLoggerTakesTheName", anotherLoggerTakesTheName, false},
    {"FifoWhoseReaderLeft", fifoWhoseReaderLeft, false},
    {"SyncFailsWithAnIoError", syncFailsWithAnIoError, false},
    {"SlowSyncHoldsUpNoStamp", slowSyncHoldsUpNoStamp, false, true},
    {"StoppedWhileLinesCame", stoppedWhileLinesCame, false, true},
    {"LogMovedDuringASlowSync", logMovedDuringASlowSync, false, true},
    {"StandardErrorNotRead", standardErrorNotRead, false},
    {"FirstLineCutByTheStart", firstLineCutByTheStart, false, true},
    {"LinesDuringTheStartKept", linesDuringTheStartKept, false},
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
			if ((!mishap.downloadOnly || isDownload(*program)) &&
			    (!mishap.feedwatchOnly || !isDownload(*program)))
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
