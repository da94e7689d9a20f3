/*
 * The records of a feedwatch log, for a program that copies the log to
 * standard output with something added to each record (tidecorrect its
 * tide value).  The loop reads the log through a buffer of fixed size and
 * hands the records of each read to the program, which writes them; what
 * is not a record the loop copies itself, in its place among the records:
 *
 *  - an empty line, as it came;
 *  - a line that is not a record, a record too long for the buffer (in
 *    pieces, memory staying the same), and a last line without its line
 *    feed, torn when the logger stopped or the power cut: copied as they
 *    stand, with "\n" after a last line without, and named on standard
 *    error, "NAME:LINE: not a record" or "NAME:LINE: torn: no line feed
 *    at its end";
 *  - a stamp more than a second before the one of the record before (the
 *    logging computer's clock set back): named as a warning, "NAME:LINE:
 *    stamp SECONDS s before that of line LINE", the record handed on all
 *    the same;
 *  - a read that fails: named with its reason, "NAME: REASON", after
 *    standard output was finished, and the end of the loop.
 *
 * A line end is "\n", or "\r\n" in a log that went through another system;
 * a record is handed its own, to write back as it came.
 */
#ifndef LOGS_LOG_RECORDS_H
#define LOGS_LOG_RECORDS_H

#include "stamp/record_stamp.h"

#include <span>
#include <string_view>

// The longest line that can be a record, with its line feed; feedwatch's
// are about a kilobyte.  A longer line is copied through in pieces of
// this size.
inline constexpr std::size_t longestLogRecord = 65536;

struct LogRecord {
	std::string_view text;  // the line without its line end
	std::string_view end;   // "\n" or "\r\n", as the line came
	RecordStamp stamp;      // as readRecordStamp reads it
	long line;              // from 1, in the log
};

/*
 * What the program does with the log's records.  records is handed the
 * records read since it was last called, in their order, for the program
 * to write; their text and end stay where they are until it returns.  The
 * loop calls it before every read (which may wait for a live log, tail -f,
 * to grow; standard output is flushed after it) and before it writes a
 * line of its own, the records perhaps none; with beforeMessage true
 * before it names a line on standard error and at the end of the log, when
 * the program says too what it has to say of the lines before.  Handed
 * together, not one by one: a call and a copy for each record cost as
 * much as reading its stamp.
 */
struct LogRecordHandler {
	void *context;
	void (*records)(void *context, std::span<const LogRecord> records, bool beforeMessage);
};

/*
 * Reads the log from fd, named name in the messages (shown printable),
 * to its end.  Returns 0, 1 when a line was not a record, or 2 after the
 * message of a read that failed, which should end the run.
 */
int readLogRecords(int fd, std::string_view name, const LogRecordHandler &handler);

// Writes text to standard output, ending the program as
// failStandardOutput does when the write comes up short.
void writeOutput(std::string_view text);

// The same for a block of many records: what standard output holds
// written out first, then the block by write(2), not copied into its
// buffer on the way (a copy that cost a fortieth of tidecorrect's run).
void writeOutputBlock(std::string_view block);

#endif
