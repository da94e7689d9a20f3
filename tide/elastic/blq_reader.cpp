// Reading a station's ocean-loading coefficients from a BLQ file, as the
// ocean-loading service writes it: the unit from its header, the record
// of the station nearest the one asked for, every record checked.
#include "bounds/bounds.h"
#include "kinds/file_kind.h"
#include "file_lines.h"
#include "model_constants.h"
#include "text/printable_text.h"
#include "tide_bounds.h"
#include "tide_elastic.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using tide::degree;
using tide::fail;
using tide::FileLines;
using tide::LineRead;
using tide::nextLine;
using tide::nextWord;
using tide::readNumbers;
using tide::readRow;
using tide::RowRead;
using tide::trimmed;
using tide::wholeNumber;

constexpr int coefficientRows = 6;  // three amplitude rows, three phase rows

// A record farther than this from the station is another station's.
constexpr double nearestRecordKm = 10.0;
// Mean radius of the Earth (IUGG), km: distances to the 10 km of the rule,
// where the sphere's error is a few metres.
constexpr double earthRadiusKm = 6371.0;

// Beyond any real loading: the largest coastal gravity loading, of M2 in
// the bays of the North Atlantic, is about 30 microgal; tilts reach a few
// hundred nrad.  Larger amplitudes are a damaged or hostile file.
constexpr double largestGravityMicrogal = 100.0;
constexpr double largestTilt = 1.0e4;  // nrad

// The units of the gravity amplitudes a header may state, with the factor
// into microgal.  The service writes nm/s2 (1 nm/s2 = 0.1 microgal).
struct AmplitudeUnit {
	std::string_view name;  // lower case
	double microgal;        // microgal per unit; 0 for lengths
};
constexpr AmplitudeUnit amplitudeUnits[] = {
	{"nm/s2", 0.1}, {"nm/s^2", 0.1}, {"nm/s**2", 0.1}, {"nms-2", 0.1},
	{"microgal", 1.0}, {"ugal", 1.0}, {"\xc2\xb5gal", 1.0},
	// displacement files
	{"m", 0}, {"mm", 0}, {"metres", 0}, {"meters", 0},
};
constexpr double serviceUnitMicrogal = 0.1;

