/*
 * Serial port set-up shared by the loggers: the speed tables, opening and
 * claiming the device, putting the line into raw mode, and opening it
 * again when it comes back after it was unplugged.
 *
 * Every function that ends the process on failure writes its fixed message
 * to standard error, then the port's name and the reason, and exits with
 * status 1 (see failures.h).  A claimed port is given up on every exit
 * (an atexit handler), so a failed start leaves the line as free as it
 * found it.
 */
#ifndef SERIAL_SERIAL_PORT_H
#define SERIAL_SERIAL_PORT_H

#include "serial/port_holders.h"

#include <cstddef>
#include <iterator>
#include <span>
#include <sys/types.h>
#include <termios.h>

/* One entry of a program's speed table: the number given with -b, the
 * POSIX speed constant and the text shown in the port line. */
struct LineSpeed {
	int baud;
	speed_t speed;
	const char *text;
};

/* The speeds the loggers' lines run at, slowest first.  Each logger takes
 * those up to its instrument's fastest. */
inline constexpr LineSpeed lineSpeeds[] = {
	{300, B300, "300"},
	{1200, B1200, "1200"},
	{2400, B2400, "2400"},
	{4800, B4800, "4800"},
	{9600, B9600, "9600"},
	{19200, B19200, "19200"},
	{38400, B38400, "38400"},
};

/* The entry of lineSpeeds for baud, which it lists. */
constexpr LineSpeed lineSpeed(int baud)
{
	for (const LineSpeed &entry : lineSpeeds)
		if (entry.baud == baud)
			return entry;
	return {};
}

/* The entries of lineSpeeds up to baud, which it lists. */
constexpr std::span<const LineSpeed> speedsUpTo(int baud)
{
	std::size_t count = 0;
	while (count < std::size(lineSpeeds) && lineSpeeds[count].baud <= baud)
		count++;
	return std::span<const LineSpeed>(lineSpeeds).first(count);
}

/*
 * The entry of table whose number is baud, or fallback when the table does
 * not list it (*listed tells which).  The text is always the table's,
 * never the number typed.
 */
LineSpeed findSpeed(std::span<const LineSpeed> table, int baud,
                    LineSpeed fallback, bool *listed);

/* The port of a run. */
struct SerialPort {
	int fd;                // -1 while the device is gone
	const char *name;      // as given: the device is opened again under it
	speed_t speed;         // the settings, to set the device up again
	int byteSize;
	bool watched;          // a device: watched for other holders and for going
	dev_t device;          // the device's number
	PortHolder others[maxPortHolders];  // other holders already reported
	int otherCount;
	int opensWatch;        // inotify: opens of the device by others, or -1
	long staleBytes;       // what waited in the port when it was set up: dropped
	bool staleTorn;        // the last of them ended inside a line
};

/* A port that is only a readable descriptor (a pipe, a socket): no claim,
 * no holders, never opened again. */
SerialPort descriptorPort(int fd);

/*
 * Opens the port name read-only, never as controlling terminal, and
 * without waiting for a carrier (O_NONBLOCK, cleared again once the line
 * is set up, so that reads block), and claims it for this process: a port
 * that another process holds open already is refused, naming it ("in use
 * by PID 812 (cat)"); then an exclusive flock on the descriptor and
 * TIOCEXCL, so that no other process but root's can open it while the
 * run lasts (root's is reported while logging: see reportNewHolders).
 * A line in exclusive mode that no process holds (a run killed by SIGKILL
 * leaves a pseudo-terminal so) is refused with that said, and how to
 * free it.
 * Cannot open or claim: "Cannot open port.\n".
 */
void openSerialPort(SerialPort *port, const char *name);

/*
 * Sets the line to raw mode with speed for input and output and byteSize
 * data bits (7 or 8; CS5 for any other value), the modem lines ignored
 * (CLOCAL) and the receiver on (CREAD).  The change takes effect at once,
 * and at the same instant what waits in the port from before is read and
 * dropped (discardWaitingInput, into staleBytes and staleTorn), so that
 * every byte that comes after the set-up is kept, however long the rest of
 * the start takes.  VMIN, VTIME and the other control characters keep the values
 * found on the device.
 * Failures: "Can't get terminal attributes.\n", "Can't set input baud
 * rate.\n", "Can't set output baud rate.\n", "Can't set port attributes.\n".
 * A device may take part of the settings and keep its own for the rest;
 * the settings are read back, and one that the device kept is a failure
 * too, its second line naming the setting.  A pseudo-terminal, which has
 * no line to set (it keeps 8 data bits and no parity whatever it is
 * asked), is the exception: what it kept is said on standard error, and
 * the run goes on.
 */
void initSerialPort(SerialPort *port, speed_t speed, int byteSize);

/*
 * Reads and drops what waits in the port already: bytes that the device
 * sent before this run (the rest of a line torn when an earlier run was
 * stopped, lines sent between two runs) belong to no run, and would get
 * this run's stamps.  Returns how many bytes were dropped; lineTorn tells
 * whether the last of them ended inside a line, whose rest the caller
 * drops too (RecordBuffer's skippingLine).
 */
long discardWaitingInput(SerialPort *port, bool *lineTorn);

/*
 * Whether bytes come within characters character times of now (at the
 * port's speed and byte size, a start and a stop bit each): bytes that
 * come so soon after the set-up may be the rest of a line begun before it.
 * A stop signal cuts the wait short.
 */
bool bytesComeAtOnce(const SerialPort *port, int characters);

/* How many bytes wait in the port to be read. */
long bytesWaiting(const SerialPort *port);

/*
 * Says once on standard error each process that has opened the port since
 * the last check, "PORT: opened by PID 812 (cat) too, which takes part of
 * the lines"; the run goes on.  The check looks through every process's
 * descriptors, so it is made only when the device has been opened
 * (watchOpens); where that cannot be watched, every holderCheckSeconds.
 */
void reportNewHolders(SerialPort *port);

/*
 * Starts watching the device for opens (inotify's IN_OPEN on it), which
 * opensWatch then polls readable for; -1 where it cannot be watched.
 * Started by openSerialPort and reopenSerialPort once the port is theirs.
 */
void watchOpens(SerialPort *port);

/* Whether the device has been opened since the last call (drains the watch). */
bool openedSinceAsked(SerialPort *port);

/*
 * The device is gone (unplugged: the line hung up): gives it up and says
 * so on standard error, "PORT: gone; waiting for it to come back", or
 * when droppedBytes of an unfinished line went with it, "PORT: gone in the
 * middle of a line; its N bytes dropped; waiting for it to come back".
 */
void losePort(SerialPort *port, int droppedBytes);

/*
 * Opens the port again under its name, claims it and sets it up as before;
 * says so, "PORT: back", and returns true.  False, quietly, while it cannot.
 */
bool reopenSerialPort(SerialPort *port);

/*
 * Gives up the claim on the line (TIOCNXCL), so that the next program can
 * open it, and closes the descriptor.
 */
void closeSerialPort(SerialPort *port);

#endif
