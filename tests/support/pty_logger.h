// Runs a logger program on the slave side of a fresh pseudo-terminal, with
// the test playing the instrument on the master side.
#ifndef TESTS_PTY_LOGGER_H
#define TESTS_PTY_LOGGER_H

#include "process_cpu.h"
#include "scratch_dir.h"

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

// Generous, for a loaded machine and the sanitizer build.
constexpr int deadlineMs = 30000;

struct PtyLogger {
	int master = -1;       // the instrument's side, non-blocking
	std::string device;    // path of the slave side
	std::string port;      // the name the program is given: device, or a link to it
	pid_t pid = -1;        // the program, until it has been reaped
	int out = -1;          // its standard output (unless redirected)
	int err = -1;          // its standard error
	std::string screen;    // standard output so far
	std::string errors;    // standard error so far
	int status = -1;       // exit status, or 128 + signal number, once reaped

	PtyLogger();           // opens the pseudo-terminal
	~PtyLogger();          // kills and reaps the program, closes everything
	PtyLogger(const PtyLogger &) = delete;
	PtyLogger &operator=(const PtyLogger &) = delete;
};

// A new pseudo-terminal: its master side, non-blocking, and the path of
// its slave side in device.  A failure ends the process.
int openPtyMaster(std::string &device);

struct LoggerStart {
	std::string program;
	std::vector<std::string> args;  // after the program name
	std::vector<std::string> environment;  // NAME=value, replacing or adding
	std::string stdoutPath;         // standard output goes there, when not empty
	uid_t user = 0;                 // the user it runs as, when not root (0)
	long fileSizeLimit = -1;        // RLIMIT_FSIZE in bytes, when not -1
};

// The unprivileged user a second run takes (nobody).
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

// Gives the port to otherUser, so that a run as that user can open it.
void lendPortToOtherUser(const PtyLogger &logger);

// A copy of the program in dir, which is opened to every user: the
// checkout may lie where otherUser cannot go (root's home is 0700).
std::string copyForOtherUser(const std::string &program, const ScratchDir &dir);

// Whether otherUser may use path as mode asks (access(2)'s R_OK, W_OK,
// X_OK): not when a folder on the way to it (TMPDIR's, say) is closed to
// other users, nor execute it on a file system mounted noexec.
bool otherUserMay(const std::string &path, int mode);

// Names the port by a link to the device (as /dev/serial/by-id names an
// adapter), which the program is then given.
void linkPort(PtyLogger &logger, const std::string &link);

// The adapter unplugged: the link goes, the line hangs up.
void unplug(PtyLogger &logger);

// Plugged back in: a new device under the same link.
void plugBack(PtyLogger &logger);

// Standard descriptors other than the test's pipes.
struct Descriptors {
	int stdoutFd = -1;              // standard output, when not -1
	std::vector<int> closed;        // descriptors 0-2 that the program starts without
	int stderrFd = -1;              // standard error, when not -1 (not the test's pipe)
};

// Whether the test runs under qemu-user (a cross-built suite): the
// programs it starts then run under it too.
bool underEmulator();

// Starts the program in a session of its own (so it has no controlling
// terminal), standard input from /dev/null.
void startLogger(PtyLogger &logger, const LoggerStart &start,
                 const Descriptors &descriptors = {});

// The environment that preloads library into a program, sanitized or not.
std::vector<std::string> preloadEnvironment(const std::string &library);

// What the program handed to tcsetattr, when started with
// termiosSpyEnvironment: flag words as written, one record per call.
struct RequestedSettings {
	tcflag_t iflag, oflag, cflag, lflag;
};
std::vector<std::string> termiosSpyEnvironment(const std::string &logPath);

// The environment of a program started with file_spy (see there): its
// writes and syncs logged in syncLog.
std::vector<std::string> fileSpyEnvironment(const std::string &syncLog);

// The environment of a program whose calendar clock runs shifted by the
// seconds written in the file shiftFile, read at each reading of the clock
// (clock_shift.cpp).
std::vector<std::string> clockShiftEnvironment(const std::string &shiftFile);

// One line of the sync log: the call ("write", "fdatasync", "fsync"), the
// monotonic milliseconds, the file's size after it (-1 for a folder).
struct SpiedCall {
	std::string call;
	long long ms;
	long long size;
};
std::vector<SpiedCall> spiedCalls(const std::string &syncLog);
std::vector<RequestedSettings> requestedSettings(const std::string &logPath);

// Waits until the screen (or standard error) holds text, collecting output
// meanwhile.  False at the deadline or when the program ended without it.
bool waitForScreen(PtyLogger &logger, const std::string &text);
bool waitForErrors(PtyLogger &logger, const std::string &text);

// Standard error without feedwatch's notes that stamps may be late
// ("records 4 to 9 may be stamped up to 0.012 s late: the logger was held
// up"), which a loaded machine gives whenever it keeps the logger from its
// port for 10 ms: what a test compares whole, unless lateness is what it
// is about.
std::string withoutLatenessNotes(const std::string &errors);

// Writes bytes to the master side, collecting output meanwhile.
void sendBytes(PtyLogger &logger, const std::string &bytes);

// For a failure message: whether the program still runs or how it ended,
// and all it printed.
std::string whatItDid(PtyLogger &logger);

// Waits for the program to end and returns its status (-1 at the deadline).
int waitForExit(PtyLogger &logger);

// True while the program has not ended.
bool running(PtyLogger &logger);

// Sends SIGTERM and returns the status.
int terminate(PtyLogger &logger);

// Waits until the program, holding the port, is blocked waiting for it
// (in read(), or in poll() while its screen has text waiting); false at
// the deadline.  Under qemu-user, which shows the host's system calls,
// asleep in one and holding the port.
bool waitUntilReading(PtyLogger &logger);

// Waits until the program, having let go of the port, is waiting for the
// device to come back; false at the deadline.
bool waitUntilWaitingForDevice(PtyLogger &logger);

// Whether another open of the port than the program's would be refused
// to a user other than root (TIOCEXCL is still set on the line).
bool portExclusive(const PtyLogger &logger);
// Why the claim on a port cannot be read with TIOCGEXCL here (qemu-user
// does not pass it on; portExclusive then tries an open), or nullptr.
const char *portClaimUnseen();

// Collects whatever output is ready, waiting at most ms milliseconds.
void collectOutput(PtyLogger &logger, int ms);

// The slave side's settings, as the program left them.
termios portSettings(const PtyLogger &logger);

// CPU seconds (user and system) the running program has used.
double cpuSeconds(const PtyLogger &logger);

std::string readFile(const std::string &path);

#endif
