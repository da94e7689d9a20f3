/*
 * The read loop of the DC lister and the dispatch from record type to
 * decoder.
 */
#include "dc_listing.h"

#include "dc_records.h"

#include <array>
#include <cstddef>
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

/*
 * Reads the next line, up to and including its newline but at most
 * size - 1 characters, into line and ends it with a NUL.  Returns the
 * number of characters read, NUL bytes included; 0 at end of file or on a
 * read error.
 */
std::size_t readLine(char *line, std::size_t size, std::FILE *fp)
{
	std::size_t n = 0;
	int c;

	// The lister is single-threaded, so the stream needs no locking.
	while (n < size - 1 && (c = getc_unlocked(fp)) != EOF) {
		line[n++] = static_cast<char>(c);
		if (c == '\n')
			break;
	}
	line[n] = '\0';
	return n;
}

}  // namespace

ListResult listRecords(std::FILE *dc, uint8_t selection, std::FILE *out)
{
	char line[1024];
	std::size_t length;

	while ((length = readLine(line, sizeof line, dc)) > 0) {
		if (length < 2)
			continue;
		for (const RecordKind &kind : recordKinds) {
			if (line[0] != kind.type[0] || line[1] != kind.type[1])
				continue;
			if (selection & kind.bit) {
				const char *text = kind.decode({line, length});
				if (std::fprintf(out, "%s\n", text) < 0)
					return listWriteFailed;
			}
			break;
		}
	}
	return std::ferror(dc) ? listReadFailed : listDone;
}