// Whether a line begins as a row of numbers does, to tell a damaged row
// from the next station's name: a sign, a digit or a point, or a first
// word that is wholly a number (nan, inf).
bool looksLikeNumbers(std::string_view text)
{
	double x;
	std::string_view rest = text;
	if (wholeNumber(nextWord(&rest), &x))
		return true;
	if (!text.empty() && (text.front() == '+' || text.front() == '-'))
		text.remove_prefix(1);
	return !text.empty() && (std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.');
}

// Text of the file in a message: its control characters and stray bytes
// as '?', so that a message never carries the file's raw bytes.
std::string shown(std::string_view text)
{
	return printable(text, ShownOn::wellFormed);
}

// Great-circle distance on the mean sphere, km, by the haversine formula.
double distanceKm(double longitude1, double latitude1, double longitude2, double latitude2)
{
	double sinLatitude = std::sin((latitude2 - latitude1) * degree / 2);
	double sinLongitude = std::sin((longitude2 - longitude1) * degree / 2);
	double a = sinLatitude * sinLatitude + std::cos(latitude1 * degree) *
	           std::cos(latitude2 * degree) * sinLongitude * sinLongitude;
	return 2 * earthRadiusKm * std::asin(std::sqrt(std::fmin(a, 1.0)));
}

struct Record {
	char name[sizeof OceanLoading{}.station];  // shown as printable
	long nameLine;
	bool located;  // a lon/lat line was read
	double longitude, latitude;
	int rows;
	double row[coefficientRows][oceanLoadingWaves];
	long rowLine[coefficientRows];
};

struct Reading : tide::FileReading {
	double longitude, latitude;  // the station asked for
	double unit;  // microgal per unit of the gravity amplitudes; 0 if unstated
	long unitLine;
	int records;
	Record current, chosen;
	bool inRecord, hasChosen;
	double chosenDistance;
	// The first record within the 10 km, which every other one there
	// must equal.
	Record near;
	bool hasNear;
};

// A "$$" line: the header's kind and unit; in a record, its coordinates.
bool readComment(Reading &r, std::string_view comment)
{
	if (startsWithNoCase(comment, "ocean loading") && containsNoCase(comment, "displacement"))
		return fail(r, ": displacement loading, not gravity (ask the service for gravity)");
	if (startsWithNoCase(comment, "amplitudes")) {
		std::string_view unit = trimmed(comment.substr(std::string_view("amplitudes").size()));
		if (!unit.empty() && unit.front() == '(')
			unit = trimmed(unit.substr(1));
		std::size_t n = 0;
		while (n < unit.size() && !isPosixSpace(unit[n]) && unit[n] != ')')
			n++;
		unit = unit.substr(0, n);
		double microgal = -1;
		for (const AmplitudeUnit &known : amplitudeUnits)
			if (unit.size() == known.name.size() && startsWithNoCase(unit, known.name))
				microgal = known.microgal;
		if (microgal == 0)
			return fail(r, ": displacement loading, not gravity (ask the service for gravity)");
		if (microgal < 0)
			return fail(r, ":%ld: unknown unit of amplitude \"%s\"", r.line,
			            shown(unit).c_str());
		if (r.unit != 0 && r.unit != microgal)
			return fail(r, ":%ld: unit of amplitude differs from line %ld's", r.line,
			            r.unitLine);
		r.unit = microgal;
		r.unitLine = r.line;
		return true;
	}
	std::size_t at = comment.find("lon/lat:");
	if (r.inRecord && !r.current.located && at != std::string_view::npos) {
		std::string_view place = comment.substr(at + std::string_view("lon/lat:").size());
		double number[3];
		if (!readNumbers(place, 3, number) && !readNumbers(place, 2, number))
			return fail(r, ":%ld: expected longitude, latitude and height after lon/lat:",
			            r.line);
		if (std::fabs(number[0]) > 360 || std::fabs(number[1]) > 90)
			return fail(r, ":%ld: no place on Earth at lon/lat %g %g", r.line,
			            number[0], number[1]);
		r.current.located = true;
		r.current.longitude = number[0];
		r.current.latitude = number[1];
	}
	return true;
}

// A record at its end: all six rows, amplitudes a loading can have; then
// kept if it is the nearest so far.
bool endRecord(Reading &r)
{
	Record &record = r.current;
	r.inRecord = false;
	if (record.rows < coefficientRows)
		return fail(r, ":%ld: %s has %d rows of coefficients, expected 6", r.line,
		            record.name, record.rows);
	double gravityLimit = largestGravityMicrogal / (r.unit != 0 ? r.unit : serviceUnitMicrogal);
	for (int i = 0; i < 3; i++)
		for (double amplitude : record.row[i]) {
			if (amplitude < 0)
				return fail(r, ":%ld: negative amplitude", record.rowLine[i]);
			if (amplitude > (i == 0 ? gravityLimit : largestTilt))
				return fail(r, ":%ld: amplitude %g beyond any ocean loading",
				            record.rowLine[i], amplitude);
		}
	r.records++;
	// A record without its place could be any station's.
	if (!record.located)
		return fail(r, ":%ld: %s has no lon/lat line; cannot tell whose record it is",
		            record.nameLine, record.name);
	double distance = distanceKm(r.longitude, r.latitude, record.longitude, record.latitude);
	// Two records of the station that differ: the file's order must not
	// choose between them.
	if (distance <= nearestRecordKm) {
		if (!r.hasNear) {
			r.near = record;
			r.hasNear = true;
		} else if (std::memcmp(r.near.row, record.row, sizeof record.row) != 0) {
			return fail(r, ": %s (line %ld) and %s (line %ld) both lie within 10 km, "
			            "with different coefficients", r.near.name, r.near.nameLine,
			            record.name, record.nameLine);
		}
	}
	if (!r.hasChosen || distance < r.chosenDistance) {
		r.chosen = record;
		r.chosenDistance = distance;
		r.hasChosen = true;
	}
	return true;
}

bool readLines(Reading &r, int fd)
{
	FileLines file(fd);
	std::string_view text;
	for (;;) {
		LineRead got = nextLine(r, file, &text, "a BLQ file");
		if (got == LineRead::failed || got == LineRead::tooLong)
			return false;
		if (got == LineRead::end)
			break;
		// A byte-order mark, as some editors write UTF-8, is no text.
		if (r.line == 1 && text.starts_with("\xef\xbb\xbf"))
			text.remove_prefix(3);
		text = trimmed(text);
		if (text.empty())
			continue;
		if (text.starts_with("$$")) {
			if (!readComment(r, trimmed(text.substr(2))))
				return false;
			continue;
		}
		Record &record = r.current;
		if (r.inRecord && record.rows < coefficientRows) {
			std::string_view fault;
			switch (readRow(text, oceanLoadingWaves, record.row[record.rows], &fault)) {
			case RowRead::numbers:
				record.rowLine[record.rows++] = r.line;
				continue;
			case RowRead::notANumber:
				return fail(r, ":%ld: \"%s\" is not a number", r.line, shown(fault).c_str());
			case RowRead::notFinite:
				return fail(r, ":%ld: \"%s\" is not a finite number", r.line,
				            shown(fault).c_str());
			case RowRead::otherCount:
				break;
			}
			if (looksLikeNumbers(text))
				return fail(r, ":%ld: expected %d numbers", r.line, oceanLoadingWaves);
			if (!endRecord(r))
				return false;
		} else if (r.inRecord && !endRecord(r)) {
			return false;
		}
		double row[oceanLoadingWaves];
		if (readNumbers(text, oceanLoadingWaves, row))
			return fail(r, ":%ld: coefficients without a station line before them", r.line);
		record = Record{};
		std::size_t n = std::min(text.size(), sizeof record.name - 1);
		copyPrintable(record.name, text.substr(0, n), ShownOn::wellFormed);
		record.nameLine = r.line;
		r.inRecord = true;
	}
	if (r.inRecord && r.current.rows < coefficientRows)
		return fail(r, ":%ld: end of file, expected %d numbers", r.line, oceanLoadingWaves);
	if (r.inRecord && !endRecord(r))
		return false;
	if (r.records == 0)
		return fail(r, ": no station");
	if (!(r.chosenDistance <= nearestRecordKm)) {
		// The service warns of files whose longitudes and latitudes were
		// given the wrong way round; say so when that would explain it.
		bool swapped = distanceKm(r.longitude, r.latitude, r.chosen.latitude,
		                          r.chosen.longitude) <= nearestRecordKm;
		return fail(r, ": nearest station %s is %.1f km away, more than 10 km%s",
		            r.chosen.name, r.chosenDistance,
		            swapped ? " (longitude and latitude swapped?)" : "");
	}
	return true;
}

// A file of another kind that the library reads (an Earth-orientation
// file given for the loading) said to be so, in place of what its rows
// made of it.
void namedOtherKind(Reading &r, int fd)
{
	char start[tide::fileKindPrefix];
	ssize_t n = pread(fd, start, sizeof start, 0);
	if (n <= 0)
		return;
	tide::FileKind kind = tide::fileKindOf(std::string_view(start, static_cast<std::size_t>(n)));
	if (kind.family == tide::FileKind::earthOrientation)
		fail(r, ": looks like %s, not a BLQ file", tide::fileKindName(kind));
}

}  // namespace

