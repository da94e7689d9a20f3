// Reading a station's ocean-loading coefficients from a BLQ file.
#include "tide_elastic.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int coefficientLines = 6;  // three amplitude lines, three phase lines

bool isBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text)
{
	while (!text.empty() && isBlank(text.front()))
		text.remove_prefix(1);
	while (!text.empty() && isBlank(text.back()))
		text.remove_suffix(1);
	return text;
}

// The eleven numbers of a coefficient line, nothing else on it.
bool readNumbers(std::string_view text, double number[oceanLoadingWaves])
{
	const char *p = text.data(), *end = text.data() + text.size();
	for (int j = 0; j < oceanLoadingWaves; j++) {
		while (p < end && isBlank(*p))
			p++;
		// from_chars takes no '+'; after one, its own '-' would be a second sign.
		if (p < end && *p == '+' && ++p < end && *p == '-')
			return false;
		auto [next, error] = std::from_chars(p, end, number[j]);
		if (error != std::errc() || !std::isfinite(number[j]) ||
		    (next < end && !isBlank(*next)))
			return false;
		p = next;
	}
	while (p < end && isBlank(*p))
		p++;
	return p == end;
}

}  // namespace

extern "C" int readOceanLoading(const char *path, OceanLoading *loading,
                                char *message, size_t size)
{
	std::FILE *file = std::fopen(path, "r");
	if (!file) {
		std::snprintf(message, size, "%s: %s", path, std::strerror(errno));
		return -1;
	}

	OceanLoading read{};
	char *line = nullptr;
	size_t capacity = 0;
	long lineNumber = 0;
	int coefficients = -1;  // lines of numbers read; -1 before the station line
	bool failed = false;
	while (coefficients < coefficientLines) {
		ssize_t length = getline(&line, &capacity, file);
		if (length < 0)
			break;
		lineNumber++;
		std::string_view text = trimmed(std::string_view(line, static_cast<size_t>(length)));
		if (text.empty() || text.starts_with("$$"))
			continue;
		if (coefficients < 0) {
			size_t n = std::min(text.size(), sizeof read.station - 1);
			std::memcpy(read.station, text.data(), n);
			coefficients = 0;
			continue;
		}
		double number[oceanLoadingWaves];
		if (!readNumbers(text, number)) {
			std::snprintf(message, size, "%s:%ld: expected %d numbers", path,
			              lineNumber, oceanLoadingWaves);
			failed = true;
			break;
		}
		if (coefficients < 3) {
			for (int j = 0; j < oceanLoadingWaves; j++)
				if (number[j] < 0) {
					std::snprintf(message, size, "%s:%ld: negative amplitude",
					              path, lineNumber);
					failed = true;
				}
		}
		if (failed)
			break;
		// The first amplitude line and the first phase line are the gravity.
		if (coefficients == 0)
			std::memcpy(read.amplitude, number, sizeof number);
		else if (coefficients == 3)
			std::memcpy(read.phase, number, sizeof number);
		coefficients++;
	}
	if (!failed && std::ferror(file)) {
		std::snprintf(message, size, "%s: %s", path, std::strerror(errno));
		failed = true;
	} else if (!failed && coefficients < 0) {
		std::snprintf(message, size, "%s: no station", path);
		failed = true;
	} else if (!failed && coefficients < coefficientLines) {
		std::snprintf(message, size, "%s:%ld: end of file, expected %d numbers",
		              path, lineNumber + 1, oceanLoadingWaves);
		failed = true;
	}
	std::free(line);
	std::fclose(file);
	if (failed)
		return -1;
	*loading = read;
	return 0;
}
