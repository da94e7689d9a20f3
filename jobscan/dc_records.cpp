/*
 * DC record decoders and the tables of their one-character codes.
 */
#include "jobscan/dc_records.h"

#include "jobscan/field_number.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct CodeText {
	char code;
	std::string_view text;  // a literal, so NUL-terminated
};

// Unit and convention codes of the header record, columns 40-45.
constexpr std::array<CodeText, 3> angleUnits = {{
	{'1', "Degrees"},
	{'2', "Grads"},
	{'3', "Mils"},
}};
constexpr std::array<CodeText, 3> distanceUnits = {{
	{'1', "Meters"},
	{'2', "Feet"},
	{'3', "US Feet"},
}};
constexpr std::array<CodeText, 3> pressureUnits = {{
	{'1', "mm Hg"},
	{'2', "in Hg"},
	{'3', "mbar"},
}};
constexpr std::array<CodeText, 2> temperatureUnits = {{
	{'1', "C"},
	{'2', "F"},
}};
constexpr std::array<CodeText, 3> coordOrders = {{
	{'1', "North-East-Elev"},
	{'2', "East-North-Elev"},
	{'3', "Y-X-Z"},
}};
constexpr std::array<CodeText, 2> angleDirections = {{
	{'1', "CW"},
	{'2', "CCW"},
}};

// Column 84 of position and vector records.
constexpr std::array<CodeText, 7> gpsMethods = {{
	{'1', "User Input"},
	{'2', "Autonomous"},
	{'3', "RTK Float/RTCM"},
	{'4', "RTK Fixed"},
	{'5', "Copied Pt"},
	{'6', "RTCM Code"},
	{'7', "WAAS"},
}};

// Column 85 of position and vector records.  The tenth code is ':', the
// character after '9' in ASCII.
constexpr std::array<CodeText, 10> classifications = {{
	{'1', "Normal"},
	{'2', "Control"},
	{'3', "AsBuilt"},
	{'4', "Check"},
	{'5', "BackSight"},
	{'6', "Del. Normal"},
	{'7', "Del. Control"},
	{'8', "Del. AsBuilt"},
	{'9', "Del. Check"},
	{':', "Del. BackSight"},
}};

template <std::size_t N>
std::string_view lookup(const std::array<CodeText, N> &table, char code)
{
	for (const CodeText &row : table)
		if (row.code == code)
			return row.text;
	return "Unknown";
}

constexpr std::string_view qcText = "QC records not yet implemented";

// The line without its end-of-line characters.
std::string_view recordData(std::string_view line)
{
	if (!line.empty() && line.back() == '\n')
		line.remove_suffix(1);
	if (!line.empty() && line.back() == '\r')
		line.remove_suffix(1);
	return line;
}

// One code column of the data; past its end the column reads as a blank.
char codeAt(std::string_view data, std::size_t column)
{
	return column < data.size() ? data[column] : ' ';
}

// The len columns of the data from start into dst, blanks past its end.
inline void cutColumns(char *dst, std::string_view data, std::size_t start,
    std::size_t len)
{
	if (start + len <= data.size()) [[likely]] {
		std::memcpy(dst, data.data() + start, len);
		dst[len] = '\0';
		return;
	}
	std::size_t have = start < data.size() ? std::min(len, data.size() - start) : 0;

	if (have > 0)
		std::memcpy(dst, data.data() + start, have);
	std::memset(dst + have, ' ', len - have);
	dst[len] = '\0';
}

/*
 * The text of a record, built piece by piece in a decoder's buffer and
 * never longer than the limit of 1023 bytes allows.  The decoders called
 * for every record of a large file build their text this way rather than
 * with snprintf, whose format parsing would take most of the listing's
 * time.
 */
struct Text {
	char *next;
	char *last;  // place of the terminating NUL at the latest
};

Text startText(char (&out)[1024])
{
	return {out, out + 1022};
}

// The text with s appended.  Text goes by value so that its pointers stay
// in registers, where the stores into the buffer cannot disturb them.
inline Text append(Text t, std::string_view s)
{
	std::size_t room = static_cast<std::size_t>(t.last - t.next);

	// The likely branch copies a size known when the call is inlined.
	if (s.size() <= room) [[likely]] {
		std::memcpy(t.next, s.data(), s.size());
		t.next += s.size();
	} else {
		std::memcpy(t.next, s.data(), room);
		t.next += room;
	}
	return t;
}

// A field of width characters as %s prints it: up to its first NUL.
template <std::size_t width>
std::string_view fieldText(const char *field)
{
	if (std::memchr(field, '\0', width) == nullptr) [[likely]]
		return {field, width};
	return {field, std::strlen(field)};
}

/*
 * The columns start to start + width - 1 of the data as the field cut
 * from them prints: the text of cutColumns and fieldText, without the
 * copy in between when the data holds all the columns.
 */
template <std::size_t width>
Text appendColumns(Text t, std::string_view data, std::size_t start)
{
	if (start + width <= data.size()) [[likely]]
		return append(t, fieldText<width>(data.data() + start));
	char field[width + 1];
	cutColumns(field, data, start, width);
	return append(t, fieldText<width>(field));
}

