/*
 * What kind of file a text looks like, from its first lines, so that a
 * reader given a file of another kind by mistake says so rather than
 * what its rows made of it.  Not installed: the library's readers use it,
 * and so do the suite's programs that read files of their own (through
 * the target tide_file_kind), so that one rule tells the kinds apart.
 */
#ifndef TIDE_FILE_KIND_H
#define TIDE_FILE_KIND_H

#include "kinds/orientation_formats.h"

#include <cstddef>
#include <string_view>

namespace tide {

struct FileKind {
	enum Family {
		unknown,
		blq,               // ocean-loading coefficients, as the loading service writes them
		earthOrientation,  // of one of the layouts of orientation_formats.h
	} family = unknown;
	OrientationLayout layout{};  // for earthOrientation
};

// How much of a file fileKindOf looks at: its first lines.
inline constexpr std::size_t fileKindPrefix = 8192;

// The kind the start of a file looks like (at most its first
// fileKindPrefix bytes are looked at).
FileKind fileKindOf(std::string_view start);

// "a BLQ ocean-loading file", an Earth-orientation layout's kindName
// ("an IERS Earth-orientation file") and the like, for "FILE: looks like
// ..., not a ..."; empty for unknown.
const char *fileKindName(FileKind kind);

}  // namespace tide

#endif