extern "C" int readOceanLoading(const char *path, double longitude, double latitude,
                                OceanLoading *loading, char *message, size_t size)
{
	char none[1];
	message = tide::messageRoom(message, size, none);
	if (path == nullptr || loading == nullptr) {
		std::snprintf(message, size, "%s", path == nullptr ? "no BLQ file named"
		                                                   : "no ocean loading to read into");
		return -1;
	}
	// The place is looked for among the file's stations: one that is no
	// place on the Earth is refused as such, never answered with the
	// nearest station's distance.
	char place[160];
	if (tideCheckStation(longitude, latitude, 0.0, place, sizeof place) != 0) {
		std::snprintf(message, size, "%s: station asked for: %s", shown(path).c_str(), place);
		return -1;
	}
	// Not blocking at the open, so that a FIFO with no writer reads as
	// empty rather than waiting for one; the reads then block as usual
	// (a process substitution, <(...), still writes its file through).
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	int flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
	if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
		std::snprintf(message, size, "%s: %s", shown(path).c_str(), std::strerror(errno));
		if (fd >= 0)
			close(fd);
		return -1;
	}
	Reading r{};
	r.path = path;
	r.longitude = longitude;
	r.latitude = latitude;
	r.message = message;
	r.size = size;
	bool read = readLines(r, fd);
	if (!read)
		namedOtherKind(r, fd);
	close(fd);
	if (!read)
		return -1;
	double microgal = r.unit != 0 ? r.unit : serviceUnitMicrogal;
	OceanLoading chosen{};
	std::memcpy(chosen.station, r.chosen.name, sizeof chosen.station);
	for (int j = 0; j < oceanLoadingWaves; j++) {
		chosen.amplitude[j] = r.chosen.row[0][j] * microgal;
		chosen.phase[j] = r.chosen.row[3][j];
	}
	*loading = chosen;
	return 0;
}
