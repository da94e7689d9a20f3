#include "serial_port.h"

#include "failures.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

static void checkSettings(const char *name, const termios &taken,
                          const termios &asked);
static int dataBits(tcflag_t cflag);

LineSpeed findSpeed(std::span<const LineSpeed> table, int baud,
                    LineSpeed fallback)
{
	for (const LineSpeed &entry : table)
		if (entry.baud == baud)
			return entry;
	return fallback;
}

char *copyPortName(char *earlierCopy, const char *text)
{
	std::free(earlierCopy);
	char *copy = strdup(text);
	if (copy == nullptr)
		fail("Cannot allocate memory for port name.\n");
	return copy;
}

int openSerialPort(const char *name)
{
	int fd = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		failWith(name, std::strerror(errno), "Cannot open port.\n");
	if (flock(fd, LOCK_EX | LOCK_NB) < 0)
		failWith(name, errno == EWOULDBLOCK ? "in use by another program" :
		    std::strerror(errno), "Cannot open port.\n");
	// Not a terminal: initSerialPort says so in its own words.
	if (ioctl(fd, TIOCEXCL) < 0 && errno != ENOTTY)
		failWith(name, std::strerror(errno), "Cannot open port.\n");
	return fd;
}

void initSerialPort(int fd, const char *name, speed_t speed, int byteSize)
{
	termios attributes;

	if (tcgetattr(fd, &attributes) < 0)
		failWith(name, std::strerror(errno), "Can't get terminal attributes.\n");
	if (cfsetispeed(&attributes, speed) < 0)
		failWith(name, std::strerror(errno), "Can't set input baud rate.\n");
	if (cfsetospeed(&attributes, speed) < 0)
		failWith(name, std::strerror(errno), "Can't set output baud rate.\n");
	makeraw(&attributes, byteSize);
	if (tcsetattr(fd, TCSANOW, &attributes) < 0)
		failWith(name, std::strerror(errno), "Can't set port attributes.\n");
	// tcsetattr succeeds when the device takes any one of the settings.
	termios taken;
	if (tcgetattr(fd, &taken) < 0)
		failWith(name, std::strerror(errno), "Can't set port attributes.\n");
	checkSettings(name, taken, attributes);
}

void makeraw(termios *attributes, int byteSize)
{
	attributes->c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK |
	    ISTRIP | INLCR | IGNCR | ICRNL | IXON);
	attributes->c_oflag &= ~static_cast<tcflag_t>(OPOST);
	attributes->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON |
	    ISIG | IEXTEN);
	attributes->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
	if (byteSize == 7)
		attributes->c_cflag |= CS7;
	else if (byteSize == 8)
		attributes->c_cflag |= CS8;
}

void closeSerialPort(int fd)
{
	ioctl(fd, TIOCNXCL);  // nothing to give up on a descriptor that is no terminal
	close(fd);  // read only: nothing can be lost
}

// Fails with "Can't set port attributes." and the first setting of asked
// that the device did not take.
static void checkSettings(const char *name, const termios &taken,
                          const termios &asked)
{
	constexpr tcflag_t rawInput = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
	    IGNCR | ICRNL | IXON;
	constexpr tcflag_t rawLocal = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
	char reason[96];

	if (cfgetispeed(&taken) != cfgetispeed(&asked))
		std::snprintf(reason, sizeof reason, "the device keeps its input baud rate");
	else if (cfgetospeed(&taken) != cfgetospeed(&asked))
		std::snprintf(reason, sizeof reason, "the device keeps its output baud rate");
	else if ((taken.c_cflag & CSIZE) != (asked.c_cflag & CSIZE))
		std::snprintf(reason, sizeof reason,
		    "the device keeps %d data bits, %d asked", dataBits(taken.c_cflag),
		    dataBits(asked.c_cflag));
	else if (taken.c_cflag & PARENB)
		std::snprintf(reason, sizeof reason, "the device keeps parity on");
	else if ((taken.c_iflag & rawInput) || (taken.c_oflag & OPOST) ||
	    (taken.c_lflag & rawLocal))
		std::snprintf(reason, sizeof reason, "the device refuses raw mode");
	else
		return;
	failWith(name, reason, "Can't set port attributes.\n");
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
