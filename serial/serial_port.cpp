#include "serial/serial_port.h"

#include "text/failures.h"
#include "text/printable_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <err.h>
#include <fcntl.h>
#include <ctime>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

// What a failed step of the line's set-up gives: the fixed message and
// the reason, a system error text or the setting the device kept.
struct SetUpFailure {
	const char *message;
	char reason[96];
	bool kept;  // the device took the call but kept a setting of its own
};

static bool setUpLine(int fd, speed_t speed, int byteSize,
                      SetUpFailure *failure);
static bool systemFailure(SetUpFailure *failure, const char *message);
static bool keptSetting(const termios &taken, const termios &asked,
                        char *reason, std::size_t size);
static int dataBits(tcflag_t cflag);
static bool isPseudoTerminal(int fd);
static bool claim(int fd);
static void failInUse(const char *name, dev_t device, const char *reason);
static void releaseClaimAtExit();

// The descriptor claimed with TIOCEXCL, which the claim outlives on some
// devices (a pseudo-terminal keeps it after the last close): given up on
// every exit.
static int claimedFd = -1;

LineSpeed findSpeed(std::span<const LineSpeed> table, int baud,
                    LineSpeed fallback, bool *listed)
{
	for (const LineSpeed &entry : table) {
		if (entry.baud == baud) {
			*listed = true;
			return entry;
		}
	}
	*listed = false;
	return fallback;
}

SerialPort descriptorPort(int fd)
{
	SerialPort port = {};
	port.fd = fd;
	port.name = "";
	port.opensWatch = -1;
	return port;
}

void openSerialPort(SerialPort *port, const char *name)
{
	*port = {};
	port->name = name;
	port->opensWatch = -1;
	port->fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
	if (port->fd < 0) {
		int error = errno;
		struct stat st;
		// A line in exclusive mode that no process holds: the run that
		// claimed it was killed, and a pseudo-terminal keeps the claim
		// while its far end stays.
		if (error == EBUSY && stat(name, &st) == 0 && S_ISCHR(st.st_mode))
			failInUse(name, st.st_rdev, "busy, but no process holds it: an "
			    "earlier run was killed and left it claimed; unplug it and plug "
			    "it back (for a pseudo-terminal, restart the program at its far "
			    "end), or run the logger once as root to give the claim up");
		failWith(name, std::strerror(error), "Cannot open port.\n");
	}
	struct stat st;
	if (fstat(port->fd, &st) < 0)
		failWith(name, std::strerror(errno), "Cannot open port.\n");
	// Not a terminal (a regular file, /dev/null): initSerialPort says so in
	// its own words.
	if (!S_ISCHR(st.st_mode) || !isatty(port->fd))
		return;
	port->watched = true;
	port->device = st.st_rdev;
	failInUse(name, port->device, nullptr);
	if (flock(port->fd, LOCK_EX | LOCK_NB) < 0)
		failWith(name, errno == EWOULDBLOCK ? "in use by another program" :
		    std::strerror(errno), "Cannot open port.\n");
	if (!claim(port->fd) && errno != ENOTTY)
		failWith(name, std::strerror(errno), "Cannot open port.\n");
	watchOpens(port);
}

void initSerialPort(SerialPort *port, speed_t speed, int byteSize)
{
	port->speed = speed;
	port->byteSize = byteSize;
	SetUpFailure failure;
	if (!setUpLine(port->fd, speed, byteSize, &failure)) {
		if (!failure.kept || !isPseudoTerminal(port->fd))
			failWith(port->name, failure.reason, "%s", failure.message);
		warnx("%s: a pseudo-terminal, which %s; going on", printable(port->name).c_str(),
		    failure.reason + std::strlen("the device "));
	}
	port->staleBytes = discardWaitingInput(port, &port->staleTorn);
	int flags = fcntl(port->fd, F_GETFL);
	if (flags < 0 || fcntl(port->fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
		failWith(port->name, std::strerror(errno), "Cannot open port.\n");
}

/*
 * Raw mode in place: no break or parity marking, no eighth-bit stripping,
 * no CR/NL translation, no software flow control, no output processing, no
 * echo, line editing or signal characters, no parity.  The size field is
 * CS7 for byteSize 7, CS8 for 8, and left empty (CS5) for any other value.
 * Every other bit keeps its value.
 */
static void makeraw(termios *attributes, int byteSize)
{
	attributes->c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK |
	    ISTRIP | INLCR | IGNCR | ICRNL | IXON);
	attributes->c_oflag &= ~static_cast<tcflag_t>(OPOST);
	attributes->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON |
	    ISIG | IEXTEN);
	attributes->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
	switch (byteSize) {
	case 5:
		attributes->c_cflag |= CS5;
		break;
	case 6:
		attributes->c_cflag |= CS6;
		break;
	case 7:
		attributes->c_cflag |= CS7;
		break;
	case 8:
		attributes->c_cflag |= CS8;
		break;
	}
}

