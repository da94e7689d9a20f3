// The readers of the survey files, one per layout, and the neutral CSV's
// writer.
#include "gravadjust/readings.h"

#include "civil/civil_time.h"
#include "gravadjust/csv_table.h"
#include "kinds/file_kind.h"
#include "civil/local_time.h"
#include "text/printable_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// No export of a survey's day comes near this; a larger file is a
// mistake, not readings.
constexpr std::size_t largestReadingsFile = 256u << 20;

// Bounds beyond any meter and any tide, so that what is read adds up in
// double precision: no meter reads 10^7 mGal (100 m/s^2), and the Earth's
// tide stays within 0.3 mGal.
constexpr double largestReading = 1e7;  // mGal
constexpr double largestTide = 100;     // mGal

// The columns a neutral CSV cannot do without; readNeutralCsv indexes the station field directly
// because of this check.
const char *const neutralRequired[] = {"station", "utc", "reading_mgal"};

// The fields as they stand, blanks kept.
std::vector<std::string_view> split(std::string_view line, char separator)
{
	// Takes off the CR of a CRLF file, which would otherwise cling to the last field.
	if (line.ends_with('\r'))
		line.remove_suffix(1);
	std::vector<std::string_view> fields;
	for (;;) {
		std::size_t at = line.find(separator);
		// When no separator is left, at is npos and substr takes the rest. "a,,b" gives three
		// fields with an empty middle one, and an empty line gives one empty field.
		fields.push_back(line.substr(0, at));
		if (at == std::string_view::npos)
			return fields;
		line.remove_prefix(at + 1);
	}
}

// Fields separated by any run of blanks, tabs or commas.
std::vector<std::string_view> splitBlanks(std::string_view line)
{
	std::vector<std::string_view> fields;
	std::size_t i = 0;
	auto separator = [](char c) {
		return c == ' ' || c == '\t' || c == ',' || c == '\r';
	};
	while (i < line.size()) {
		while (i < line.size() && separator(line[i]))
			i++;
		std::size_t start = i;
		while (i < line.size() && !separator(line[i]))
			i++;
		// Guards against an empty field when the line ends in separators. Runs collapse, so a
		// missing value shifts the later ones to the left; the readers that use this check the
		// number of fields.
		if (i > start)
			fields.push_back(line.substr(start, i - start));
	}
	return fields;
}

// Blank lines are kept, so index k is line k + 1 of the file. A newline at the very end adds no
// extra line. The views point into text, which must outlive them.
std::vector<std::string_view> lines(std::string_view text)
{
	std::vector<std::string_view> result;
	while (!text.empty()) {
		std::size_t at = text.find('\n');
		result.push_back(text.substr(0, at));
		if (at == std::string_view::npos)
			break;
		text.remove_prefix(at + 1);
	}
	return result;
}

// Builds the messages of one file. Both functions return false so that a reader can report and
// fail in one return statement. The message and the path are borrowed and must outlive the object.
struct Problem {
	std::string *message;
	const char *path;

	bool at(long line, std::string_view column, const std::string &what) const
	{
		*message = printable(path) + ":" + std::to_string(line) + ": " +
		    printable(column) + ": " + what;
		return false;
	}
	bool file(const std::string &what) const
	{
		*message = printable(path) + ": " + what;
		return false;
	}
};

std::string quoted(std::string_view text)
{
	return "\"" + printable(text) + "\"";
}

bool numberField(const Problem &problem, long line, std::string_view column,
    std::string_view text, double *value)
{
	if (wholeNumber(text, value))
		return true;
	return problem.at(line, column, quoted(text) + " is not a number");
}

// An optional number: empty or the meter's "--" for none.
bool optionalNumber(const Problem &problem, long line, std::string_view column,
    std::string_view text, double *value)
{
	// The target is left untouched, so a missing value keeps what the Sample had before.
	if (text.empty() || text == "--" || text == "NA")
		return true;
	return numberField(problem, line, column, text, value);
}

