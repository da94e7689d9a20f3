// The DC lister fed any bytes as a file.  The first input byte is the
// selection mask, the low bit of the second says whether the output is a
// terminal; the rest is the file.  Checked against a plain reading of the
// file: every chosen record gives exactly one output line, in file order,
// and the rest of a line longer than 1023 characters none; position and
// vector lines show their text fields and the "+-" numbers as snprintf
// prints atof of their fields; on a terminal no control byte comes out.
// ASan watches that nothing reads past the line.
#include "dc_listing.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Kind {
	const char *type;
	uint8_t bit;
	std::string_view prefix;
};

constexpr Kind kinds[] = {
	{"00", selectHeader, "HEADER from "},
	{"10", selectJob, "JOB name: "},
	{"13", selectNote, "NOTE "},
	{"59", selectQC2, "QC records not yet implemented"},
	{"60", selectQC3, "QC records not yet implemented"},
	{"62", selectQC1, "QC records not yet implemented"},
	{"66", selectPosition, "POS from "},
	{"67", selectVector, "VEC from "},
};

bool isControl(char c)
{
	return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Columns start to start + width - 1 of the record's data as %s prints
// them: blanks past the end of the data, cut at the first NUL.
std::string field(std::string_view data, std::size_t start, std::size_t width)
{
	std::string text(width, ' ');
	for (std::size_t i = 0; i < width && start + i < data.size(); i++)
		text[i] = data[start + i];
	return text.substr(0, text.find('\0'));
}

std::string number(std::string_view data, std::size_t start, const char *format)
{
	char text[400];
	std::snprintf(text, sizeof text, format, std::atof(field(data, start, 16).c_str()));
	return text;
}

struct Expected {
	std::string start;  // what the line begins with
	std::string end;    // what it ends with
};

// The beginning and end of a position or vector line.
Expected pointLine(std::string_view prefix, std::string_view data, const char *format)
{
	Expected e;
	e.start = std::string(prefix) + field(data, 2, 2) + " for " + field(data, 4, 16) +
	          " ( " + field(data, 20, 16) + " , " + field(data, 36, 16) + " , " +
	          field(data, 52, 16) + " ) +- (" + number(data, 86, format) + ", " +
	          number(data, 102, format) + ") method:";
	e.end = " feat:[" + field(data, 68, 16) + "]";
	return e;
}

// The lines the chosen records of the file must print, in order: the
// file cut at line feeds, a longer line at 1023 characters, of which only
// the first piece is a record.
std::vector<Expected> expectedLines(std::string_view file, uint8_t selection)
{
	std::vector<Expected> lines;
	bool continuation = false;
	while (!file.empty()) {
		std::size_t end = 0;
		while (end < file.size() && end < 1023 && file[end] != '\n')
			end++;
		if (end < file.size() && end < 1023)
			end++;  // the line feed belongs to the line
		std::string_view piece = file.substr(0, end);
		file.remove_prefix(end);
		bool first = !continuation;
		continuation = piece.back() != '\n';
		if (!first || piece.size() < 2)
			continue;

		std::string_view data = piece;
		if (!data.empty() && data.back() == '\n')
			data.remove_suffix(1);
		if (!data.empty() && data.back() == '\r')
			data.remove_suffix(1);
		for (const Kind &k : kinds) {
			if (piece[0] != k.type[0] || piece[1] != k.type[1])
				continue;
			if (!(selection & k.bit))
				break;
			if (k.bit == selectPosition)
				lines.push_back(pointLine(k.prefix, data, "%.3lf"));
			else if (k.bit == selectVector)
				lines.push_back(pointLine(k.prefix, data, "%.3lg"));
			else
				lines.push_back({std::string(k.prefix), ""});
			break;
		}
	}
	return lines;
}

bool startsWith(std::string_view s, std::string_view with)
{
	return s.substr(0, with.size()) == with;
}

bool endsWith(std::string_view s, std::string_view with)
{
	return s.size() >= with.size() && s.substr(s.size() - with.size()) == with;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	uint8_t selection = data[0];
	bool terminal = (data[1] & 1) != 0;
	std::string file(reinterpret_cast<const char *>(data + 2), size - 2);

	std::FILE *dc = file.empty() ? std::tmpfile()
	                             : fmemopen(file.data(), file.size(), "r");
	char *listing = nullptr;
	std::size_t listingSize = 0;
	std::FILE *out = open_memstream(&listing, &listingSize);
	if (dc == nullptr || out == nullptr)
		std::abort();
	if (listRecords(dc, selection, out, terminal) != listDone)
		std::abort();
	std::fclose(dc);
	std::fclose(out);

	std::vector<Expected> expected = expectedLines(file, selection);
	if (terminal) {
		for (Expected &e : expected) {
			for (char &c : e.start)
				c = isControl(c) ? '?' : c;
			for (char &c : e.end)
				c = isControl(c) ? '?' : c;
		}
	}
	std::string_view text(listing, listingSize);
	std::size_t count = 0;
	while (!text.empty()) {
		std::size_t newline = text.find('\n');
		if (newline == std::string_view::npos)
			std::abort();  // a line without its newline
		std::string_view line = text.substr(0, newline);
		if (count >= expected.size() || line.size() > 1022 ||
		    !startsWith(line, expected[count].start) ||
		    !endsWith(line, expected[count].end))
			std::abort();
		if (terminal)
			for (char c : line)
				if (isControl(c))
					std::abort();
		count++;
		text.remove_prefix(newline + 1);
	}
	if (count != expected.size())
		std::abort();
	std::free(listing);
	return 0;
}
