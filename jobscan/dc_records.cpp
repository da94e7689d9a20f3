/*
 * DC record decoders and the tables of their one-character codes.
 */
#include "dc_records.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

struct CodeText {
	char code;
	const char *text;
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
const char *lookup(const std::array<CodeText, N> &table, char code)
{
	for (const CodeText &row : table)
		if (row.code == code)
			return row.text;
	return "Unknown";
}

const char qcText[] = "QC records not yet implemented";

// The line without its end-of-line characters.
std::string_view recordData(std::string_view line)
{
	if (!line.empty() && line.back() == '\n')
		line.remove_suffix(1);
	if (!line.empty() && line.back() == '\r')
		line.remove_suffix(1);
	return line;
}

// One code column; past the end of the data it reads as a blank.
char codeAt(std::string_view line, std::size_t column)
{
	std::string_view data = recordData(line);
	return column < data.size() ? data[column] : ' ';
}

// The fields of a position or vector record, which share one layout.
struct PointFields {
	char name[17], first[17], second[17], third[17], feature[17];
	const char *derivation, *method, *classification;
	double error1, error2;
};

PointFields cutPointFields(std::string_view line)
{
	PointFields f;
	char error1[17], error2[17];

	subString(f.name, line, 4, 16);
	subString(f.first, line, 20, 16);
	subString(f.second, line, 36, 16);
	subString(f.third, line, 52, 16);
	subString(f.feature, line, 68, 16);
	subString(error1, line, 86, 16);
	subString(error2, line, 102, 16);

	f.derivation = getDerivation(line);
	f.method = getGPSMethod(codeAt(line, 84));
	f.classification = getClassification(codeAt(line, 85));
	f.error1 = std::atof(error1);
	f.error2 = std::atof(error2);
	return f;
}

}  // namespace

const char *parseHeader(std::string_view line)
{
	static char out[1024];
	char version[17], serial[5], timestamp[17];

	const char *derivation = getDerivation(line);
	subString(version, line, 4, 16);
	subString(serial, line, 20, 4);
	subString(timestamp, line, 24, 16);

	std::snprintf(out, sizeof out - 1,
	    "HEADER from %s Version:%16s Serial#:%4s Timestamp:%16s "
	    "units: %s %s %s %s %s %s",
	    derivation, version, serial, timestamp,
	    getAngleUnit(codeAt(line, 40)),
	    getDistanceUnit(codeAt(line, 41)),
	    getPressureUnit(codeAt(line, 42)),
	    getTemperatureUnit(codeAt(line, 43)),
	    getCoordOrder(codeAt(line, 44)),
	    getAngleDirection(codeAt(line, 45)));
	return out;
}

const char *parseJob(std::string_view line)
{
	static char out[1024];
	char name[17];

	subString(name, line, 4, 16);
	std::snprintf(out, sizeof out - 1, "JOB name: %s", name);
	return out;
}

const char *parseNote(std::string_view line)
{
	static char out[1024];
	char note[61];

	subString(note, line, 4, 60);
	std::snprintf(out, sizeof out - 1, "NOTE %s", note);
	return out;
}

const char *parsePosition(std::string_view line)
{
	static char out[1024];
	PointFields f = cutPointFields(line);

	std::snprintf(out, sizeof out - 1, "POS from %s for %s ( %s , %s , %s ) "
	    "+- (%.3lf, %.3lf) method:%s class:%s feat:[%s]",
	    f.derivation, f.name, f.first, f.second, f.third, f.error1,
	    f.error2, f.method, f.classification, f.feature);
	return out;
}

const char *parseVector(std::string_view line)
{
	static char out[1024];
	PointFields f = cutPointFields(line);

	std::snprintf(out, sizeof out - 1, "VEC from %s for %s ( %s , %s , %s ) "
	    "+- (%.3lg, %.3lg) method:%s class:%s feat:[%s]",
	    f.derivation, f.name, f.first, f.second, f.third, f.error1,
	    f.error2, f.method, f.classification, f.feature);
	return out;
}

const char *parseQC1(std::string_view line)
{
	return parseQC2(line);
}

const char *parseQC2(std::string_view line)
{
	return parseQC3(line);
}

const char *parseQC3(std::string_view)
{
	return qcText;
}

unsigned subString(char *dst, std::string_view src, unsigned start, unsigned len)
{
	std::string_view data = recordData(src);

	for (unsigned i = 0; i < len; i++) {
		std::size_t column = std::size_t{start} + i;
		dst[i] = column < data.size() ? data[column] : ' ';
	}
	dst[len] = '\0';
	return len;
}

const char *getDerivation(std::string_view line)
{
	static char d[3];

	d[0] = codeAt(line, 2);
	d[1] = codeAt(line, 3);
	d[2] = '\0';
	return d;
}

const char *getAngleUnit(char code)
{
	return lookup(angleUnits, code);
}

const char *getDistanceUnit(char code)
{
	return lookup(distanceUnits, code);
}

const char *getPressureUnit(char code)
{
	return lookup(pressureUnits, code);
}

const char *getTemperatureUnit(char code)
{
	return lookup(temperatureUnits, code);
}

const char *getCoordOrder(char code)
{
	return lookup(coordOrders, code);
}

const char *getAngleDirection(char code)
{
	return lookup(angleDirections, code);
}

const char *getGPSMethod(char code)
{
	return lookup(gpsMethods, code);
}

const char *getClassification(char code)
{
	return lookup(classifications, code);
}