// The instant's fields, the seconds taken to the whole second below.
CivilTime fieldsOf(double utc)
{
	// floor and not a cast: for -0.5 the second below is -1, while a cast would give 0.
	return civilTime(std::chrono::sys_seconds(std::chrono::seconds(
	    static_cast<int64_t>(std::floor(utc)))));
}

std::string utcDay(double utc)
{
	const CivilTime t = fieldsOf(utc);
	char text[16];
	std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
	return text;
}

// The first lines that are not blank, for telling the layout.
std::vector<std::string_view> firstLines(std::string_view text, std::size_t count)
{
	std::vector<std::string_view> result;
	for (std::string_view line : lines(text)) {
		// Stops once enough lines are found; blank lines do not count towards it.
		if (result.size() == count)
			break;
		if (!trimmedField(line).empty())
			result.push_back(line);
	}
	return result;
}

bool containsText(std::string_view text, std::string_view word)
{
	return text.find(word) != std::string_view::npos;
}

// A Burris row: 15 or 16 fields, the date YYYY/MM/DD in the 3rd or 4th.
bool isBurrisRow(std::string_view line)
{
	// Only the shape is tested: the number of fields and the slashes of the date. A row that
	// passes can still be refused by readBurris over its numbers.
	auto fields = splitBlanks(line);
	if (fields.size() != 15 && fields.size() != 16)
		return false;
	std::string_view date = fields[fields.size() == 16 ? 3 : 2];
	return date.size() == 10 && date[4] == '/' && date[7] == '/';
}

// ---- neutral CSV ----------------------------------------------------

bool readNeutralCsv(const Problem &problem, std::string_view text,
    std::vector<Sample> *samples)
{
	std::vector<std::string_view> all = lines(text);
	std::size_t headerIndex = 0;
	// detectLayout has already found a line that is not blank, so this stops inside the vector and
	// the header below exists.
	while (headerIndex < all.size() && trimmedField(all[headerIndex]).empty())
		headerIndex++;
	std::map<std::string, std::size_t, std::less<>> columns;
	auto header = split(all[headerIndex], ',');
	// emplace keeps the first of two columns with the same name.
	for (std::size_t i = 0; i < header.size(); i++)
		columns.emplace(std::string(trimmedField(header[i])), i);
	const long headerLine = static_cast<long>(headerIndex) + 1;
	for (const char *name : neutralRequired)
		if (!columns.contains(name))
			return problem.at(headerLine, name, "column is missing from the header");
	// Gives -1 for an optional column that the header lacks, which field() below turns into an
	// empty value.
	auto column = [&](const char *name) -> long {
		auto found = columns.find(name);
		return found == columns.end() ? -1 : static_cast<long>(found->second);
	};
	const long station = column("station"), utc = column("utc"),
	    reading = column("reading_mgal"), survey = column("survey"),
	    loop = column("loop"), occupation = column("occupation"),
	    meter = column("meter"), tide = column("tide_mgal"), sd = column("sd_mgal"),
	    duration = column("dur_s"), height = column("height_m"), keep = column("keep"),
	    latitude = column("lat"), longitude = column("lon"),
	    elevation = column("elev_m"), pressure = column("pressure_hpa");

	for (std::size_t k = headerIndex + 1; k < all.size(); k++) {
		if (trimmedField(all[k]).empty())
			continue;
		const long lineNumber = static_cast<long>(k) + 1;
		auto fields = split(all[k], ',');
		// The count must match exactly, since a missing or extra comma would put values under the
		// wrong names.
		if (fields.size() != header.size())
			return problem.at(lineNumber, "row", std::to_string(fields.size()) +
			    " fields where the header names " + std::to_string(header.size()));
		auto field = [&](long index) -> std::string_view {
			return index < 0 ? std::string_view() :
			    trimmedField(fields[static_cast<std::size_t>(index)]);
		};
		Sample s;
		s.file = problem.path;
		s.line = lineNumber;
		// As written, blanks and all: a name that differs from another
		// only by them is refused, not merged.
		s.station = std::string(fields[static_cast<std::size_t>(station)]);
		if (field(station).empty())
			return problem.at(lineNumber, "station", "is empty");
		if (!readUtc(field(utc), &s.utc))
			return problem.at(lineNumber, "utc", quoted(field(utc)) +
			    " is not a UTC time (2026-06-15T09:40:30Z or with an offset)");
		if (!numberField(problem, lineNumber, "reading_mgal", field(reading), &s.reading))
			return false;
		s.survey = std::string(field(survey));
		s.loop = std::string(field(loop));
		// Without a loop name, a UTC day is a loop: 23:59:59Z on 2026-06-15 goes to "2026-06-15"
		// and a sample one second later to "2026-06-16".
		if (s.loop.empty())
			s.loop = utcDay(s.utc);
		s.occupation = std::string(field(occupation));
		s.meter = std::string(field(meter));
		// Pairs each optional column with its place in the Sample, so that one loop reads them all
		// and can name the column in a message.
		struct Optional {
			long index;
			const char *name;
			double *value;
		} optional[] = {
			{tide, "tide_mgal", &s.tide}, {sd, "sd_mgal", &s.sd},
			{duration, "dur_s", &s.duration}, {height, "height_m", &s.height},
			{latitude, "lat", &s.latitude}, {longitude, "lon", &s.longitude},
			{elevation, "elev_m", &s.elevation}, {pressure, "pressure_hpa", &s.pressure},
		};
		for (const Optional &o : optional)
			if (!optionalNumber(problem, lineNumber, o.name, field(o.index), o.value))
				return false;
		std::string_view keepText = field(keep);
		// An empty or absent keep leaves the Sample's default.
		if (keepText == "0")
			s.keep = false;
		else if (!keepText.empty() && keepText != "1")
			return problem.at(lineNumber, "keep", quoted(keepText) + " is not 1 or 0");
		samples->push_back(std::move(s));
	}
	return true;
}