long discardWaitingInput(SerialPort *port, bool *lineTorn)
{
	*lineTorn = false;
	int flags = fcntl(port->fd, F_GETFL);
	if (flags < 0 || fcntl(port->fd, F_SETFL, flags | O_NONBLOCK) < 0)
		return 0;
	long discarded = 0;
	char bytes[4096];
	ssize_t n;
	while ((n = read(port->fd, bytes, sizeof bytes)) > 0) {
		discarded += n;
		*lineTorn = bytes[n - 1] != '\n';
	}
	fcntl(port->fd, F_SETFL, flags);
	return discarded;
}

bool bytesComeAtOnce(const SerialPort *port, int characters)
{
	static constexpr struct { speed_t speed; int baud; } speeds[] = {
	    {B300, 300}, {B1200, 1200}, {B2400, 2400}, {B4800, 4800},
	    {B9600, 9600}, {B19200, 19200}, {B38400, 38400}};
	int baud = 9600;
	for (const auto &entry : speeds)
		if (entry.speed == port->speed)
			baud = entry.baud;
	long us = (characters * (port->byteSize + 2) * 1000000L + baud - 1) / baud;
	// A sleep, then a look: a wait on the port would look like the
	// logger's reading from outside, before it reads.
	timespec pause = {us / 1000000, us % 1000000 * 1000};
	nanosleep(&pause, nullptr);  // a stop signal cuts it short
	return bytesWaiting(port) > 0;
}

