// Any file as a BLQ file, for a station near the place the file's first
// lon/lat line gives.  The reader either refuses it with a message that
// names the file and holds no control character, or gives a loading that
// a plain reference parse written here finds in the file: a record's
// first row in microgal (nm/s2 / 10 unless the header says microgal) and
// its fourth row as the phases, every amplitude from 0 to 100 microgal;
// that record is the nearest to the station, within 10 km by a distance
// reckoned here, every record has its place, and every record within
// 10 km holds the same numbers.  A file the reference finds plainly good
// (one record at the station, no unit, short lines, plausible numbers)
// must be accepted.  The tide with what was read stays finite.
#include "fuzz_file.h"
#include "tide_elastic.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string trimmed(const std::string &text)
{
	const char *blanks = " \t\r\n\f\v";
	std::size_t start = text.find_first_not_of(blanks);
	if (start == std::string::npos)
		return "";
	return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

// Eleven finite numbers, each a whole word as strtod reads it (decimal or
// hexadecimal, of any length), nothing else.
bool elevenNumbers(const std::string &line, double number[oceanLoadingWaves])
{
	std::istringstream words(line);
	std::string word;
	int n = 0;
	while (words >> word) {
		char *end;
		if (n == oceanLoadingWaves)
			return false;
		number[n] = std::strtod(word.c_str(), &end);
		if (*end != '\0' || !std::isfinite(number[n]))
			return false;
		n++;
	}
	return n == oceanLoadingWaves;
}

// A record as a plain reading finds it: its name line, the place of its
// first lon/lat line after the name, its rows of eleven numbers.
struct Record {
	std::string name;
	bool located = false;
	double longitude = 0, latitude = 0;
	std::vector<std::vector<double>> rows;
};

struct Reference {
	std::vector<Record> records;
	double microgal = 0.1;  // per unit of the file
	bool unitStated = false, longLine = false, nul = false;
};

// Exactly two or three whole numbers, as a lon/lat line has them.
bool place(const std::string &text, double *longitude, double *latitude)
{
	std::istringstream words(text);
	std::string word;
	std::vector<double> numbers;
	while (words >> word) {
		char *end;
		double x = std::strtod(word.c_str(), &end);
		if (*end != '\0' || !std::isfinite(x))
			return false;
		numbers.push_back(x);
	}
	if (numbers.size() != 2 && numbers.size() != 3)
		return false;
	*longitude = numbers[0];
	*latitude = numbers[1];
	return true;
}

Reference referenceParse(const uint8_t *data, size_t size)
{
	Reference r;
	std::string text(reinterpret_cast<const char *>(data), size), line;
	r.nul = text.find('\0') != std::string::npos;
	if (text.compare(0, 3, "\xef\xbb\xbf") == 0)
		text.erase(0, 3);  // a byte-order mark is no text
	std::istringstream in(text);
	while (std::getline(in, line)) {
		if (line.size() > 1024)
			r.longLine = true;
		std::string t = trimmed(line);
		if (t.empty())
			continue;
		if (t.compare(0, 2, "$$") != 0) {
			double row[oceanLoadingWaves];
			if (!r.records.empty() && elevenNumbers(t, row))
				r.records.back().rows.emplace_back(row, row + oceanLoadingWaves);
			else
				r.records.push_back(Record{t, false, 0, 0, {}});
			continue;
		}
		std::string lower;
		for (char c : t)
			lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		if (lower.find("amplitudes") != std::string::npos || lower.find("ocean") != std::string::npos)
			r.unitStated = true;
		std::string body = trimmed(lower.substr(2));
		if (body.compare(0, 10, "amplitudes") == 0) {
			std::string unit = trimmed(body.substr(10));
			if (!unit.empty() && unit[0] == '(')
				unit = trimmed(unit.substr(1));
			unit = unit.substr(0, unit.find_first_of(" \t)"));
			if (unit == "microgal" || unit == "ugal" || unit == "\xc2\xb5gal")
				r.microgal = 1.0;
		}
		// A line of the unit is no place, whatever else it holds.
		std::size_t at = body.compare(0, 10, "amplitudes") == 0 ? std::string::npos
		                                                        : t.find("lon/lat:");
		if (at != std::string::npos && !r.records.empty() && !r.records.back().located) {
			Record &record = r.records.back();
			record.located = place(t.substr(at + 8), &record.longitude, &record.latitude);
		}
	}
	return r;
}

// Distance on the sphere of radius 6371 km from the chord between the two
// places, a formula of its own beside the reader's haversine.
double chordKm(double longitude1, double latitude1, double longitude2, double latitude2)
{
	const double degree = M_PI / 180;
	auto point = [&](double longitude, double latitude, double p[3]) {
		p[0] = std::cos(latitude * degree) * std::cos(longitude * degree);
		p[1] = std::cos(latitude * degree) * std::sin(longitude * degree);
		p[2] = std::sin(latitude * degree);
	};
	double a[3], b[3];
	point(longitude1, latitude1, a);
	point(longitude2, latitude2, b);
	double chord = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
	                         (a[2] - b[2]) * (a[2] - b[2]));
	return 2 * 6371.0 * std::asin(std::fmin(chord / 2, 1.0));
}