// ---- the meters' exports --------------------------------------------

// "/\tKey:\tvalue" of a "/"-comment header.
std::string headerValue(std::string_view text, std::string_view key)
{
	// The first "/" line holding the key wins, and none gives an empty string. The search is
	// case-sensitive, and the CG-6 and CG-5 readers pass differently spelled keys.
	for (std::string_view line : lines(text)) {
		if (line.empty() || line[0] != '/')
			continue;
		std::size_t at = line.find(key);
		if (at != std::string_view::npos)
			return std::string(trimmedField(line.substr(at + key.size())));
	}
	return {};
}

bool meterUtc(const Problem &problem, long line, std::string_view column,
    std::string_view date, std::string_view time, double offsetHours, double *utc)
{
	// "2026/06/15" and "09:40:30" become "2026-06-15T09:40:30Z". The text is read as if it were
	// UTC and the offset is added afterwards: 5 hours make it 14:40:30.
	std::string text(date);
	std::replace(text.begin(), text.end(), '/', '-');
	text += "T";
	text += time;
	text += "Z";
	if (!readUtc(text, utc))
		return problem.at(line, column, quoted(std::string(date) + " " +
		    std::string(time)) + " is not a date and time");
	*utc += offsetHours * 3600;
	return true;
}

// Survey and meter are looked up once over the whole text, so all the samples of a file get the
// same ones, even when it has several column headers.
bool readCg6(const Problem &problem, std::string_view text, std::vector<Sample> *samples)
{
	const std::string survey = headerValue(text, "Survey Name:");
	const std::string meter = headerValue(text, "Instrument Serial Number:");
	std::vector<std::string_view> all = lines(text);
	std::vector<std::string_view> header;
	std::map<std::string, std::size_t, std::less<>> columns;
	for (std::size_t k = 0; k < all.size(); k++) {
		std::string_view line = all[k];
		const long lineNumber = static_cast<long>(k) + 1;
		// This line also starts with "/", so it has to be tested before the comments are skipped.
		if (line.starts_with("/Station")) {
			// A header again (exports pasted together) starts afresh.
			header = split(line.substr(1), '\t');
			// Positions from an earlier header must not survive, because the new one may order its
			// columns differently.
			columns.clear();
			for (std::size_t i = 0; i < header.size(); i++)
				columns.emplace(std::string(trimmedField(header[i])), i);
			for (const char *name : {"Station", "Date", "Time", "CorrGrav", "Line",
			    "StdDev", "TideCorr", "MeasurDur", "InstrHeight"})
				if (!columns.contains(name))
					return problem.at(lineNumber, name, "column is missing from the header");
			continue;
		}
		if (line.empty() || line[0] == '/' || trimmedField(line).empty())
			continue;
		if (header.empty())
			return problem.at(lineNumber, "Station", "row before the column header");
		auto fields = split(line, '\t');
		// Extra fields at the end are tolerated; fewer would let a column index run past the row.
		if (fields.size() < header.size())
			return problem.at(lineNumber, "row", std::to_string(fields.size()) +
			    " fields where the header names " + std::to_string(header.size()));
		auto field = [&](const char *name) -> std::string_view {
			auto found = columns.find(name);
			// The position columns are not among the required ones, so a missing one reads as
			// empty.
			return found == columns.end() ? std::string_view() : trimmedField(fields[found->second]);
		};
		Sample s;
		s.file = problem.path;
		s.line = lineNumber;
		s.survey = survey;
		s.meter = meter;
		s.station = std::string(field("Station"));
		s.loop = numberedName(field("Line"));
		if (!meterUtc(problem, lineNumber, "Date", field("Date"), field("Time"), 0, &s.utc))
			return false;
		double gravity;
		if (!numberField(problem, lineNumber, "CorrGrav", field("CorrGrav"), &gravity) ||
		    !numberField(problem, lineNumber, "TideCorr", field("TideCorr"), &s.tide) ||
		    !optionalNumber(problem, lineNumber, "StdDev", field("StdDev"), &s.sd) ||
		    !optionalNumber(problem, lineNumber, "MeasurDur", field("MeasurDur"), &s.duration) ||
		    !optionalNumber(problem, lineNumber, "InstrHeight", field("InstrHeight"), &s.height))
			return false;
		// The exported gravity has the tide correction in it. occupationOf adds the tide to the
		// reading again, so it must come out here or it would count twice: 5000.100 with a tide of
		// 0.050 is stored as 5000.050.
		s.reading = gravity - s.tide;
		// The position typed by the user, else the meter's GPS.
		for (auto [latitude, longitude, elevation] : {
		    // The latitude alone decides: once it is set, the GPS columns are not read, even if
		    // the typed longitude or elevation was blank.
		    std::array<const char *, 3>{"LatUser", "LonUser", "ElevUser"},
		    std::array<const char *, 3>{"LatGPS", "LonGPS", "ElevGPS"}}) {
			if (!std::isnan(s.latitude))
				break;
			if (!optionalNumber(problem, lineNumber, latitude, field(latitude), &s.latitude) ||
			    !optionalNumber(problem, lineNumber, longitude, field(longitude), &s.longitude) ||
			    !optionalNumber(problem, lineNumber, elevation, field(elevation), &s.elevation))
				return false;
		}
		samples->push_back(std::move(s));
	}
	return true;
}

