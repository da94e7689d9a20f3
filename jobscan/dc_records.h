/*
 * Decoders for the records of a DC file, the job file of a GPS survey.
 *
 * A DC file is plain text, one record per line, each record in fixed
 * columns counted from 0, with its two-character record type in columns
 * 0-1 and a derivation code in columns 2-3.  Each decoder turns one record
 * line into one line of readable text without a newline.
 *
 * Record lines:
 *  - A line is the text as read, with its length as read (NUL bytes in it
 *    are data, not its end), and may still hold its end-of-line
 *    characters: a trailing "\n", "\r\n" or "\r" is not data.
 *  - Every column at or past the end of the line's data reads as a blank,
 *    so a short line shows a missing text field as blanks and a missing
 *    code as "Unknown"; a "+-" number whose columns start at or past the
 *    end shows as "missing", for it is not a measured 0 (one that starts
 *    inside the line is read as far as the line goes).  Columns past
 *    those a decoder reads are ignored.
 *  - Text fields are taken byte for byte, padding blanks included, and are
 *    printed up to their first NUL byte.
 *
 * Buffers: each formatting decoder returns its text, at most 1022
 * characters, as a view of its own static 1024-byte buffer, which also
 * holds a NUL after the text and which its next call overwrites; print the
 * text before calling the same decoder again.  The code lookups and the QC
 * decoders return constant texts.  Nothing is allocated.  Not reentrant.
 */
#ifndef JOBSCAN_DC_RECORDS_H
#define JOBSCAN_DC_RECORDS_H

#include <string_view>

/*
 * Header record, type "00": derivation code, Version (columns 4-19),
 * Serial# (20-23), Timestamp (24-39) and the six unit and convention codes
 * of columns 40-45.
 * "HEADER from %s Version:%16s Serial#:%4s Timestamp:%16s units: %s %s %s %s %s %s"
 */
std::string_view parseHeader(std::string_view line);

/* Job record, type "10": the job name of columns 4-19.  "JOB name: %s" */
std::string_view parseJob(std::string_view line);

/* Note record, type "13": the note text of columns 4-63.  "NOTE %s" */
std::string_view parseNote(std::string_view line);

/*
 * Position record, type "66", 118 columns: derivation code, point name
 * (4-19), three coordinates as text in file order (20-35, 36-51, 52-67),
 * feature code (68-83), GPS method code (84), classification code (85)
 * and two "+-" numbers (86-101, 102-117) read as atof reads them.
 * "POS from %s for %s ( %s , %s , %s ) +- (%.3lf, %.3lf) method:%s class:%s feat:[%s]"
 */
std::string_view parsePosition(std::string_view line);

/*
 * Vector record, type "67": the layout of the position record, with the
 * "+-" numbers to three significant digits.
 * "VEC from %s for %s ( %s , %s , %s ) +- (%.3lg, %.3lg) method:%s class:%s feat:[%s]"
 */
std::string_view parseVector(std::string_view line);

/* Quality-control records, types "62", "59" and "60": whatever the line
 * holds, "QC records not yet implemented". */
std::string_view parseQC1(std::string_view line);
std::string_view parseQC2(std::string_view line);
std::string_view parseQC3(std::string_view line);

/*
 * Copies the len columns of src from column start into dst, a blank for
 * each column past the end of src's data, then a NUL at dst[len].  NUL
 * bytes in src are copied like any other.  dst must hold len + 1 bytes.
 * Returns len.
 */
unsigned subString(char *dst, std::string_view src, unsigned start, unsigned len);

/* The derivation code, columns 2 and 3, in a static 3-byte buffer shared
 * by all callers. */
const char *getDerivation(std::string_view line);

#endif
