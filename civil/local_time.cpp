/*
 * tideseries' clocks: -z, the reading of start and end, the offset in
 * force at an instant.  The zones' rules are the system's database, read
 * by the C library through TZ and localtime_r; nothing here knows a zone.
 */
#include "civil/local_time.h"

#include "tide_bounds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// The span both models serve with right dates: the default model counts
// every fourth year as a leap year, 1900 and 2100 too.
constexpr sys_days firstDay = std::chrono::year(tideFirstYear) / tideFirstMonth / tideFirstDay;
constexpr sys_days lastDay = std::chrono::year(tideLastYear) / tideLastMonth / tideLastDay;

// The largest offset a zone has had is 15 h 13 min (Manila's, east of the
// date line, 1844); 26 h covers it and the offsets of a day on either
// side.
constexpr std::chrono::seconds widestOffset = std::chrono::hours(26);

// The number of the decimal digits text[at] to text[at + n - 1], or -1
// when one is not a digit (from_chars alone would take a sign or fewer
// digits).
static int fixedDigits(std::string_view text, std::size_t at, std::size_t n)
{
	int value = 0;
	for (std::size_t i = at; i < at + n; i++) {
		if (text[i] < '0' || text[i] > '9')
			return -1;
		value = value * 10 + (text[i] - '0');
	}
	return value;
}

// +hh:mm or -hh:mm, and +hh:mm:ss where seconds are allowed, up to
// 23:59:59 either way: seconds east of UTC, or false.
static bool readOffsetFields(std::string_view s, bool allowSeconds,
    int32_t *seconds)
{
	if ((s.size() != 6 && (!allowSeconds || s.size() != 9)) ||
	    (s[0] != '+' && s[0] != '-') || s[3] != ':' ||
	    (s.size() == 9 && s[6] != ':'))
		return false;
	const int hour = fixedDigits(s, 1, 2);
	const int minute = fixedDigits(s, 4, 2);
	const int second = s.size() == 9 ? fixedDigits(s, 7, 2) : 0;
	if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 ||
	    second > 59)
		return false;
	*seconds = (s[0] == '-' ? -1 : 1) * (hour * 3600 + minute * 60 + second);
	return true;
}

// An offset of -z in the forms of ISO 8601, +hh, +hhmm or +hh:mm (or with
// '-'), as +hh:mm: the form the instants are written and read back in.
static bool offsetInColonForm(std::string_view s, char form[7])
{
	if (s.size() != 3 && s.size() != 5 && s.size() != 6)
		return false;
	form[0] = s[0];
	form[1] = s[1];
	form[2] = s[2];
	form[3] = ':';
	form[4] = s.size() == 3 ? '0' : s[s.size() - 2];
	form[5] = s.size() == 3 ? '0' : s[s.size() - 1];
	form[6] = '\0';
	return s.size() != 6 || s[3] == ':';
}

// A name as the database spells its zones, Europe/Paris or Etc/GMT+5: no
// absolute path and no way out of the database's folder.
static bool looksLikeZoneName(std::string_view name)
{
	if (name.empty() || name.front() == '/' || name.back() == '/')
		return false;
	std::size_t start = 0;
	while (start <= name.size()) {
		std::size_t end = std::min(name.find('/', start), name.size());
		std::string_view part = name.substr(start, end - start);
		if (part.empty() || part == "." || part == "..")
			return false;
		for (char c : part)
			if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
			    c == '+' || c == '.'))
				return false;
		start = end + 1;
	}
	return true;
}

const char *readZone(const char *text, Zone *zone)
{
	constexpr const char *notAZone =
	    "not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris";
	std::string_view s(text);
	// A sign or a digit first is an offset, or a slip in one.
	if (!s.empty() && (s[0] == '+' || s[0] == '-' || std::isdigit(static_cast<unsigned char>(s[0])))) {
		char form[7];
		if (!offsetInColonForm(s, form) ||
		    !readOffsetFields(form, false, &zone->fixedOffset))
			return notAZone;
		zone->name = nullptr;
		std::memcpy(zone->fixedText, form, sizeof form);
		return nullptr;
	}
	if (!looksLikeZoneName(s))
		return notAZone;
	const char *folder = std::getenv("TZDIR");
	std::string path = std::string(folder != nullptr && *folder != '\0' ?
	    folder : "/usr/share/zoneinfo") + "/" + text;
	// Every file of the database begins so (RFC 8536).
	char magic[4] = {};
	std::FILE *file = std::fopen(path.c_str(), "rb");
	bool isZone = file != nullptr &&
	    std::fread(magic, 1, sizeof magic, file) == sizeof magic &&
	    std::memcmp(magic, "TZif", sizeof magic) == 0;
	if (file != nullptr)
		std::fclose(file);
	if (!isZone)
		return "not a time zone of the system's database (package tzdata)";
	// The colon tells the C library that this is a file of the database,
	// never a rule such as EST5EDT to be read from the text.
	if (setenv("TZ", (":" + std::string(text)).c_str(), 1) != 0)
		return "not a time zone the C library can take";
	tzset();
	zone->name = text;
	return nullptr;
}

// The models' span, 1900 to 2100, lies beyond a 32-bit time_t on both
// sides; the build asks for the C library's 64-bit one where it is not
// the default (_TIME_BITS=64 on armhf and i386).
static_assert(sizeof(std::time_t) >= 8, "the zones' offsets need a 64-bit time_t");

int32_t zoneOffset(const Zone &zone, sys_seconds at)
{
	if (zone.name == nullptr)
		return zone.fixedOffset;
	const std::time_t t = static_cast<std::time_t>(at.time_since_epoch().count());
	std::tm local;
	if (localtime_r(&t, &local) == nullptr)
		return 0;  // beyond the years of a 32-bit int: not within our span
	return static_cast<int32_t>(local.tm_gmtoff);
}