bool readCg5(const Problem &problem, std::string_view text, std::vector<Sample> *samples)
{
	const std::string survey = headerValue(text, "Survey name:");
	const std::string meter = headerValue(text, "Instrument S/N:");
	// Stays 0 when the header has no such line, so the times are then taken as UTC.
	double gmtDifference = 0;
	const std::string difference = headerValue(text, "GMT DIFF.:");
	if (!difference.empty() && !wholeNumber(difference, &gmtDifference))
		return problem.file("GMT DIFF. " + quoted(difference) + " is not a number");
	// The fields of a row in their order; the code uses only their number, and the indices below
	// follow this list.
	static const char *const names[] = {"LINE", "STATION", "ALT.", "GRAV.", "SD.",
	    "TILTX", "TILTY", "TEMP", "TIDE", "DUR", "REJ", "TIME", "DEC.TIME+DATE",
	    "TERRAIN", "DATE"};
	std::vector<std::string_view> all = lines(text);
	for (std::size_t k = 0; k < all.size(); k++) {
		std::string_view line = trimmedField(all[k]);
		const long lineNumber = static_cast<long>(k) + 1;
		// Comments and column titles are skipped. The line was trimmed first, so leading blanks do
		// not hide them.
		if (line.empty() || line[0] == '/' || line.starts_with("Line"))
			continue;
		auto fields = splitBlanks(line);
		// The fields are found by position alone, so any other count would put values in the wrong
		// place.
		if (fields.size() != std::size(names))
			return problem.at(lineNumber, "row", std::to_string(fields.size()) +
			    " fields where a CG-5 row has 15");
		Sample s;
		s.file = problem.path;
		s.line = lineNumber;
		s.survey = survey;
		s.meter = meter;
		// Line and station numbers are written with decimals; "12.000" must become "12" to match
		// the same name in another layout.
		s.loop = numberedName(fields[0]);
		s.station = numberedName(fields[1]);
		double gravity, altitude;
		if (!numberField(problem, lineNumber, "ALT.", fields[2], &altitude) ||
		    !numberField(problem, lineNumber, "GRAV.", fields[3], &gravity) ||
		    !numberField(problem, lineNumber, "SD.", fields[4], &s.sd) ||
		    !numberField(problem, lineNumber, "TIDE", fields[8], &s.tide) ||
		    !numberField(problem, lineNumber, "DUR", fields[9], &s.duration) ||
		    !meterUtc(problem, lineNumber, "TIME", fields[14], fields[11],
		        gmtDifference, &s.utc))
			return false;
		// The tide is taken out as in readCg6, because it is added again when occupations are
		// formed.
		s.reading = gravity - s.tide;
		s.elevation = altitude;
		samples->push_back(std::move(s));
	}
	return true;
}

