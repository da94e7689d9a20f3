/*
 * The read loop of the DC lister and the dispatch from record type to
 * decoder.
 */
#include "jobscan/dc_listing.h"

#include "text/printable_text.h"

#include "jobscan/dc_records.h"
#include "text/line_reader.h"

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

// The characters of a line read at once: the rest of a longer line is
// never a record.
constexpr std::size_t maxPiece = 1023;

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

ListResult listRecords(int dc, uint8_t selection, std::FILE *out, Listing to)
{
	char block[maxPiece + 65536];
	LineReader reader{.fd = dc, .buffer = block, .longest = maxPiece};
	Output output;
	std::string_view piece;
	LinePiece got;
	bool midLine = false;  // the last piece did not end its line

	output.fp = out;
	output.to = to;
	output.used = 0;
	while ((got = nextLinePiece(&reader, &piece)) == LinePiece::line ||
	    got == LinePiece::overlong) {
		// The rest of a long line is never a record of its own.
		bool continuation = midLine;
		midLine = got == LinePiece::overlong;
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
	if (!flush(output))
		return listWriteFailed;
	errno = reader.readError;
	return got == LinePiece::failed ? listReadFailed : listDone;
}
