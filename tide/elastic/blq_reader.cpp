// Reading a station's ocean-loading coefficients from a BLQ file, as the
// ocean-loading service writes it: the unit from its header, the record
// of the station nearest the one asked for, every record checked.
#include "file_lines.h"
#include "tide_elastic.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using tide::fail;
using tide::isBlank;
using tide::LineRead;
using tide::longestLine;
using tide::nextLine;
using tide::readNumbers;
using tide::trimmed;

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

char lower(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithWord(std::string_view text, std::string_view word)
{
	if (text.size() < word.size())
		return false;
	for (std::size_t i = 0; i < word.size(); i++)
		if (lower(text[i]) != word[i])
			return false;
	return true;
}

bool containsWord(std::string_view text, std::string_view word)
{
	for (std::size_t i = 0; i + word.size() <= text.size(); i++)
		if (startsWithWord(text.substr(i), word))
			return true;
	return false;
}

// Whether a line begins as a row of numbers does, to tell a damaged row
// from the next station's name.
bool looksLikeNumbers(std::string_view text)
{
	if (!text.empty() && (text.front() == '+' || text.front() == '-'))
		text.remove_prefix(1);
	return !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.');
}

// Great-circle distance on the mean sphere, km, by the haversine formula.
double distanceKm(double longitude1, double latitude1, double longitude2, double latitude2)
{
	constexpr double degree = 0.017453292519943295;
	double sinLatitude = std::sin((latitude2 - latitude1) * degree / 2);
	double sinLongitude = std::sin((longitude2 - longitude1) * degree / 2);
	double a = sinLatitude * sinLatitude + std::cos(latitude1 * degree) *
	           std::cos(latitude2 * degree) * sinLongitude * sinLongitude;
	return 2 * earthRadiusKm * std::asin(std::sqrt(std::fmin(a, 1.0)));
}

struct Record {
	char name[sizeof OceanLoading{}.station];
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
	int records, unlocated;
	Record current, chosen;
	bool inRecord, hasChosen;
	double chosenDistance;
	char unlocatedName[sizeof OceanLoading{}.station];
};

// A "$$" line: the header's kind and unit; in a record, its coordinates.
bool readComment(Reading &r, std::string_view comment)
{
	if (startsWithWord(comment, "ocean loading") && containsWord(comment, "displacement"))
		return fail(r, ": displacement loading, not gravity (ask the service for gravity)");
	if (startsWithWord(comment, "amplitudes")) {
		std::string_view unit = trimmed(comment.substr(std::string_view("amplitudes").size()));
		if (!unit.empty() && unit.front() == '(')
			unit = trimmed(unit.substr(1));
		std::size_t n = 0;
		while (n < unit.size() && !isBlank(unit[n]) && unit[n] != ')')
			n++;
		unit = unit.substr(0, n);
		double microgal = -1;
		for (const AmplitudeUnit &known : amplitudeUnits)
			if (unit.size() == known.name.size() && startsWithWord(unit, known.name))
				microgal = known.microgal;
		if (microgal == 0)
			return fail(r, ": displacement loading, not gravity (ask the service for gravity)");
		if (microgal < 0)
			return fail(r, ":%ld: unknown unit of amplitude \"%.*s\"", r.line,
			            static_cast<int>(unit.size()), unit.data());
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
	if (!record.located) {
		if (r.unlocated++ == 0)
			std::memcpy(r.unlocatedName, record.name, sizeof record.name);
		if (!r.hasChosen) {
			r.chosen = record;
			r.hasChosen = true;
		}
		return true;
	}
	double distance = distanceKm(r.longitude, r.latitude, record.longitude, record.latitude);
	if (!r.hasChosen || !r.chosen.located || distance < r.chosenDistance) {
		r.chosen = record;
		r.chosenDistance = distance;
		r.hasChosen = true;
	}
	return true;
}

bool readLines(Reading &r, std::FILE *file)
{
	char buffer[longestLine + 1];
	std::size_t length;
	for (;;) {
		LineRead got = nextLine(r, file, buffer, &length, "a BLQ file");
		if (got == LineRead::failed || got == LineRead::tooLong)
			return false;
		if (got == LineRead::end)
			break;
		std::string_view text = trimmed(std::string_view(buffer, length));
		if (text.empty())
			continue;
		if (text.starts_with("$$")) {
			if (!readComment(r, trimmed(text.substr(2))))
				return false;
			continue;
		}
		Record &record = r.current;
		if (r.inRecord && record.rows < coefficientRows) {
			if (readNumbers(text, oceanLoadingWaves, record.row[record.rows])) {
				record.rowLine[record.rows++] = r.line;
				continue;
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
		std::memcpy(record.name, text.data(), n);
		r.inRecord = true;
	}
	if (r.inRecord && r.current.rows < coefficientRows)
		return fail(r, ":%ld: end of file, expected %d numbers", r.line, oceanLoadingWaves);
	if (r.inRecord && !endRecord(r))
		return false;
	if (r.records == 0)
		return fail(r, ": no station");
	if (r.records > 1 && r.unlocated > 0)
		return fail(r, ": %d stations, %s without lon/lat; cannot choose one", r.records,
		            r.unlocatedName);
	if (r.chosen.located && !(r.chosenDistance <= nearestRecordKm)) {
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

}  // namespace

extern "C" int readOceanLoading(const char *path, double longitude, double latitude,
                                OceanLoading *loading, char *message, size_t size)
{
	std::FILE *file = std::fopen(path, "r");
	if (!file) {
		std::snprintf(message, size, "%s: %s", path, std::strerror(errno));
		return -1;
	}
	Reading r{};
	r.path = path;
	r.longitude = longitude;
	r.latitude = latitude;
	r.message = message;
	r.size = size;
	bool read = readLines(r, file);
	std::fclose(file);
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