bool readBurris(const Problem &problem, std::string_view text, std::vector<Sample> *samples)
{
	// There is no header: each line that is not blank must be a row.
	std::vector<std::string_view> all = lines(text);
	for (std::size_t k = 0; k < all.size(); k++) {
		const long lineNumber = static_cast<long>(k) + 1;
		if (trimmedField(all[k]).empty())
			continue;
		auto fields = splitBlanks(all[k]);
		if (fields.size() != 15 && fields.size() != 16)
			return problem.at(lineNumber, "row", std::to_string(fields.size()) +
			    " fields where a Burris row has 16 (15 without the operator)");
		// From the meter on, the 15-field form is the 16-field one.
		const std::size_t m = fields.size() == 16 ? 2 : 1;
		Sample s;
		s.file = problem.path;
		s.line = lineNumber;
		s.station = numberedName(fields[0]);
		s.meter = std::string(fields[m]);
		double gravity;
		if (!meterUtc(problem, lineNumber, "date", fields[m + 1], fields[m + 2], 0, &s.utc) ||
		    !numberField(problem, lineNumber, "gravity", fields[m + 3], &gravity) ||
		    !numberField(problem, lineNumber, "tide", fields[m + 6], &s.tide) ||
		    !numberField(problem, lineNumber, "height", fields[m + 10], &s.height) ||
		    !numberField(problem, lineNumber, "elevation", fields[m + 11], &s.elevation) ||
		    !numberField(problem, lineNumber, "latitude", fields[m + 12], &s.latitude) ||
		    !numberField(problem, lineNumber, "longitude", fields[m + 13], &s.longitude))
			return false;
		s.reading = gravity - s.tide;
		// The row has no loop, so the samples of one UTC day form one. The survey is left unset.
		s.loop = utcDay(s.utc);
		samples->push_back(std::move(s));
	}
	return true;
}

