// The DC lister fed any bytes as a file.  The first input byte is the
// selection mask, the low bit of the second says whether the output is a
// terminal; the rest is the file.  Checked against a plain reading of the
// file: every chosen record gives exactly one output line, in file order,
// and the rest of a line longer than 1023 characters none; position and
// vector lines show their text fields and the "+-" numbers as snprintf
// prints atof of their fields, or "missing" for one the line does not
// reach.  On a terminal in UTF-8 the listing is the plain one with every
// control character, C0 or C1, raw or in UTF-8, shown as one '?', as the
// C library's UTF-8 decoder tells the characters apart; on one of single
// bytes, with every byte below 0x20, 0x7f and 0x80-0x9f shown as '?'.
// ASan watches that nothing reads past the line.
#include "jobscan/dc_listing.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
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

// The plain listing as a terminal must receive it, decoded by mbrtowc in
// the C.UTF-8 locale.
std::string terminalView(std::string_view plain)
{
	static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
	if (utf8 == nullptr)
		std::abort();
	locale_t previous = uselocale(utf8);
	std::string shown;
	for (std::size_t i = 0; i < plain.size();) {
		auto c = static_cast<unsigned char>(plain[i]);
		std::mbstate_t state{};
		wchar_t w;
		std::size_t n = c < 0x80 ? 1 : std::mbrtowc(&w, plain.data() + i, plain.size() - i, &state);
		if (c < 0x80)
			w = c;
		// glibc decodes the old forms beyond U+10FFFF, which UTF-8 no
		// longer has.
		bool character = n != static_cast<std::size_t>(-1) &&
		    n != static_cast<std::size_t>(-2) && n != 0 && w <= 0x10ffff;
		if (!character) {
			n = 1;
			w = c;  // a byte of no character: raw C1 if 0x80-0x9f
		}
		if ((isControl(static_cast<char>(c)) && c != '\n') || (w >= 0x80 && w <= 0x9f))
			shown += '?';
		else
			shown.append(plain.substr(i, n));
		i += n;
	}
	uselocale(previous);
	return shown;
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

// A "+-" number; "missing" when the data ends before its columns.
std::string number(std::string_view data, std::size_t start, const char *format)
{
	if (start >= data.size())
		return "missing";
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

// What listRecords writes for the file.
std::string listed(std::string &file, uint8_t selection, Listing to)
{
	int dc = memfd_create("dc", 0);
	char *listing = nullptr;
	std::size_t listingSize = 0;
	std::FILE *out = open_memstream(&listing, &listingSize);
	if (dc < 0 || out == nullptr ||
	    write(dc, file.data(), file.size()) != static_cast<ssize_t>(file.size()) ||
	    lseek(dc, 0, SEEK_SET) != 0)
		std::abort();
	if (listRecords(dc, selection, out, to) != listDone)
		std::abort();
	close(dc);
	std::fclose(out);
	std::string text(listing, listingSize);
	std::free(listing);
	return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	uint8_t selection = data[0];
	bool terminal = (data[1] & 1) != 0;
	std::string file(reinterpret_cast<const char *>(data + 2), size - 2);

	std::string listing = listed(file, selection, Listing::plain);
	std::vector<Expected> expected = expectedLines(file, selection);
	std::string_view text(listing);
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
		count++;
		text.remove_prefix(newline + 1);
	}
	if (count != expected.size())
		std::abort();
	if (terminal && listed(file, selection, Listing::utf8Terminal) != terminalView(listing))
		std::abort();
	if (terminal) {
		std::string bytes = listing;
		for (char &c : bytes) {
			auto u = static_cast<unsigned char>(c);
			if ((u < 0x20 && c != '\n') || u == 0x7f || (u >= 0x80 && u <= 0x9f))
				c = '?';
		}
		if (listed(file, selection, Listing::byteTerminal) != bytes)
			std::abort();
	}
	return 0;
}
