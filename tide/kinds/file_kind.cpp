// Telling the library's input files apart by their first lines.
#include "file_kind.h"

#include "file_lines.h"

#include <cctype>

namespace tide {
namespace {

bool isDigit(char c)
{
	return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A finals2000A row: the date in columns 1-6 (blank-padded digits), the
// MJD with its point in 8-15, the flags I or P in columns 17 and 58.
bool looksLikeFinalsRow(std::string_view line)
{
	if (line.size() < 68 || (line[16] != 'I' && line[16] != 'P') ||
	    (line[57] != 'I' && line[57] != 'P') || line[12] != '.')
		return false;
	for (std::size_t i : {1, 3, 5, 8, 9, 10, 11, 13, 14})
		if (!isDigit(line[i]))
			return false;
	return true;
}

}  // namespace

FileKind fileKindOf(std::string_view start)
{
	start = start.substr(0, fileKindPrefix);
	bool comments = false, etpolutHeader = false;
	while (!start.empty()) {
		std::size_t end = start.find('\n');
		std::string_view line = start.substr(0, end);
		start.remove_prefix(end == std::string_view::npos ? start.size() : end + 1);
		// A last line cut by the prefix tells nothing.
		if (end == std::string_view::npos && !start.empty())
			break;
		if (!line.empty() && line.back() == '\r')
			line.remove_suffix(1);
		if (looksLikeFinalsRow(line))
			return FileKind::finals;
		std::string_view text = trimmed(line);
		double n[16];
		if (text.starts_with("$$"))
			comments = true;
		else if (text.starts_with("C****"))
			etpolutHeader = true;
		else if (etpolutHeader && readNumbers(text, 7, n))
			return FileKind::etpolut;
		else if (readNumbers(text, 16, n))
			return FileKind::c04;
		else if (comments && readNumbers(text, 11, n))
			return FileKind::blq;
	}
	return FileKind::unknown;
}

const char *fileKindName(FileKind kind)
{
	switch (kind) {
	case FileKind::blq:
		return "a BLQ ocean-loading file";
	case FileKind::c04:
	case FileKind::finals:
		return "an IERS Earth-orientation file";
	case FileKind::etpolut:
		return "ETERNA's etpolut1.dat, an Earth-orientation file";
	case FileKind::unknown:
		break;
	}
	return "";
}

}  // namespace tide