// Writes its own leading comma, so it must follow a field that has none after it. A NaN leaves the
// field empty, which optionalNumber reads back as no value.
void csvNumber(std::string *row, double value, const char *format = "%.6f")
{
	row->push_back(',');
	if (std::isnan(value))
		return;
	char text[64];
	std::snprintf(text, sizeof text, format, value);
	row->append(text);
}

} // namespace

// The order of these names must match the order in which writeReadingsCsv appends the fields.
const char *const readingsCsvHeader =
    "survey,loop,occupation,meter,station,utc,reading_mgal,tide_mgal,sd_mgal,"
    "dur_s,height_m,pressure_hpa,keep,lat,lon,elev_m";

const char *layoutName(ReadingsLayout layout)
{
	switch (layout) {
	case ReadingsLayout::neutralCsv:
		return "readings CSV";
	case ReadingsLayout::cg6:
		return "CG-6 export";
	case ReadingsLayout::cg5:
		return "CG-5 export";
	case ReadingsLayout::burris:
		return "Burris export";
	}
	// Reached only by a value outside the four layouts.
	return "";
}

// Makes equal numbers equal names: "12.000" gives "12" and "12.50" gives "12.5". Text without a
// point, such as "100", keeps its zeros, and text that is no number, such as "A1.0", is returned
// as it stands.
std::string numberedName(std::string_view text)
{
	double value;
	std::size_t point = text.find('.');
	if (point == std::string_view::npos || !wholeNumber(text, &value))
		return std::string(text);
	std::size_t end = text.size();
	while (end > point + 1 && text[end - 1] == '0')
		end--;
	// Only zeros followed the point, so the point goes too.
	if (end == point + 1)
		end = point;
	std::string name(text.substr(0, end));
	// ".000" is the number 0.
	if (name.empty() || name == "-" || name == "+")
		name += "0";
	return name;
}

bool readUtc(std::string_view text, double *utc)
{
	// The fraction of the second, which the civil reader does not take.
	std::string whole(trimmedField(text));
	double fraction = 0;
	// Index 19 is the place right after YYYY-MM-DDTHH:MM:SS. From "2026-06-15T09:40:30.25Z" the
	// fraction is 0.25, and "2026-06-15T09:40:30Z" is left for readInstant.
	if (whole.size() > 20 && whole[19] == '.') {
		std::size_t end = 20;
		while (end < whole.size() && whole[end] >= '0' && whole[end] <= '9')
			end++;
		// A point with no digit behind it is refused.
		if (end == 20 || !wholeNumber(std::string_view(whole).substr(19, end - 19), &fraction))
			return false;
		whole.erase(19, end - 19);
	}
	// A time of no stated zone is no UTC time.
	if (whole.size() <= 19 || !(whole[19] == 'Z' || whole[19] == '+' || whole[19] == '-'))
		return false;
	std::chrono::sys_seconds at;
	char message[128];
	// A null return means the instant was read; anything else is an error. The fraction is added
	// to the whole seconds afterwards.
	if (readInstant(whole.c_str(), Zone{}, &at, message, sizeof message) != nullptr)
		return false;
	*utc = static_cast<double>(at.time_since_epoch().count()) + fraction;
	return true;
}