// A "+-" number of the record's columns start to start + 15; "missing"
// when the line ends before them, which is no measured 0.
Text appendNumber(Text t, std::string_view data, std::size_t start, NumberForm form)
{
	char field[17], digits[400];  // "%.3lf" of the largest double takes 314

	if (start >= data.size())
		return append(t, "missing");

	cutColumns(field, data, start, 16);
	return append(t, {digits, formatFieldNumber(digits, sizeof digits, field, form)});
}

// The text written into out, ended with a NUL.
std::string_view endText(const char *out, Text t)
{
	*t.next = '\0';
	return {out, static_cast<std::size_t>(t.next - out)};
}

// The code lookups: the text of one code character, "Unknown" for any
// character outside the table; the header's columns 40 to 45 and the
// position and vector records' 84 and 85.
const char *getAngleUnit(char code)
{
	return lookup(angleUnits, code).data();
}

const char *getDistanceUnit(char code)
{
	return lookup(distanceUnits, code).data();
}

const char *getPressureUnit(char code)
{
	return lookup(pressureUnits, code).data();
}

const char *getTemperatureUnit(char code)
{
	return lookup(temperatureUnits, code).data();
}

const char *getCoordOrder(char code)
{
	return lookup(coordOrders, code).data();
}

const char *getAngleDirection(char code)
{
	return lookup(angleDirections, code).data();
}

const char *getGPSMethod(char code)
{
	return lookup(gpsMethods, code).data();
}

const char *getClassification(char code)
{
	return lookup(classifications, code).data();
}

// Position and vector records share their layout and differ only in the
// prefix and in the conversion of the two "+-" numbers.
std::string_view formatPoint(char (&out)[1024], std::string_view prefix,
    NumberForm form, std::string_view line)
{
	std::string_view data = recordData(line);

	Text t = startText(out);
	t = append(t, prefix);
	t = append(t, " from ");
	t = append(t, fieldText<2>(getDerivation(line)));
	t = append(t, " for ");
	t = appendColumns<16>(t, data, 4);
	t = append(t, " ( ");
	t = appendColumns<16>(t, data, 20);
	t = append(t, " , ");
	t = appendColumns<16>(t, data, 36);
	t = append(t, " , ");
	t = appendColumns<16>(t, data, 52);
	t = append(t, " ) +- (");
	t = appendNumber(t, data, 86, form);
	t = append(t, ", ");
	t = appendNumber(t, data, 102, form);
	t = append(t, ") method:");
	t = append(t, getGPSMethod(codeAt(data, 84)));
	t = append(t, " class:");
	t = append(t, getClassification(codeAt(data, 85)));
	t = append(t, " feat:[");
	t = appendColumns<16>(t, data, 68);
	t = append(t, "]");
	return endText(out, t);
}

}  // namespace

std::string_view parseHeader(std::string_view line)
{
	static char out[1024];
	std::string_view data = recordData(line);
	char version[17], serial[5], timestamp[17];

	const char *derivation = getDerivation(line);
	cutColumns(version, data, 4, 16);
	cutColumns(serial, data, 20, 4);
	cutColumns(timestamp, data, 24, 16);

	int n = std::snprintf(out, sizeof out - 1,
	    "HEADER from %s Version:%16s Serial#:%4s Timestamp:%16s "
	    "units: %s %s %s %s %s %s",
	    derivation, version, serial, timestamp,
	    getAngleUnit(codeAt(data, 40)),
	    getDistanceUnit(codeAt(data, 41)),
	    getPressureUnit(codeAt(data, 42)),
	    getTemperatureUnit(codeAt(data, 43)),
	    getCoordOrder(codeAt(data, 44)),
	    getAngleDirection(codeAt(data, 45)));
	return {out, std::min(static_cast<std::size_t>(std::max(n, 0)), sizeof out - 2)};
}

std::string_view parseJob(std::string_view line)
{
	static char out[1024];

	Text t = startText(out);
	t = append(t, "JOB name: ");
	t = appendColumns<16>(t, recordData(line), 4);
	return endText(out, t);
}

std::string_view parseNote(std::string_view line)
{
	static char out[1024];

	Text t = startText(out);
	t = append(t, "NOTE ");
	t = appendColumns<60>(t, recordData(line), 4);
	return endText(out, t);
}

std::string_view parsePosition(std::string_view line)
{
	static char out[1024];

	return formatPoint(out, "POS", NumberForm::fixed3, line);
}

std::string_view parseVector(std::string_view line)
{
	static char out[1024];

	return formatPoint(out, "VEC", NumberForm::general3, line);
}

std::string_view parseQC1(std::string_view)
{
	return qcText;
}

std::string_view parseQC2(std::string_view)
{
	return qcText;
}

std::string_view parseQC3(std::string_view)
{
	return qcText;
}

unsigned subString(char *dst, std::string_view src, unsigned start, unsigned len)
{
	cutColumns(dst, recordData(src), start, len);
	return len;
}

const char *getDerivation(std::string_view line)
{
	static char d[3];
	std::string_view data = recordData(line);

	d[0] = codeAt(data, 2);
	d[1] = codeAt(data, 3);
	d[2] = '\0';
	return d;
}
