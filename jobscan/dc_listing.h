/*
 * Listing of a DC file: reads it line by line and prints the text of every
 * record whose type is chosen, one output line per record, in file order.
 */
#ifndef JOBSCAN_DC_LISTING_H
#define JOBSCAN_DC_LISTING_H

#include <cstdint>
#include <cstdio>

/* The selection mask: one bit per record type, in the order of the
 * jobscan options "hpv123jn". */
enum : uint8_t {
	selectHeader = 0x01,    /* -h, "00" */
	selectPosition = 0x02,  /* -p, "66" */
	selectVector = 0x04,    /* -v, "67" */
	selectQC1 = 0x08,       /* -1, "62" */
	selectQC2 = 0x10,       /* -2, "59" */
	selectQC3 = 0x20,       /* -3, "60" */
	selectJob = 0x40,       /* -j, "10" */
	selectNote = 0x80,      /* -n, "13" */
};

/* Where the listing goes. */
enum class Listing {
	plain,         /* a file or a pipe: the file's bytes as they stand */
	utf8Terminal,  /* a terminal whose locale is UTF-8 */
	byteTerminal,  /* a terminal in a code of single bytes */
};

enum ListResult {
	listDone,        /* the whole file was read */
	listReadFailed,  /* reading dc failed, errno says why; the lines
	                    before were listed */
	listWriteFailed, /* writing out failed; listing stopped there */
};

/*
 * Reads the file descriptor dc to its end, a line at a time, and for every line whose record
 * type, columns 0-1, is chosen in selection writes its decoder's text and
 * a newline to out.  Other lines are passed over.  A line longer than 1023
 * characters is decoded from its first 1023; the rest of it is never a
 * record.  On a terminal, each control character of the text is written
 * as one '?', so that a file cannot send escape sequences to the screen:
 * the bytes 0x00-0x1f and 0x7f and C1, which is U+0080-U+009F (0xc2 0x80
 * to 0xc2 0x9f) and a byte 0x80-0x9f that is no part of a UTF-8 sequence
 * on a terminal in UTF-8, and every byte 0x80-0x9f on one in a code of
 * single bytes (printable_text.h); to a file, the bytes are written as
 * they stand.
 */
ListResult listRecords(int dc, uint8_t selection, std::FILE *out, Listing to);

#endif
