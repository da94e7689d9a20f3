/*
 * Serial port set-up shared by the loggers: the port name, the speed
 * tables, opening the device and putting the line into raw mode.
 *
 * Every function that can fail writes its fixed message to standard error,
 * then the port's name and the reason, and ends the process with exit
 * status 1 (see failures.h).
 */
#ifndef SERIAL_SERIAL_PORT_H
#define SERIAL_SERIAL_PORT_H

#include <span>
#include <termios.h>

/* One entry of a program's speed table: the number given with -b, the
 * POSIX speed constant and the text shown in the port line. */
struct LineSpeed {
	int baud;
	speed_t speed;
	const char *text;
};

/*
 * The entry of table whose number is baud, or fallback when the table does
 * not list it.  The text is always the table's, never the number typed.
 */
LineSpeed findSpeed(std::span<const LineSpeed> table, int baud,
                    LineSpeed fallback);

/*
 * Returns a copy of text to be used as the port name and releases
 * earlierCopy (nullptr when there is none).
 * No memory: "Cannot allocate memory for port name.\n".
 */
char *copyPortName(char *earlierCopy, const char *text);

/*
 * Opens the port read-only and blocking, never as controlling terminal,
 * and claims it for this process alone: an exclusive flock on the
 * descriptor (which also holds against root) and TIOCEXCL, so that a second
 * logger or terminal program on the same line is refused instead of taking
 * part of the bytes.  Returns the descriptor.
 * Cannot open or claim: "Cannot open port.\n".
 */
int openSerialPort(const char *name);

/*
 * Sets the line on descriptor fd (the port name) to raw mode with speed
 * for input and output and byteSize data bits (see makeraw).  The change
 * takes effect at once, without draining or flushing.  VMIN, VTIME and the
 * other control characters keep the values found on the device.
 * Failures: "Can't get terminal attributes.\n", "Can't set input baud
 * rate.\n", "Can't set output baud rate.\n", "Can't set port attributes.\n".
 * A device may take part of the settings and keep its own for the rest
 * (a pseudo-terminal always keeps 8 data bits); the settings are read back,
 * and one that the device kept is a failure too, its second line naming
 * the setting.
 */
void initSerialPort(int fd, const char *name, speed_t speed, int byteSize);

/*
 * Raw mode in place: no break or parity marking, no eighth-bit stripping,
 * no CR/NL translation, no software flow control, no output processing, no
 * echo, line editing or signal characters, no parity.  The size field is
 * CS7 for byteSize 7, CS8 for 8, and left empty (CS5) for any other value.
 * Every other bit keeps its value.
 */
void makeraw(termios *attributes, int byteSize);

/*
 * Gives up the claim on the line (TIOCNXCL), so that the next program can
 * open it, and closes the descriptor.
 */
void closeSerialPort(int fd);

#endif
