// Telling the library's input files apart by their first lines: the
// Earth-orientation layouts as their reader tells them, so that one rule
// says what is one of them.
#include "kinds/file_kind.h"

#include "file_lines.h"
#include "orientation/earth_orientation.h"

namespace tide {

FileKind fileKindOf(std::string_view start)
{
	start = start.substr(0, fileKindPrefix);
	if (std::optional<OrientationLayout> layout = orientationLayoutOf(start))
		return {FileKind::earthOrientation, *layout};
	bool comments = false, cut = start.size() == fileKindPrefix;
	while (!start.empty()) {
		std::size_t end = start.find('\n');
		// A last line cut by the prefix tells nothing.
		if (end == std::string_view::npos && cut)
			break;
		std::string_view line = start.substr(0, end);
		start.remove_prefix(end == std::string_view::npos ? start.size() : end + 1);
		std::string_view text = trimmed(line);
		double n[11];
		if (text.starts_with("$$"))
			comments = true;
		else if (comments && readNumbers(text, 11, n))
			return {FileKind::blq, {}};
	}
	return {};
}

const char *fileKindName(FileKind kind)
{
	switch (kind.family) {
	case FileKind::blq:
		return "a BLQ ocean-loading file";
	case FileKind::earthOrientation:
		return orientationFormat(kind.layout).kindName;
	case FileKind::unknown:
		break;
	}
	return "";
}

}  // namespace tide
