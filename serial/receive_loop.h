/*
 * The loggers' receive loop: the port's bytes through the record buffer to
 * the program's handling of each line, with the screen kept flowing, the
 * port watched for other processes and for the device going away, and the
 * stop signals heard.
 */
#ifndef SERIAL_RECEIVE_LOOP_H
#define SERIAL_RECEIVE_LOOP_H

#include "serial/record_buffer.h"
#include "serial/serial_port.h"

struct OutputFile;
struct Screen;

/*
 * A read whose bytes may have waited in the port unread for a while, so
 * that the stamps taken for its lines may be late by up to seconds: the
 * process was stopped (SIGSTOP, Ctrl-Z, a suspend), the loop was held up
 * by its own work, or the read holds more than the line's speed can have
 * carried since the read before (a real serial port only: a
 * pseudo-terminal carries bytes at any rate).
 */
struct LateRead {
	double seconds;     // the most the stamps may be late
	const char *cause;  // "the logger was stopped", ...
};

/*
 * Told before the lines of each late read (late set), and once after the
 * last read of such a stretch (late nullptr): the reads that follow a
 * late one at once, their bytes waiting already, are late too.
 */
using LatenessHandler = void (*)(const LateRead *late, void *context);

constexpr double latenessSaidSeconds = 0.010;  // less is not said

/* What the receive loop watches for. */
struct ReceiveMode {
	bool watchEot;         // end at the EOT's line (download)
	bool stopAtEndOfFile;  // end at the first read that brings no bytes,
	                       // handing out the unfinished line as finishLine does
	LatenessHandler lateness;  // told of late reads, when not nullptr
};

/* Why the loop ended. */
enum class ReceiveEnd {
	transmission,  // the EOT's line has been handed out
	endOfFile,     // a read brought no bytes (with stopAtEndOfFile)
	stopped,       // a stop signal came (see stop_signals.h)
};

/*
 * A program's handling of one line; continued is true for the second and
 * later pieces of a line longer than maxLineLength.  context is passed
 * through.
 */
using LineHandler = void (*)(const char *line, bool continued, void *context);

/*
 * Reads from the port and hands every line to handle as soon as it is
 * complete, until mode's end or a stop signal.  Waits for the port in
 * poll(2), so that reads never block:
 * - While screen (if not nullptr) has text waiting for standard output,
 *   writes it as soon as standard output takes it again; so with standard
 *   error (errorsWaitingFd).
 * - The lines of one read go to the file at one write (writeOutputLines),
 *   and are shown on the screen once they are there.
 * - Late reads are told to mode.lateness (see LateRead).
 * - A watched port is checked for other processes that open it when it
 *   is opened (watchOpens), or every holderCheckSeconds where that cannot
 *   be watched (reportNewHolders).
 * - When a watched port hangs up (the device was unplugged), it is given
 *   up (losePort) and opened again under its name, tried twice a second,
 *   as soon as the device is back (reopenSerialPort).  The line begun when
 *   it went is dropped, and said: the rest of it is lost, and what the
 *   device sends once it is back begins another line.
 * - The output file (if not nullptr) is tended when it is due
 *   (tendOutputFile): its lines synced, its name checked.
 * - After a read that fails or brings no bytes the loop waits a tenth of a
 *   second before reading again, so a line in that state costs no CPU.
 */
ReceiveEnd receiveLines(SerialPort *port, RecordBuffer *buffer, ReceiveMode mode,
                        LineHandler handle, void *context, Screen *screen,
                        OutputFile *file = nullptr);

constexpr int holderCheckSeconds = 3;
constexpr int heartbeatMs = 1000;  // the longest wait: the end of a stop is known to it

/*
 * At the start of logging: says what the set-up dropped (what waited in
 * the port from before the run, initSerialPort), "(N bytes that waited in
 * the port dropped)", and drops the rest of the line it tore.  With
 * firstLineQuiet, the first line is taken only if the port was quiet for
 * two character times after the set-up; bytes that came sooner may be the
 * rest of a line begun before it, which is then dropped up to its end and
 * said, "(the line that was coming at the start dropped: it began before
 * it)".  Without, what came since the set-up is kept, and said, "(N bytes
 * that came during the start kept)".  Called right after initSerialPort
 * for the quiet test, then sayStart once the start is done.
 */
void watchStart(SerialPort *port, RecordBuffer *buffer, bool firstLineQuiet);
void sayStart(const SerialPort *port, const RecordBuffer *buffer, bool firstLineQuiet,
              Screen *screen);

/*
 * At a stop from outside: the line begun is not written, since only its
 * beginning came; said on screen, "(stopped in the middle of a line: its
 * N bytes not written)".
 */
void dropLineAtStop(RecordBuffer *buffer, Screen *screen);

#endif
