#include "serial_port.h"

#include "failures.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

LineSpeed findSpeed(std::span<const LineSpeed> table, int baud,
                    LineSpeed fallback)
{
	for (const LineSpeed &entry : table)
		if (entry.baud == baud)
			return entry;
	return fallback;
}

int decimalArgument(const char *text)
{
	long value = std::strtol(text, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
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
	int fd = open(name, O_RDONLY | O_NOCTTY);
	if (fd < 0)
		fail("Cannot open port.\n");
	if (flock(fd, LOCK_EX | LOCK_NB) < 0)
		fail("Cannot open port.\n");
	// Not a terminal: initSerialPort says so in its own words.
	if (ioctl(fd, TIOCEXCL) < 0 && errno != ENOTTY)
		fail("Cannot open port.\n");
	return fd;
}

void initSerialPort(int fd, speed_t speed, int byteSize)
{
	termios attributes;

	if (tcgetattr(fd, &attributes) < 0)
		fail("Can't get terminal attributes.\n");
	if (cfsetispeed(&attributes, speed) < 0)
		fail("Can't set input baud rate.\n");
	if (cfsetospeed(&attributes, speed) < 0)
		fail("Can't set output baud rate.\n");
	makeraw(&attributes, byteSize);
	if (tcsetattr(fd, TCSANOW, &attributes) < 0)
		fail("Can't set port attributes.\n");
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
