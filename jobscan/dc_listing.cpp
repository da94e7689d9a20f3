/*
 * The read loop of the DC lister and the dispatch from record type to
 * decoder.
 */
#include "dc_listing.h"

#include "dc_records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

struct RecordKind {
	char type[3];
	uint8_t bit;
	const char *(*decode)(std::string_view line);
};

constexpr std::array<RecordKind, 8> recordKinds = {{
	{"00", selectHeader, parseHeader},
	{"10", selectJob, parseJob},
	{"13", selectNote, parseNote},
	{"59", selectQC2, parseQC2},
	{"60", selectQC3, parseQC3},
	{"62", selectQC1, parseQC1},
	{"66", selectPosition, parsePosition},
	{"67", selectVector, parseVector},
}};

// The file read in blocks, which are cut into lines without a call into
// stdio for every character.
struct LineReader {
	std::FILE *fp;
	bool ended;              // fread has met the end of the file or an error
	std::size_t start, end;  // the unread part of block
	char block[65536];
};

/*
 * Reads the next line, up to and including its newline but at most
 * size - 1 characters, into line and ends it with a NUL.  Returns the
 * number of characters read, NUL bytes included; 0 at end of file or on a
 * read error.
 */
std::size_t readLine(LineReader &r, char *line, std::size_t size)
{
	std::size_t n = 0;

	while (n < size - 1) {
		if (r.start == r.end) {
			if (r.ended)
				break;
			r.start = 0;
			r.end = std::fread(r.block, 1, sizeof r.block, r.fp);
			// fread comes back short only at the end or on an error.
			r.ended = r.end < sizeof r.block;
			if (r.end == 0)
				break;
		}
		const char *from = r.block + r.start;
		std::size_t avail = std::min(r.end - r.start, size - 1 - n);
		const void *newline = std::memchr(from, '\n', avail);
		std::size_t take = newline ? static_cast<std::size_t>(
		    static_cast<const char *>(newline) - from) + 1 : avail;
		std::memcpy(line + n, from, take);
		n += take;
		r.start += take;
		if (newline)
			break;
	}
	line[n] = '\0';
	return n;
}

}  // namespace

ListResult listRecords(std::FILE *dc, uint8_t selection, std::FILE *out)
{
	LineReader reader;
	char line[1024];
	std::size_t length;

	reader.fp = dc;
	reader.ended = false;
	reader.start = reader.end = 0;
	while ((length = readLine(reader, line, sizeof line)) > 0) {
		if (length < 2)
			continue;
		for (const RecordKind &kind : recordKinds) {
			if (line[0] != kind.type[0] || line[1] != kind.type[1])
				continue;
			if (selection & kind.bit) {
				const char *text = kind.decode({line, length});
				if (std::fputs(text, out) == EOF || std::putc('\n', out) == EOF)
					return listWriteFailed;
			}
			break;
		}
	}
	return std::ferror(dc) ? listReadFailed : listDone;
}
