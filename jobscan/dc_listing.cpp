/*
 * The read loop of the DC lister and the dispatch from record type to
 * decoder.
 */
#include "dc_listing.h"

#include "printable_text.h"

#include "dc_records.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

struct RecordKind {
	char type[3];
	uint8_t bit;
	std::string_view (*decode)(std::string_view line);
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

constexpr std::size_t maxPiece = 1023;  // characters of a line read at once

// The file read in blocks, which are cut into lines without a call into
// stdio for every character.
struct LineReader {
	std::FILE *fp;
	bool ended;              // fread has met the end of the file or an error
	bool midLine;            // the last piece did not end its line
	std::size_t start, end;  // the unread part of block
	char line[maxPiece + 1]; // a line that runs across two blocks
	char block[65536];
};

/*
 * The next piece of the file: a line up to and including its newline,
 * but at most 1023 characters, the rest of a longer line coming as the
 * pieces that follow.  Empty at the end of the file or on a read error.
 * The text stays valid until the next call.
 */
std::string_view readPiece(LineReader &r)
{
	std::size_t n = 0;  // characters gathered in r.line

	for (;;) {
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
		std::size_t avail = std::min(r.end - r.start, maxPiece - n);
		const void *newline = std::memchr(from, '\n', avail);
		std::size_t take = newline ? static_cast<std::size_t>(
		    static_cast<const char *>(newline) - from) + 1 : avail;
		bool whole = newline != nullptr || n + take == maxPiece;
		r.start += take;
		// Most lines lie within one block and are decoded where they are.
		if (whole && n == 0)
			return {from, take};
		std::memcpy(r.line + n, from, take);
		n += take;
		if (whole)
			break;
	}
	return {r.line, n};
}

// The listing, gathered in blocks for the output stream.
struct Output {
	std::FILE *fp;
	Listing to;  // on a terminal, control characters are shown as '?'
	std::size_t used;
	char block[65536];
};

bool flush(Output &o)
{
	bool written = std::fwrite(o.block, 1, o.used, o.fp) == o.used;
	o.used = 0;
	return written;
}

// Adds text and a newline; text is at most 1022 characters.
bool putLine(Output &o, std::string_view text)
{
	if (o.used + text.size() + 1 > sizeof o.block && !flush(o))
		return false;
	char *p = o.block + o.used;
	std::size_t n;
	// A DC file comes from outside; on a terminal its bytes must not
	// become escape sequences.  Our own words hold no control character.
	if (o.to != Listing::plain) {
		n = copyPrintable(p, text, o.to == Listing::utf8Terminal ? ShownOn::utf8Terminal
		                                                          : ShownOn::byteTerminal);
	} else {
		std::memcpy(p, text.data(), text.size());
		n = text.size();
	}
	p[n] = '\n';
	o.used += n + 1;
	return true;
}

}  // namespace

ListResult listRecords(std::FILE *dc, uint8_t selection, std::FILE *out, Listing to)
{
	LineReader reader;
	Output output;
	std::string_view piece;

	reader.fp = dc;
	reader.ended = reader.midLine = false;
	reader.start = reader.end = 0;
	output.fp = out;
	output.to = to;
	output.used = 0;
	while (!(piece = readPiece(reader)).empty()) {
		// The rest of a long line is never a record of its own.
		bool continuation = reader.midLine;
		reader.midLine = piece.back() != '\n';
		if (continuation || piece.size() < 2)
			continue;
		for (const RecordKind &kind : recordKinds) {
			if (piece[0] != kind.type[0] || piece[1] != kind.type[1])
				continue;
			if ((selection & kind.bit) && !putLine(output, kind.decode(piece)))
				return listWriteFailed;
			break;
		}
	}
	bool readFailed = std::ferror(dc) != 0;
	int readError = errno;
	if (!flush(output))
		return listWriteFailed;
	errno = readError;
	return readFailed ? listReadFailed : listDone;
}
