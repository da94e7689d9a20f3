/*
 * Cutting the byte stream from an instrument into cleaned text lines.
 *
 * Bytes are read into one fixed record buffer.  Every complete line (ended
 * by a line feed) is cut out and handed out in the order received, before
 * the next read.  A line handed out holds only bytes 0x20 to 0x7F: each
 * byte below 0x20 or from 0x80 up has become a blank, DEL passes unchanged.
 * A line longer than the buffer can hold is handed out in pieces of
 * maxLineLength characters, each handed out like a line and marked as the
 * continuation of the piece before it, so that nothing is lost however the
 * bytes were split into reads.
 *
 * When watching for the end of transmission (EOT, 0x04), the line that
 * holds the EOT is the last one.  When its line feed is held too (it came
 * in the same read), it is handed out whole, with a blank for the EOT.
 * Otherwise the EOT ends it: what stands before the EOT, and the blank for
 * the EOT, is handed out if it holds a letter or digit, and what follows
 * the EOT is dropped.  Bytes after that line are dropped.
 *
 * The buffer knows nothing of where its bytes come from beyond a readable
 * descriptor (a serial port, a pipe or a socket), nor of where its lines
 * go: the receive loop (receive_loop.h) joins it to the port and to the
 * program.
 */
#ifndef SERIAL_RECORD_BUFFER_H
#define SERIAL_RECORD_BUFFER_H

#include <array>

constexpr int recordSize = 1024;               // bytes of the record buffer
constexpr int maxLineLength = recordSize - 1;  // characters of a line handed out
constexpr char endOfTransmission = 0x04;

/* The caller's area for one line and its terminator. */
using LineArea = std::array<char, recordSize>;

/* One per run; starts cleared (RecordBuffer buffer = {}). */
struct RecordBuffer {
	char data[recordSize];  // bytes held, from the start of the area
	int fill;               // bytes held; below recordSize between reads
	int scanned;            // bytes at the start already examined and cleaned
	bool endSeen;           // an EOT has been met by a scan watching for it
	int endAt;              // where that EOT stands in data
	bool finished;          // the line that held the EOT is done: nothing more is cut
	bool pieceCut;          // the last line cut was a piece: its line goes on
	bool continued;         // the last line cut continues the piece before it
	int lastError;          // errno of the last read error reported, 0 after bytes came
	bool skippingLine;      // the bytes up to the next line feed are the rest
	                        // of a line torn before the run: dropped
	bool startCut;          // so because bytes came at once after the set-up
};

/*
 * One read from fd into the free tail of buffer.  Returns the number of
 * bytes added (0 at end of file or when the buffer is full) or -1 when the
 * read failed.  A failure other than EAGAIN is reported with perror("main"),
 * but the same error is not reported again until a read has brought bytes.
 */
int receiveBytes(int fd, RecordBuffer *buffer);

/*
 * Bytes read from the port ahead of the record buffer, so that one read
 * takes what waits (a pseudo-terminal or a USB adapter brings kilobytes at
 * once), and the buffer is fed from them as if by reads of its free tail:
 * the lines cut are the same as with reads of the buffer's size.
 */
struct ReadAhead {
	char data[16 * 1024];
	int start, end;  // the bytes not yet fed to the buffer
};

/*
 * When ahead is empty, one read from fd into it (a failure reported as
 * receiveBytes reports it, -1); then as many of its bytes as fit into
 * buffer's free tail go there.  Returns the number added to buffer (0 at
 * end of file).  *readSize is what the read brought, 0 when none was made.
 */
int receiveAhead(int fd, ReadAhead *ahead, RecordBuffer *buffer, int *readSize);

/*
 * Cuts the next line out of buffer into line (terminated) and returns 1,
 * or returns 0 when no complete line is held.  While skippingLine is set,
 * the bytes up to and including the next line feed are dropped first.
 * A full buffer without a line
 * feed gives a piece of maxLineLength characters; continued then tells
 * whether the line cut continues such a piece.  With watchEot, an EOT
 * byte sets endSeen; the EOT's line then ends the transmission (see above)
 * and sets finished, after which nothing more is handed out.
 */
int takeLine(RecordBuffer *buffer, LineArea &line, bool watchEot);

/*
 * Drops the unfinished line held (the device went away in the middle of
 * it) and returns how many bytes it had; the next byte begins a line.
 */
int dropUnfinishedLine(RecordBuffer *buffer);

/*
 * Ends the transmission: the unfinished line held (cleaned, any line feed
 * in it becoming a blank; after an EOT only up to the EOT's blank) goes
 * into line and the buffer is emptied.  Returns 1 when that line holds a
 * letter or digit, 0 otherwise.  Sets finished.
 */
int finishLine(RecordBuffer *buffer, LineArea &line);

/*
 * 1 when text holds at least one letter or digit of the POSIX locale
 * (A-Z, a-z, 0-9), that is when the line is a record; 0 otherwise.
 */
int isRecord(const char *text);

#endif