// The tests go from the most telling to the least: the meters' own comment lines, then a CSV
// header, then the bare shape of a Burris row. The tide files are tried last and only to give a
// clearer message.
bool detectLayout(std::string_view text, ReadingsLayout *layout, std::string *problem)
{
	// A meter's marks may stand below other header lines, so the first 40 lines that are not blank
	// are searched.
	std::vector<std::string_view> first = firstLines(text, 40);
	if (first.empty()) {
		*problem = "empty: no readings";
		return false;
	}
	for (std::string_view line : first) {
		if (line.starts_with("/") && containsText(line, "CG-6")) {
			*layout = ReadingsLayout::cg6;
			return true;
		}
		if (line.starts_with("/") && (containsText(line, "CG-5") ||
		    containsText(line, "---LINE---STATION"))) {
			*layout = ReadingsLayout::cg5;
			return true;
		}
	}
	auto header = split(first[0], ',');
	// Either name is enough. A header that has one but lacks the other then gets readNeutralCsv's
	// message about the missing column.
	if (std::find(header.begin(), header.end(), "station") != header.end() ||
	    std::find(header.begin(), header.end(), "reading_mgal") != header.end()) {
		*layout = ReadingsLayout::neutralCsv;
		return true;
	}
	if (isBurrisRow(first[0])) {
		*layout = ReadingsLayout::burris;
		return true;
	}
	// A file of the tide model's given in its place: named as the
	// library's own readers name it.
	if (tide::FileKind kind = tide::fileKindOf(text); kind.family != tide::FileKind::unknown) {
		*problem = std::string("looks like ") + tide::fileKindName(kind) + ", not readings";
		return false;
	}
	*problem = "not readings: neither a readings CSV (a header with station, utc "
	    "and reading_mgal) nor a CG-6, CG-5 or Burris export";
	return false;
}

// Samples are appended, so several files can be read into one vector. When this returns false,
// samples already added from the failing file may remain in it.
bool readReadingsFile(const char *path, std::vector<Sample> *samples,
    std::string *message, ReadingsLayout *layoutRead)
{
	const Problem problem{message, path};
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return problem.file(std::strerror(errno));
	std::string text;
	char block[1 << 16];
	// The last block is usually short: read fails but gcount is above 0, so the bytes still have
	// to be taken. A second failing read has gcount 0 and ends the loop.
	while (in.read(block, sizeof block) || in.gcount() > 0) {
		text.append(block, static_cast<std::size_t>(in.gcount()));
		// Tested after each block, so the text never grows past the limit by more than one block
		// of 65536 bytes.
		if (text.size() > largestReadingsFile)
			return problem.file("larger than any survey's readings");
	}
	// Reaching the end sets only the eof and fail bits; bad means that the reading itself broke
	// off.
	if (in.bad())
		return problem.file(std::strerror(errno));
	if (text.find('\0') != std::string::npos)
		return problem.file("not readings: it holds NUL bytes");
	ReadingsLayout layout;
	std::string what;
	if (!detectLayout(text, &layout, &what))
		return problem.file(what);
	if (layoutRead != nullptr)
		*layoutRead = layout;
	// The checks below start here, leaving samples from earlier files alone.
	const std::size_t first = samples->size();
	bool read = false;
	switch (layout) {
	case ReadingsLayout::neutralCsv:
		read = readNeutralCsv(problem, text, samples);
		break;
	case ReadingsLayout::cg6:
		read = readCg6(problem, text, samples);
		break;
	case ReadingsLayout::cg5:
		read = readCg5(problem, text, samples);
		break;
	case ReadingsLayout::burris:
		read = readBurris(problem, text, samples);
		break;
	}
	if (!read)
		return false;
	// The layouts' own names of the gravity and tide columns.
	static const char *const gravityColumn[] = {"reading_mgal", "CorrGrav", "GRAV.", "gravity"};
	static const char *const tideColumn[] = {"tide_mgal", "TideCorr", "TIDE", "tide"};
	static const char *const stationColumn[] = {"station", "Station", "STATION", "station"};
	// The three lists above are indexed by the layout, so they must follow the order of the
	// ReadingsLayout values.
	const int kind = static_cast<int>(layout);
	for (std::size_t i = first; i < samples->size(); i++) {
		const Sample &s = (*samples)[i];
		if (trimmedField(s.station).empty())
			return problem.at(s.line, stationColumn[kind], "is empty");
		// Negated so that a NaN is refused too. This is the reading after the tide was taken out,
		// hence the remark in the message.
		if (!(std::fabs(s.reading) <= largestReading))
			return problem.at(s.line, gravityColumn[kind], "not a meter's reading "
			    "(beyond 10^7 mGal, the tide taken out)");
		if (!(std::fabs(s.tide) <= largestTide))
			return problem.at(s.line, tideColumn[kind], "not a tide (beyond 100 mGal)");
	}
	return true;
}

