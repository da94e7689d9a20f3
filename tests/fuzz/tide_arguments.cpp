// tidetable's six arguments, read as tidetable reads them, against an
// independent reading: every text of a few hundred characters or fewer is
// taken exactly when it is wholly a number that strtod reads (blanks
// before and after it left aside), finite, the latitude -90 to 90, the longitude -360 to 360,
// the elevation -12000 to 100000 m, and the year, month and day whole
// decimal numbers naming a day of 1900-03-01 to 2100-02-28; a refusal is
// one line that names the argument, with no control character in it.
// What is taken is then asked of the models through the day series that
// tidetable prints, and compared with a direct call at the same moments:
// TamEarthTide bit for bit, the elastic model to 1e-5 microgal, every
// value finite.  No text leads to undefined behaviour (the sanitizers
// abort on it).
#include "tidetable/day_request.h"
#include "tide.h"
#include "tide_elastic.h"
#include "tide_station.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// text without the blanks (of the POSIX locale) before and after it.
std::string withoutBlanks(const std::string &text)
{
	const char *blanks = " \t\n\v\f\r";
	const std::size_t first = text.find_first_not_of(blanks);
	if (first == std::string::npos)
		return "";
	return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// strtod's reading of the whole text less its blanks around, or nan when
// it reads less or nothing is left.
double wholeText(const std::string &padded)
{
	const std::string text = withoutBlanks(padded);
	if (text.empty())
		return std::nan("");
	char *end;
	double value = std::strtod(text.c_str(), &end);
	return *end != '\0' ? std::nan("") : value;
}

// A whole decimal number: an optional sign, then digits only; its value
// held at 10^12 either way, far beyond any year, month or day.
bool wholeDecimal(const std::string &padded, long long *value)
{
	const std::string text = withoutBlanks(padded);
	std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
	if (text.size() == digits)
		return false;
	long long x = 0;
	for (std::size_t i = digits; i < text.size(); i++) {
		if (text[i] < '0' || text[i] > '9')
			return false;
		x = std::min(x * 10 + (text[i] - '0'), 1000000000000LL);
	}
	*value = text[0] == '-' ? -x : x;
	return true;
}

bool within(double x, double low, double high)
{
	return std::isfinite(x) && x >= low && x <= high;
}

// Whether tidetable must take the six texts.
bool takes(const std::string args[6])
{
	namespace cal = std::chrono;
	long long year, month, day;
	if (!within(wholeText(args[0]), -90, 90) || !within(wholeText(args[1]), -360, 360) ||
	    !within(wholeText(args[2]), -12000, 100000) || !wholeDecimal(args[3], &year) ||
	    !wholeDecimal(args[4], &month) || !wholeDecimal(args[5], &day) ||
	    year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31)
		return false;
	cal::year_month_day date{cal::year{static_cast<int>(year)},
	    cal::month{static_cast<unsigned>(month)}, cal::day{static_cast<unsigned>(day)}};
	return date.ok() && cal::sys_days(date) >= cal::sys_days(cal::year{1900} / 3 / 1) &&
	    cal::sys_days(date) <= cal::sys_days(cal::year{2100} / 2 / 28);
}

// What readDayRequest writes to standard error, caught in a file of its
// own for the call; libFuzzer's own reports keep the real one.
std::string refusalOf(const char *const argv[6], DayRequest *r, bool *taken)
{
	static std::FILE *caught = std::tmpfile();
	if (caught == nullptr)
		std::abort();
	std::fflush(stderr);
	int kept = dup(STDERR_FILENO);
	std::rewind(caught);
	if (ftruncate(fileno(caught), 0) != 0 || dup2(fileno(caught), STDERR_FILENO) < 0)
		std::abort();
	*taken = readDayRequest(argv, r);
	std::fflush(stderr);
	dup2(kept, STDERR_FILENO);
	close(kept);
	std::string text;
	char buffer[4096];
	std::size_t n;
	std::rewind(caught);
	while ((n = std::fread(buffer, 1, sizeof buffer, caught)) > 0)
		text.append(buffer, n);
	return text;
}

bool namesAnArgument(std::string_view message)
{
	const std::string_view prefix = "tide_arguments: ";
	if (!message.starts_with(prefix) || !message.ends_with('\n'))
		return false;
	message.remove_prefix(prefix.size());
	message.remove_suffix(1);
	for (char c : message)
		if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
			return false;  // a control character of an argument, shown raw
	for (std::string_view name : {"latitude \"", "longitude \"", "elevation \"", "year ",
	                              "month \"", "day \"", "date "})
		if (message.starts_with(name))
			return true;
	return false;
}

bool sameBits(double a, double b)
{
	return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// Six NUL-separated argument texts; missing ones are empty.
	std::string args[6];
	std::size_t field = 0;
	for (std::size_t i = 0; i < size && field < 6; i++) {
		if (data[i] == '\0')
			field++;
		else
			args[field] += static_cast<char>(data[i]);
	}
	const char *argv[6];
	for (int i = 0; i < 6; i++)
		argv[i] = args[i].c_str();

	DayRequest r;
	bool taken;
	std::string refusal = refusalOf(argv, &r, &taken);
	// The reader looks at no more than about a thousand characters of a
	// number that strtod must read (hexadecimal, say): beyond, the texts
	// are left to the reader.
	bool short_ = true;
	for (const std::string &a : args)
		short_ = short_ && a.size() <= 500;
	if (short_ && taken != takes(args))
		std::abort();
	if (!taken) {
		if (!namesAnArgument(refusal))
			std::abort();
		return 0;
	}
	if (!refusal.empty() || wholeText(args[0]) != r.latitude ||
	    wholeText(args[1]) != r.longitude || wholeText(args[2]) != r.elevation)
		std::abort();

	// The table's first and last minutes, as tidetable has them, against
	// the models called directly.
	for (TideModel model : {classicalModel, elasticModel}) {
		TideStation station;
		char message[256];
		if (prepareTideStation(&station, model, r.longitude, r.latitude, r.elevation,
		                       nullptr, message, sizeof message) != 0)
			std::abort();
		for (int hour : {0, 23}) {
			double series[2];
			stationTideSeries(&station, r.year, r.month, r.day, hour, 58, 0, 60, 2, series);
			for (int k = 0; k < 2; k++) {
				double direct = model == classicalModel
				    ? TamEarthTide(r.year, r.month, r.day, hour, 58 + k, 0, r.longitude,
				                   r.latitude, r.elevation, 0.0, 0.0)
				    : elasticEarthTide(r.year, r.month, r.day, hour, 58 + k, 0, r.longitude,
				                       r.latitude, r.elevation, nullptr);
				if (!std::isfinite(series[k]) || !std::isfinite(direct) ||
				    (model == classicalModel ? !sameBits(series[k], direct)
				                             : !(std::fabs(series[k] - direct) <= 1e-5)))
					std::abort();
			}
		}
	}
	return 0;
}
