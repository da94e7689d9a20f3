/*
 * Cutting the byte stream from an instrument into cleaned text lines.
 *
 * Bytes are read into one fixed record buffer.  Every complete line (ended
 * by a line feed) is cut out and handed out in the order received, before
 * the next read.  A line handed out holds only bytes 0x20 to 0x7F: each
 * byte below 0x20 or from 0x80 up has become a blank, DEL passes unchanged.
 * A line longer than the buffer can hold is handed out in pieces of
 * maxLineLength characters, each handed out like a line, so that nothing
 * is lost however the bytes were split into reads.
 *
 * When watching for the end of transmission (EOT, 0x04), the line that
 * holds the EOT is the last one: it is handed out with a blank for the EOT
 * when its line feed is held too, or, when the EOT ended it instead, if it
 * holds a letter or digit.  Bytes after that line are dropped.
 *
 * Everything works on any readable descriptor: a serial port, a pipe or a
 * socket.
 */
#ifndef SERIAL_RECORD_BUFFER_H
#define SERIAL_RECORD_BUFFER_H

#include <array>

constexpr int recordSize = 1024;               // bytes of the record buffer
constexpr int maxLineLength = recordSize - 1;  // characters of a line handed out
constexpr char endOfTransmission = 0x04;

/* The caller's area for one line and its terminator. */
using LineArea = std::array<char, recordSize>;

struct RecordBuffer {
	char data[recordSize];  // bytes held, from the start of the area
	int fill;               // bytes held; below recordSize between reads
	int scanned;            // bytes at the start already examined and cleaned
	bool endSeen;           // an EOT has been met by a scan watching for it
	bool finished;          // the line that held the EOT is done: nothing more is cut
	int lastError;          // errno of the last read error reported, 0 after bytes came
};

/* A cleared record buffer, or nullptr when there is no memory. */
RecordBuffer *newRecordBuffer();

/*
 * One read from fd into the free tail of buffer.  Returns the number of
 * bytes added (0 at end of file or when the buffer is full) or -1 when the
 * read failed.  A failure other than EAGAIN is reported with perror("main"),
 * but the same error is not reported again until a read has brought bytes.
 */
int receiveBytes(int fd, RecordBuffer *buffer);

/*
 * Cuts the next line out of buffer into line (terminated) and returns 1,
 * or returns 0 when no complete line is held.  A full buffer without a line
 * feed gives a piece of maxLineLength characters.  With watchEot, an EOT
 * byte sets endSeen; the EOT's line then ends the transmission (see above)
 * and sets finished, after which nothing more is handed out.
 */
int takeLine(RecordBuffer *buffer, LineArea &line, bool watchEot);

/*
 * Ends the transmission: the unfinished line held (cleaned, any line feed
 * in it becoming a blank) goes into line and the buffer is emptied.  Returns
 * 1 when that line holds a letter or digit, 0 otherwise.  Sets finished.
 */
int finishLine(RecordBuffer *buffer, LineArea &line);

/*
 * 1 when text holds at least one letter or digit of the POSIX locale
 * (A-Z, a-z, 0-9), that is when the line is a record; 0 otherwise.
 */
int emptyRecord(const char *text);

/* What the receive loop watches for. */
struct ReceiveMode {
	bool watchEot;         // end at the EOT's line (download)
	bool stopAtEndOfFile;  // end at the first read that brings no bytes,
	                       // handing out the unfinished line as finishLine does
};

/* A program's handling of one line; context is passed through. */
using LineHandler = void (*)(const char *line, void *context);

/*
 * The receive loop: reads from fd and hands every line to handle as soon as
 * it is complete.  After a read that fails or brings no bytes it waits a
 * tenth of a second before reading again, so a hung-up line costs no CPU.
 * Returns only at the end of the transmission that mode asks for; with
 * neither flag set it never returns.
 */
void receiveLines(int fd, RecordBuffer *buffer, ReceiveMode mode,
                  LineHandler handle, void *context);

#endif