bool writeReadingsCsv(std::FILE *to, const std::vector<Sample> &samples)
{
	if (std::fprintf(to, "%s\n", readingsCsvHeader) < 0)
		return false;
	std::string row;
	for (const Sample &s : samples) {
		// The station ends with a comma and the time has none after it, because csvNumber puts its
		// comma in front.
		row = s.survey + "," + s.loop + "," + s.occupation + "," + s.meter + "," +
		    s.station + ",";
		row += utcText(s.utc);
		csvNumber(&row, s.reading);
		csvNumber(&row, s.tide);
		csvNumber(&row, s.sd);
		// %g drops trailing zeros, so a duration of 60 is written as "60".
		csvNumber(&row, s.duration, "%g");
		csvNumber(&row, s.height, "%.3f");
		csvNumber(&row, s.pressure, "%.2f");
		row += s.keep ? ",1" : ",0";
		csvNumber(&row, s.latitude, "%.7f");
		csvNumber(&row, s.longitude, "%.7f");
		csvNumber(&row, s.elevation, "%.3f");
		row += '\n';
		// Output is buffered, so a full disk may show only when the stream is closed;
		// writeReadingsFile checks that as well.
		if (std::fwrite(row.data(), 1, row.size(), to) != row.size())
			return false;
	}
	return true;
}

// The fraction is measured from the second below and lies from 0 to just under 1: 90.25 gives
// 00:01:30 and 0.25.
SampleClock sampleClock(double utc)
{
	const CivilTime t = fieldsOf(utc);
	return SampleClock{t.year, t.month, t.day, t.hour, t.minute, t.second, utc - std::floor(utc)};
}

// The rows go to a neighbouring ".partial" file that is renamed at the end, so a failure on the
// way leaves an existing file at path as it was.
bool writeReadingsFile(const char *path, const std::vector<Sample> &samples,
    std::string *message)
{
	const std::string temporary = std::string(path) + ".partial";
	std::FILE *out = std::fopen(temporary.c_str(), "w");
	if (out == nullptr) {
		*message = printable(temporary) + ": " + std::strerror(errno);
		return false;
	}
	const bool written = writeReadingsCsv(out, samples);
	// Saved before fclose, which may change errno; the message then gives the cause of the failed
	// write.
	const int error = errno;
	// fclose comes first in the condition so that the stream is closed even when writing failed.
	// It also flushes, so its own failure means that rows were lost.
	if (std::fclose(out) != 0 || !written) {
		*message = printable(path) + ": " + std::strerror(written ? errno : error);
		std::remove(temporary.c_str());
		return false;
	}
	if (std::rename(temporary.c_str(), path) != 0) {
		*message = printable(path) + ": " + std::strerror(errno);
		std::remove(temporary.c_str());
		return false;
	}
	return true;
}

std::string utcText(double utc)
{
	using namespace std::chrono;
	// Rounded to the millisecond before it is split, so a carry reaches the seconds: 30.9996 is
	// written as 31 and not as 30 with a fraction of 1000.
	const milliseconds at(std::llround(utc * 1000));
	// Rounds down also before 1970, so the fraction stays between 0 and 999: -0.25 s is second -1
	// and 750 ms.
	const sys_seconds whole(floor<seconds>(at));
	const CivilTime t = civilTime(whole);
	char text[48];
	int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d",
	    t.year, t.month, t.day, t.hour, t.minute, t.second);
	// A whole second is written without a fraction; 250 ms gives ".250". readUtc takes both forms
	// back.
	if (const int64_t fraction = (at - whole.time_since_epoch()).count(); fraction != 0)
		length += std::snprintf(text + length, sizeof text - length, ".%03d",
		    static_cast<int>(fraction));
	std::snprintf(text + length, sizeof text - length, "Z");
	return text;
}