long bytesWaiting(const SerialPort *port)
{
	int waiting = 0;
	return ioctl(port->fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

void watchOpens(SerialPort *port)
{
	if (port->opensWatch >= 0)
		close(port->opensWatch);
	port->opensWatch = -1;
	if (!port->watched)
		return;
	int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (fd < 0)
		return;
	if (inotify_add_watch(fd, port->name, IN_OPEN) < 0) {
		close(fd);
		return;
	}
	port->opensWatch = fd;
}

bool openedSinceAsked(SerialPort *port)
{
	if (port->opensWatch < 0)
		return false;
	alignas(inotify_event) char events[4096];
	bool opened = false;
	while (read(port->opensWatch, events, sizeof events) > 0)
		opened = true;
	return opened;
}

void reportNewHolders(SerialPort *port)
{
	PortHolder now[maxPortHolders];
	int count = findPortHolders(port->device, now, maxPortHolders);
	for (int i = 0; i < count; i++) {
		bool known = false;
		for (int j = 0; j < port->otherCount && !known; j++)
			known = port->others[j].pid == now[i].pid;
		if (!known)
			warnx("%s: opened by PID %d (%s) too, which takes part of the lines",
			    printable(port->name).c_str(), static_cast<int>(now[i].pid),
			    printable(now[i].command).c_str());
	}
	// One that closes the port and opens it again is told again.
	std::memcpy(port->others, now, sizeof now);
	port->otherCount = count;
}

void losePort(SerialPort *port, int droppedBytes)
{
	closeSerialPort(port);
	if (droppedBytes > 0)
		warnx("%s: gone in the middle of a line; its %d bytes dropped; "
		    "waiting for it to come back", printable(port->name).c_str(), droppedBytes);
	else
		warnx("%s: gone; waiting for it to come back", printable(port->name).c_str());
}

bool reopenSerialPort(SerialPort *port)
{
	int fd = open(port->name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct stat st;
	SetUpFailure failure;
	int flags;
	if (fstat(fd, &st) < 0 || !S_ISCHR(st.st_mode) ||
	    flock(fd, LOCK_EX | LOCK_NB) < 0 || !claim(fd) ||
	    (!setUpLine(fd, port->speed, port->byteSize, &failure) &&
	    !(failure.kept && isPseudoTerminal(fd))) ||
	    (flags = fcntl(fd, F_GETFL)) < 0 ||
	    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
		ioctl(fd, TIOCNXCL);
		close(fd);
		if (claimedFd == fd)
			claimedFd = -1;
		return false;
	}
	port->fd = fd;
	port->device = st.st_rdev;
	port->otherCount = 0;
	watchOpens(port);
	warnx("%s: back", printable(port->name).c_str());
	return true;
}

void closeSerialPort(SerialPort *port)
{
	if (port->fd < 0)
		return;
	ioctl(port->fd, TIOCNXCL);  // nothing to give up on a hung-up line or a pipe
	close(port->fd);  // read only: nothing can be lost
	if (port->opensWatch >= 0)
		close(port->opensWatch);
	port->opensWatch = -1;
	if (claimedFd == port->fd)
		claimedFd = -1;
	port->fd = -1;
}

// Each step's result is tested; a device that took the call is read back,
// since tcsetattr succeeds when the device takes any one of the settings.
static bool setUpLine(int fd, speed_t speed, int byteSize,
                      SetUpFailure *failure)
{
	termios attributes, taken;

	failure->kept = false;
	if (tcgetattr(fd, &attributes) < 0)
		return systemFailure(failure, "Can't get terminal attributes.\n");
	if (cfsetispeed(&attributes, speed) < 0)
		return systemFailure(failure, "Can't set input baud rate.\n");
	if (cfsetospeed(&attributes, speed) < 0)
		return systemFailure(failure, "Can't set output baud rate.\n");
	makeraw(&attributes, byteSize);
	// A line without carrier detect (three wires) must not hold up reads,
	// and the receiver must be on.
	attributes.c_cflag |= CLOCAL | CREAD;
	// glibc's tcsetattr reads the settings back itself and fails with
	// EINVAL when the size or parity was kept: that is a kept setting too.
	int set = tcsetattr(fd, TCSANOW, &attributes);
	int error = errno;
	if ((set < 0 && error != EINVAL) || tcgetattr(fd, &taken) < 0)
		return systemFailure(failure, "Can't set port attributes.\n");
	bool kept = keptSetting(taken, attributes, failure->reason,
	    sizeof failure->reason);
	if (set < 0 && !kept) {
		errno = error;
		return systemFailure(failure, "Can't set port attributes.\n");
	}
	if (kept) {
		failure->message = "Can't set port attributes.\n";
		failure->kept = true;
		return false;
	}
	return true;
}

static bool systemFailure(SetUpFailure *failure, const char *message)
{
	failure->message = message;
	std::snprintf(failure->reason, sizeof failure->reason, "%s",
	    std::strerror(errno));
	return false;
}

// The first setting of asked that the device did not take, as "the device
// keeps 8 data bits, 7 asked"; false when it took them all.
static bool keptSetting(const termios &taken, const termios &asked,
                        char *reason, std::size_t size)
{
	constexpr tcflag_t rawInput = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
	    IGNCR | ICRNL | IXON;
	constexpr tcflag_t rawLocal = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

	if (cfgetispeed(&taken) != cfgetispeed(&asked))
		std::snprintf(reason, size, "the device keeps its input baud rate");
	else if (cfgetospeed(&taken) != cfgetospeed(&asked))
		std::snprintf(reason, size, "the device keeps its output baud rate");
	else if ((taken.c_cflag & CSIZE) != (asked.c_cflag & CSIZE))
		std::snprintf(reason, size, "the device keeps %d data bits, %d asked",
		    dataBits(taken.c_cflag), dataBits(asked.c_cflag));
	else if (taken.c_cflag & PARENB)
		std::snprintf(reason, size, "the device keeps parity on");
	else if ((taken.c_iflag & rawInput) || (taken.c_oflag & OPOST) ||
	    (taken.c_lflag & rawLocal))
		std::snprintf(reason, size, "the device refuses raw mode");
	else
		return false;
	return true;
}

static int dataBits(tcflag_t cflag)
{
	switch (cflag & CSIZE) {
	case CS5:
		return 5;
	case CS6:
		return 6;
	case CS7:
		return 7;
	default:
		return 8;
	}
}

static bool isPseudoTerminal(int fd)
{
	struct statfs fs;
	return fstatfs(fd, &fs) == 0 && fs.f_type == DEVPTS_SUPER_MAGIC;
}

// TIOCEXCL, remembered so that every exit gives it up.
static bool claim(int fd)
{
	if (ioctl(fd, TIOCEXCL) < 0)
		return false;
	static bool registered = false;
	if (!registered)
		registered = std::atexit(releaseClaimAtExit) == 0;
	claimedFd = fd;
	return true;
}

// Fails with "Cannot open port." and the first process found that holds
// the device open; returns when there is none and reason is nullptr.
static void failInUse(const char *name, dev_t device, const char *reason)
{
	PortHolder holder;
	if (findPortHolders(device, &holder, 1) == 1) {
		char inUse[64];
		std::snprintf(inUse, sizeof inUse, "in use by PID %d (%s)",
		    static_cast<int>(holder.pid), holder.command);
		failWith(name, inUse, "Cannot open port.\n");
	}
	if (reason != nullptr)
		failWith(name, reason, "Cannot open port.\n");
}

static void releaseClaimAtExit()
{
	if (claimedFd >= 0)
		ioctl(claimedFd, TIOCNXCL);
}
