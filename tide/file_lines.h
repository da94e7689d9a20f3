/*
 * The pieces the library's readers of text files share (the BLQ loading
 * file, the Earth-orientation files): lines of bounded length, blanks, and
 * rows of numbers.  Internal to the library; not installed.
 */
#ifndef TIDE_FILE_LINES_H
#define TIDE_FILE_LINES_H

#include "text/line_reader.h"
#include "text/posix_classes.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tide {

// Longer than any line of the files read (the longest are the 187
// columns of finals2000A); anything longer is some other file.
inline constexpr std::size_t longestLine = 1024;

// What a reader of a file reads its lines through: room for the longest
// line and its line feed, and a block of the file behind it, on the heap
// (a caller's thread may have a small stack).  A reader of large files
// takes a larger block, for fewer reads.
struct FileLines {
	std::unique_ptr<char[]> buffer;
	LineReader reader;
	explicit FileLines(int fd, std::size_t block = 16384)
	    : buffer(std::make_unique_for_overwrite<char[]>(longestLine + 1 + block)),
	      reader{.fd = fd, .buffer = {buffer.get(), longestLine + 1 + block},
	             .longest = longestLine + 1}
	{
	}
};

enum class LineRead { line, end, tooLong, failed };

// text without its leading and trailing blanks.
std::string_view trimmed(std::string_view text);

// What a reader of a file keeps for its messages.
struct FileReading {
	const char *path;
	char *message;      // the message on failure, size bytes
	std::size_t size;
	long line;          // the line read last, from 1
};

// Writes the message, the file's name (its control characters and stray
// bytes as '?') and then what format says (cut to the message's size),
// and returns false.
[[gnu::format(printf, 2, 3)]] bool fail(FileReading &r, const char *format, ...);

// The next line, counted (the end of the file too), without its line
// feed (a CR before it stays), in *line until the next call; on failure,
// or for a line too long, the message, "FILE:9: line longer than 1024
// characters, not a KIND" for the latter.
LineRead nextLine(FileReading &r, FileLines &file, std::string_view *line, const char *kind);

// The blank-separated words of text, one at a time; empty at its end.
std::string_view nextWord(std::string_view *text);

// Whether word is wholly one number as strtod reads it, into *value.
bool wholeNumber(std::string_view word, double *value);

// What is wrong with a line that should be a row of numbers.
enum class RowRead { numbers, notANumber, notFinite, otherCount };

/*
 * Exactly count numbers separated by blanks, nothing else on the line;
 * otherwise what is wrong, with the first word at fault in *fault (a nan
 * or an infinity).  The one place where the numbers of a row are read.
 */
RowRead readRow(std::string_view text, int count, double number[], std::string_view *fault);

// Whether text is such a row of count finite numbers.
bool readNumbers(std::string_view text, int count, double number[]);

}  // namespace tide

#endif
