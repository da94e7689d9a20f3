/*
 * The layouts of Earth-orientation file that the library reads, listed
 * once: the reader (orientation/orientation_reader.cpp) names a file's
 * layout and its rows from this table, file_kind.h names a file of one of
 * them given in another's place, and the programs' usage texts, kel's
 * documentation and the reader's messages write the list of layouts from
 * it.  A layout the reader learns is added here, and its rows and how
 * they are told from the others' to the reader.  Header-only, so that a
 * front end's usage text needs no more than the table.
 */
#ifndef TIDE_KINDS_ORIENTATION_FORMATS_H
#define TIDE_KINDS_ORIENTATION_FORMATS_H

#include <array>
#include <cstddef>
#include <string_view>

namespace tide {

struct OrientationFormat {
	const char *name;      // its rows in the messages: "expected 16 numbers in a C04 row"
	const char *title;     // in the list of layouts: who publishes it, and as what
	const char *kindName;  // a file of it in another's place: "FILE: looks like ..."
};

// The reader's layouts, indexes into orientationFormats; the reader tells
// them apart by the first line that reads as a row of one.
enum class OrientationLayout { c04, finals, etpolut };

/*
 * Each layout, a day a row at 0 h UTC, x and y in arcsec:
 *  - C04, the Earth Orientation Centre's daily series from 1962
 *    (eopc04_IAU2000.62-now; its EOP 20 C04 is another layout): its
 *    header, then rows "YYYY MM DD MJD x y UT1-UTC LOD dX dY" and six
 *    error columns; UT1-UTC and LOD in s.  Every row is final.
 *  - finals2000A, the Rapid Service's Bulletin A (finals2000A.all,
 *    .daily, .data), final values and a year of predictions: fixed
 *    columns, no header; year 1-2, month 3-4, day 5-6, MJD 8-15, pole flag
 *    17 (I final, P predicted), x 19-27 and y 38-46, UT1 flag 58, UT1-UTC
 *    59-68 (s), LOD 80-86 (ms, may be blank).  The rows that hold only the
 *    date close the file; a row with values must end where one of its
 *    fields ends (a download broken off ends within one).
 *  - etpolut1, from ETERNA's data folder: a header ended by a line of
 *    "C****", rows "YYYYMMDD HHMMSS MJD x y UT1-UTC TAI-UT1" at 0 h, then
 *    "99999999".  Its latest rows are predictions, though it does not mark
 *    them.
 */
inline constexpr OrientationFormat orientationFormats[] = {
	{"C04", "IERS EOP 14 C04", "an IERS Earth-orientation file"},
	{"finals2000A", "IERS finals2000A", "an IERS Earth-orientation file"},
	{"etpolut1", "ETERNA etpolut1.dat", "ETERNA's etpolut1.dat, an Earth-orientation file"},
};

// A row for each layout, in the order of OrientationLayout.
static_assert(std::size(orientationFormats) == static_cast<std::size_t>(OrientationLayout::etpolut) + 1);

inline constexpr const OrientationFormat &orientationFormat(OrientationLayout layout)
{
	return orientationFormats[static_cast<std::size_t>(layout)];
}

namespace formats_detail {

// The titles joined as a list: "A, B or C"; the length alone without text.
constexpr std::size_t joinTitles(char *text)
{
	constexpr std::size_t count = std::size(orientationFormats);
	std::size_t length = 0;
	auto append = [&](std::string_view piece) {
		for (char c : piece) {
			if (text != nullptr)
				text[length] = c;
			length++;
		}
	};
	for (std::size_t i = 0; i < count; i++) {
		if (i > 0)
			append(i + 1 == count ? " or " : ", ");
		append(orientationFormats[i].title);
	}
	return length;
}

template <std::size_t size>
constexpr std::array<char, size> joinedTitles()
{
	std::array<char, size> text{};
	joinTitles(text.data());
	return text;
}

}  // namespace formats_detail

// "IERS EOP 14 C04, IERS finals2000A or ETERNA etpolut1.dat", for "an
// Earth-orientation file (...)": made from the table when compiled, so
// that a message or a usage text takes it as any constant string.
inline constexpr std::array<char, formats_detail::joinTitles(nullptr) + 1>
	orientationFormatArray = formats_detail::joinedTitles<formats_detail::joinTitles(nullptr) + 1>();
inline constexpr const char *orientationFormatList = orientationFormatArray.data();

/*
 * Where files come from that cover the present, for the refusal of a
 * moment after a file's span, and those that cover the past, for one
 * before it: the products the IERS keeps up to date, in the layouts above.
 */
inline constexpr const char *laterOrientationFiles =
	"current files: the IERS's finals2000A.daily (updated daily) or finals2000A.all "
	"(weekly), or its 14 C04 series (eopc04_IAU2000.62-now)";
inline constexpr const char *earlierOrientationFiles = "the IERS's C04 series covers 1962 on";

}  // namespace tide

#endif
