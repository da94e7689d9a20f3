// Any file as a BLQ file, for a station at the place the file's first
// lon/lat line gives (or anywhere).  The reader either refuses it with a
// message that names the file, or gives a loading that a plain reference
// parse written here finds in the file: the record of that name, its
// first row in microgal (nm/s2 / 10 unless the header says microgal),
// its fourth row as the phases, every amplitude from 0 to 100 microgal.
// A file the reference finds plainly good (one record, no place, no unit,
// short lines, plausible numbers) must be accepted.  The tide with what
// was read stays finite.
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

struct Reference {
	std::vector<std::string> lines;  // without comments and blank lines
	double microgal = 0.1;           // per unit of the file
	bool place = false, unitStated = false, longLine = false;
	double longitude = 0, latitude = 0;
};

Reference referenceParse(const uint8_t *data, size_t size)
{
	Reference r;
	std::string text(reinterpret_cast<const char *>(data), size), line;
	std::istringstream in(text);
	while (std::getline(in, line)) {
		if (line.size() > 1024)
			r.longLine = true;
		std::string t = trimmed(line);
		if (t.empty())
			continue;
		if (t.compare(0, 2, "$$") != 0) {
			r.lines.push_back(t);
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
			if (unit.compare(0, 8, "microgal") == 0)
				r.microgal = 1.0;
		}
		std::size_t at = t.find("lon/lat:");
		if (at != std::string::npos && !r.place) {
			r.place = std::sscanf(t.c_str() + at + 8, "%lf %lf", &r.longitude, &r.latitude) == 2;
		}
	}
	return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &path = fuzzFile("ocean_loading_fuzz", data, size);

	Reference reference = referenceParse(data, size);
	OceanLoading loading;
	char message[64];  // room for the path and more
	std::memset(message, 'x', sizeof message);
	if (readOceanLoading(path.c_str(), reference.longitude, reference.latitude, &loading, message,
	                     sizeof message) != 0) {
		if (std::memchr(message, '\0', sizeof message) == nullptr ||
		    std::strncmp(message, path.c_str(), path.size()) != 0)
			std::abort();
		// One record, no place, no unit, short lines, plausible numbers:
		// nothing to refuse.
		double row[6][oceanLoadingWaves];
		bool plain = reference.lines.size() == 7 && !reference.place && !reference.unitStated &&
		             !reference.longLine && !elevenNumbers(reference.lines[0], row[0]) &&
		             std::memchr(data, '\0', size) == nullptr &&
		             reference.lines[0].size() < sizeof loading.station;
		for (int i = 0; plain && i < 6; i++) {
			plain = elevenNumbers(reference.lines[static_cast<size_t>(i) + 1], row[i]);
			for (int j = 0; plain && j < oceanLoadingWaves; j++)
				plain = i >= 3 || (row[i][j] >= 0 && row[i][j] <= (i == 0 ? 1000 : 1e4));
		}
		if (plain)
			std::abort();
		return 0;
	}
	if (std::memchr(loading.station, '\0', sizeof loading.station) == nullptr)
		std::abort();
	// The record named: its name line, then its first six lines of numbers.
	bool found = false;
	for (size_t n = 0; !found && n + 6 < reference.lines.size(); n++) {
		if (reference.lines[n].compare(0, std::strlen(loading.station), loading.station) != 0)
			continue;
		double row[6][oceanLoadingWaves];
		bool rows = true;
		for (int i = 0; rows && i < 6; i++)
			rows = elevenNumbers(reference.lines[n + 1 + static_cast<size_t>(i)], row[i]);
		if (!rows)
			continue;
		found = true;
		for (int j = 0; j < oceanLoadingWaves; j++)
			found = found && loading.amplitude[j] == row[0][j] * reference.microgal &&
			        loading.phase[j] == row[3][j];
	}
	if (!found)
		std::abort();
	for (int j = 0; j < oceanLoadingWaves; j++)
		if (!(loading.amplitude[j] >= 0 && loading.amplitude[j] <= 100) ||
		    !std::isfinite(loading.phase[j]))
			std::abort();
	if (!std::isfinite(elasticEarthTide(2020, 6, 1, 12, 0, 0, 10, 50, 0, &loading)))
		std::abort();
	return 0;
}
