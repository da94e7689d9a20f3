/*
 * The loggers' receive loop: the port's bytes through the record buffer to
 * the program's handling of each line, with the screen kept flowing, the
 * port watched for other processes and for the device going away, and the
 * stop signals heard.
 */
#ifndef SERIAL_RECEIVE_LOOP_H
#define SERIAL_RECEIVE_LOOP_H

#include "record_buffer.h"
#include "serial_port.h"

struct OutputFile;
struct Screen;

/* What the receive loop watches for. */
struct ReceiveMode {
	bool watchEot;         // end at the EOT's line (download)
	bool stopAtEndOfFile;  // end at the first read that brings no bytes,
	                       // handing out the unfinished line as finishLine does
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
 *   writes it as soon as standard output takes it again.
 * - A watched port is checked for other processes that open it every
 *   holderCheckSeconds (reportNewHolders).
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

/*
 * At the start of logging: drops what waits in the port from before the
 * run, with the rest of the line it tore (discardWaitingInput), and says
 * how much on screen, "(N bytes that waited in the port dropped)".
 */
void dropWaitingInput(SerialPort *port, RecordBuffer *buffer, Screen *screen);

/*
 * At a stop from outside: the line begun is not written, since only its
 * beginning came; said on screen, "(stopped in the middle of a line: its
 * N bytes not written)".
 */
void dropLineAtStop(RecordBuffer *buffer, Screen *screen);

#endif