int64_t nextOffsetChange(const Zone &zone, sys_seconds from, int32_t step,
    int64_t last)
{
	if (zone.name == nullptr)
		return last + 1;
	const int32_t offset = zoneOffset(zone, from);
	const int64_t hop = std::max<int64_t>(1, 3600 / step);
	const auto at = [&](int64_t k) { return from + k * std::chrono::seconds(step); };
	int64_t same = 0;
	while (same < last) {
		int64_t probe = std::min(last, same + hop);
		if (zoneOffset(zone, at(probe)) == offset) {
			same = probe;
			continue;
		}
		while (probe - same > 1) {
			const int64_t middle = same + (probe - same) / 2;
			if (zoneOffset(zone, at(middle)) == offset)
				same = middle;
			else
				probe = middle;
		}
		return probe;
	}
	return last + 1;
}

static char *twoDigits(char *p, int value)
{
	*p++ = static_cast<char>('0' + value / 10);
	*p++ = static_cast<char>('0' + value % 10);
	return p;
}

int offsetText(int32_t offset, char *text)
{
	char *p = text;
	*p++ = offset < 0 ? '-' : '+';
	const int32_t magnitude = offset < 0 ? -offset : offset;
	p = twoDigits(p, magnitude / 3600);
	*p++ = ':';
	p = twoDigits(p, magnitude / 60 % 60);
	if (magnitude % 60 != 0) {
		*p++ = ':';
		p = twoDigits(p, magnitude % 60);
	}
	return static_cast<int>(p - text);
}

// The UTC instants at which the clock of a named zone shows local (a
// clock reading taken as if it were UTC): none in a gap, two in an
// overlap.  Each offset in force within a day of it is tried.
static std::vector<sys_seconds> instantsShowing(const Zone &zone,
    sys_seconds local, std::vector<int32_t> *offsets)
{
	std::vector<sys_seconds> found;
	for (sys_seconds u = local - widestOffset; u <= local + widestOffset;
	    u += std::chrono::hours(1)) {
		const int32_t offset = zoneOffset(zone, u);
		if (std::find(offsets->begin(), offsets->end(), offset) == offsets->end())
			offsets->push_back(offset);
	}
	for (int32_t offset : *offsets) {
		const sys_seconds candidate = local - std::chrono::seconds(offset);
		if (zoneOffset(zone, candidate) == offset &&
		    std::find(found.begin(), found.end(), candidate) == found.end())
			found.push_back(candidate);
	}
	return found;
}

const char *readInstant(const char *text, const Zone &zone, sys_seconds *at,
    char *message, std::size_t messageSize)
{
	constexpr const char *form = "not a date or date-time (2026-06-15T09:40:30)";
	const std::string_view s(text);
	std::size_t length = 10;
	if (s.size() > 10 && s[10] == 'T')
		length = s.size() >= 19 && s[16] == ':' ? 19 : 16;
	if (s.size() < length || s[4] != '-' || s[7] != '-' ||
	    (length > 10 && s[13] != ':'))
		return form;
	const std::string_view suffix = s.substr(length);
	int32_t givenOffset = 0;
	const bool hasOffset = suffix == "Z" ||
	    (length > 10 && readOffsetFields(suffix, true, &givenOffset));
	if (!suffix.empty() && !hasOffset)
		return form;
	const int year = fixedDigits(s, 0, 4);
	const int month = fixedDigits(s, 5, 2);
	const int day = fixedDigits(s, 8, 2);
	const int hour = length > 10 ? fixedDigits(s, 11, 2) : 0;
	const int minute = length > 10 ? fixedDigits(s, 14, 2) : 0;
	const int second = length > 16 ? fixedDigits(s, 17, 2) : 0;
	if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 ||
	    second < 0)
		return form;
	const std::chrono::year_month_day date{std::chrono::year(year),
	    std::chrono::month(static_cast<unsigned>(month)),
	    std::chrono::day(static_cast<unsigned>(day))};
	if (!date.ok())
		return "not a day of the calendar";
	// A leap second has no place on a grid of whole seconds from the
	// start, and 24:00 is the next day's 00:00.
	if (hour > 23 || minute > 59 || second > 59)
		return "not a time of day";
	const sys_seconds clock = sys_days(date) + std::chrono::hours(hour) +
	    std::chrono::minutes(minute) + std::chrono::seconds(second);

	sys_seconds instant;
	if (hasOffset)
		instant = clock - std::chrono::seconds(givenOffset);
	else if (zone.name == nullptr)
		instant = clock - std::chrono::seconds(zone.fixedOffset);
	else {
		std::vector<int32_t> offsets;
		std::vector<sys_seconds> found = instantsShowing(zone, clock, &offsets);
		if (found.empty()) {
			std::snprintf(message, messageSize,
			    "skipped by the clocks of %s", zone.name);
			return message;
		}
		if (found.size() > 1) {
			char first[10], second[10];
			first[offsetText(static_cast<int32_t>((clock - found[0]).count()), first)] = '\0';
			second[offsetText(static_cast<int32_t>((clock - found[1]).count()), second)] = '\0';
			std::snprintf(message, messageSize,
			    "shown twice by the clocks of %s: add %s or %s",
			    zone.name, first, second);
			return message;
		}
		instant = found[0];
	}
	if (instant < firstDay || instant >= lastDay + days(1))
		return "not within 1900-03-01 to 2100-02-28";
	*at = instant;
	return nullptr;
}
