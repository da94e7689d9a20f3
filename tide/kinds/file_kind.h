/*
 * What kind of file a text looks like, from its first lines, so that a
 * reader given a file of another kind by mistake says so rather than
 * what its rows made of it.  Not installed: the library's readers use it,
 * and so do the suite's programs that read files of their own (through
 * the target tide_file_kind), so that one rule tells the kinds apart.
 */
#ifndef TIDE_FILE_KIND_H
#define TIDE_FILE_KIND_H

#include <string_view>

namespace tide {

enum class FileKind {
	unknown,
	blq,       // ocean-loading coefficients, as the loading service writes them
	c04,       // the IERS EOP C04 series
	finals,    // the IERS Rapid Service's finals2000A
	etpolut,   // ETERNA's etpolut1.dat
};

// How much of a file fileKindOf looks at: its first lines.
inline constexpr std::size_t fileKindPrefix = 8192;

// The kind the start of a file looks like (at most its first
// fileKindPrefix bytes are looked at).
FileKind fileKindOf(std::string_view start);

// "an IERS Earth-orientation file", "ETERNA's etpolut1.dat" and the like,
// for "FILE: looks like ..., not a ..."; empty for unknown.
const char *fileKindName(FileKind kind);

}  // namespace tide

#endif