// Where the rule of 10 km is not decided by the last metre.
constexpr double ruleKm = 10.0, slackKm = 0.001;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &path = fuzzFile("ocean_loading_fuzz", data, size);

	Reference reference = referenceParse(data, size);
	// The station asked for: the first record's place, moved north by up
	// to 12.7 km as the file's last byte says, so that both sides of the
	// rule of 10 km are met.
	double longitude = 0, latitude = 0;
	for (const Record &record : reference.records)
		if (record.located) {
			longitude = record.longitude;
			latitude = record.latitude;
			break;
		}
	if (size > 0 && std::fabs(latitude) < 89)
		latitude += (data[size - 1] - 128) * 0.001;

	OceanLoading loading;
	char message[256];
	std::memset(message, 'x', sizeof message);
	if (readOceanLoading(path.c_str(), longitude, latitude, &loading, message,
	                     sizeof message) != 0) {
		if (std::memchr(message, '\0', sizeof message) == nullptr ||
		    std::strncmp(message, path.c_str(), path.size()) != 0)
			std::abort();
		for (const char *c = message; *c != '\0'; c++)
			if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
				std::abort();  // the file's bytes echoed
		// One record at the station, no unit, short lines, plausible
		// numbers: nothing to refuse.
		bool plain = reference.records.size() == 1 && !reference.unitStated &&
		             !reference.longLine && !reference.nul;
		if (plain) {
			const Record &record = reference.records[0];
			double row[oceanLoadingWaves];
			plain = record.located && record.rows.size() == 6 &&
			        !elevenNumbers(record.name, row) &&
			        std::fabs(record.longitude) <= 360 && std::fabs(record.latitude) <= 90 &&
			        chordKm(longitude, latitude, record.longitude, record.latitude) <
			            ruleKm - slackKm &&
			        record.name.size() < sizeof loading.station;
			for (int i = 0; plain && i < 3; i++)
				for (int j = 0; plain && j < oceanLoadingWaves; j++)
					plain = record.rows[i][j] >= 0 &&
					        record.rows[i][j] <= (i == 0 ? 1000 : 1e4);
		}
		if (plain)
			std::abort();
		return 0;
	}
	if (std::memchr(loading.station, '\0', sizeof loading.station) == nullptr)
		std::abort();
	for (const char *c = loading.station; *c != '\0'; c++)
		if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
			std::abort();

	// Every record has its place and its six rows; the one read is the
	// nearest, within 10 km, and every record within 10 km holds the same
	// numbers.
	const Record *chosen = nullptr;
	double nearest = INFINITY, chosenKm = INFINITY;
	for (const Record &record : reference.records) {
		if (!record.located || record.rows.size() != 6)
			std::abort();
		double km = chordKm(longitude, latitude, record.longitude, record.latitude);
		nearest = std::fmin(nearest, km);
		bool same = true;
		for (int j = 0; j < oceanLoadingWaves; j++)
			same = same && loading.amplitude[j] == record.rows[0][static_cast<size_t>(j)] *
			                                        reference.microgal &&
			       loading.phase[j] == record.rows[3][static_cast<size_t>(j)];
		if (same && km < chosenKm) {
			chosen = &record;
			chosenKm = km;
		}
	}
	if (chosen == nullptr || chosenKm > ruleKm + slackKm || chosenKm > nearest + 1e-6)
		std::abort();
	for (const Record &record : reference.records)
		if (chordKm(longitude, latitude, record.longitude, record.latitude) < ruleKm - slackKm &&
		    record.rows != chosen->rows)
			std::abort();  // two records of the station that differ, one taken
	for (int j = 0; j < oceanLoadingWaves; j++)
		if (!(loading.amplitude[j] >= 0 && loading.amplitude[j] <= 100) ||
		    !std::isfinite(loading.phase[j]))
			std::abort();
	if (!std::isfinite(elasticEarthTide(2020, 6, 1, 12, 0, 0, longitude, latitude, 0,
	                                    &loading)))
		std::abort();
	return 0;
}
