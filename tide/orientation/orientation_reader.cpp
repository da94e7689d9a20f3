// Reading an Earth-orientation file of the IERS (C04, finals2000A) or of
// ETERNA (etpolut1.dat), its layout told from its rows, every row checked.
#include "earth_orientation.h"

#include "file_lines.h"
#include "number_prefix.h"
#include "time/calendar.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tide {
namespace {

// A file whose first rows have not come by this line is some other file.
constexpr long longestHeader = 100;

// Beyond any value the files hold: the pole has stayed within 0.6" of the
// reference pole since 1900, UT1 - UTC within 0.9 s since 1972 (and
// within 0.2 s in 1962-1971), the length of day within 4 ms of 86400 s.
constexpr double largestPole = 2.0;         // arcsec
constexpr double largestUt1MinusUtc = 1.0;  // s
constexpr double largestLod = 0.01;         // s

// The days the files can hold: from 1962 January 1 (the first day of
// C04) to 2100.
constexpr int64_t earliestMjd = 37665;
constexpr int64_t latestMjd = 88069;

enum class Layout { unknown, c04, finals, etpolut };

struct Reading : FileReading {
	Layout layout;
	bool headerEnded;  // etpolut1's C**** line was read
	bool valuesEnded;  // finals2000A's rows with the date alone have begun
	bool endMark;      // etpolut1's 99999999 was read
	EarthOrientation *eop;
};

bool startsAsNumber(std::string_view text)
{
	return !text.empty() && (std::isdigit(static_cast<unsigned char>(text.front())) ||
	                         text.front() == '.' || text.front() == '-' || text.front() == '+');
}

// A field of fixed columns (1-based, inclusive) as one number, blanks
// around it allowed; false when blank or anything else.
bool columnNumber(std::string_view line, std::size_t first, std::size_t last, double *value)
{
	if (line.size() < last)
		return false;
	std::string_view field = trimmed(line.substr(first - 1, last - first + 1));
	return !field.empty() && numberPrefix(field, value) == field.size() && std::isfinite(*value);
}

bool columnsBlank(std::string_view line, std::size_t first, std::size_t last)
{
	if (line.size() < first)
		return true;
	return trimmed(line.substr(first - 1, last - first + 1)).empty();
}

bool wholeNumber(double value, double low, double high)
{
	return value >= low && value <= high && value == std::floor(value);
}

// The day of a date checked against the MJD beside it; -1 if either is
// not a day.
int64_t checkedDay(double year, double month, double day, double mjd)
{
	if (!wholeNumber(year, 1962, 2100) || !wholeNumber(month, 1, 12) ||
	    !wholeNumber(day, 1, 31) || !wholeNumber(mjd, earliestMjd, latestMjd))
		return -1;
	int64_t counted = modifiedJulianDay(static_cast<int32_t>(year), static_cast<int32_t>(month),
	                                    static_cast<int32_t>(day));
	return counted == static_cast<int64_t>(mjd) ? counted : -1;
}

// A row's values, checked and added after the day before.
bool addDay(Reading &r, int64_t mjd, OrientationDay day)
{
	if (mjd < 0)
		return fail(r, ":%ld: date and MJD do not name the same day (1962-2100)", r.line);
	if (!(std::fabs(day.x) <= largestPole && std::fabs(day.y) <= largestPole))
		return fail(r, ":%ld: pole %g\" %g\" is beyond any the Earth has had", r.line, day.x,
		            day.y);
	if (!(std::fabs(day.ut1MinusUtc) <= largestUt1MinusUtc))
		return fail(r, ":%ld: UT1-UTC %g s is beyond 1 s", r.line, day.ut1MinusUtc);
	if (!std::isnan(day.lod) && !(std::fabs(day.lod) <= largestLod))
		return fail(r, ":%ld: length of day %g s from 86400 s is beyond any", r.line, day.lod);
	EarthOrientation &eop = *r.eop;
	if (eop.days.empty())
		eop.firstMjd = mjd;
	else if (mjd != lastServedMjd(eop) + 1)
		return fail(r, ":%ld: MJD %lld after %lld: the days must follow one another", r.line,
		            static_cast<long long>(mjd), static_cast<long long>(lastServedMjd(eop)));
	eop.days.push_back(day);
	return true;
}

// YYYY MM DD MJD x y UT1-UTC LOD dX dY and their six errors.
bool readC04Row(Reading &r, std::string_view text)
{
	double n[16];
	if (!readNumbers(text, 16, n))
		return fail(r, ":%ld: expected 16 numbers in a C04 row", r.line);
	return addDay(r, checkedDay(n[0], n[1], n[2], n[3]), {n[4], n[5], n[6], n[7]});
}

// The date columns of a finals2000A row: year 1-2, month 3-4, day 5-6,
// MJD 8-15; -1 when they are not a date.
int64_t finalsDay(std::string_view line)
{
	double year, month, day, mjd;
	if (!columnNumber(line, 1, 2, &year) || !columnNumber(line, 3, 4, &month) ||
	    !columnNumber(line, 5, 6, &day) || !columnNumber(line, 8, 15, &mjd) ||
	    !wholeNumber(year, 0, 99))
		return -1;
	// Two-digit years: 2000 on from MJD 51544, 2000 January 1.
	return checkedDay(year + (mjd >= 51544 ? 2000 : 1900), month, day, mjd);
}

bool readFinalsRow(Reading &r, std::string_view line)
{
	int64_t mjd = finalsDay(line);
	if (mjd < 0)
		return fail(r, ":%ld: not a finals2000A row (date in columns 1-6, MJD in 8-15)",
		            r.line);
	// The rows beyond the predictions hold the date alone.
	if (columnsBlank(line, 16, 79)) {
		r.valuesEnded = true;
		return true;
	}
	if (r.valuesEnded)
		return fail(r, ":%ld: values after rows without them", r.line);
	char poleFlag = line.size() >= 17 ? line[16] : ' ';
	char ut1Flag = line.size() >= 58 ? line[57] : ' ';
	if ((poleFlag != 'I' && poleFlag != 'P') || (ut1Flag != 'I' && ut1Flag != 'P'))
		return fail(r, ":%ld: expected I or P in columns 17 and 58", r.line);
	OrientationDay day;
	if (!columnNumber(line, 19, 27, &day.x) || !columnNumber(line, 38, 46, &day.y))
		return fail(r, ":%ld: expected x in columns 19-27 and y in 38-46", r.line);
	if (!columnNumber(line, 59, 68, &day.ut1MinusUtc))
		return fail(r, ":%ld: expected UT1-UTC in columns 59-68", r.line);
	day.lod = NAN;
	if (!columnsBlank(line, 80, 86)) {
		if (!columnNumber(line, 80, 86, &day.lod))
			return fail(r, ":%ld: expected the length of day in columns 80-86", r.line);
		day.lod /= 1000;  // ms
	}
	if ((poleFlag == 'P' || ut1Flag == 'P') && r.eop->firstPredictedMjd > mjd)
		r.eop->firstPredictedMjd = mjd;
	return addDay(r, mjd, day);
}

// YYYYMMDD HHMMSS MJD x y UT1-UTC TAI-UT1, at 0 h.
bool readEtpolutRow(Reading &r, std::string_view text)
{
	if (text == "99999999") {
		r.endMark = true;
		return true;
	}
	double n[7];
	if (!readNumbers(text, 7, n))
		return fail(r, ":%ld: expected 7 numbers in an etpolut1 row", r.line);
	if (!wholeNumber(n[0], 19620101, 21001231) || n[1] != 0)
		return fail(r, ":%ld: expected a date YYYYMMDD at 000000", r.line);
	int64_t date = static_cast<int64_t>(n[0]);
	int64_t mjd = checkedDay(static_cast<double>(date / 10000),
	                         static_cast<double>(date / 100 % 100),
	                         static_cast<double>(date % 100), n[2]);
	return addDay(r, mjd, {n[3], n[4], n[5], NAN});
}

// The layout, from the first line that reads as a row of one.
Layout layoutOf(const Reading &r, std::string_view line, std::string_view text)
{
	if (r.headerEnded)
		return Layout::etpolut;
	if (finalsDay(line) >= 0)
		return Layout::finals;
	double n[16];
	if (readNumbers(text, 16, n))
		return Layout::c04;
	return Layout::unknown;
}

bool readRow(Reading &r, std::string_view line)
{
	if (!line.empty() && line.back() == '\r')
		line.remove_suffix(1);
	std::string_view text = trimmed(line);
	if (r.endMark) {
		if (!text.empty())
			return fail(r, ":%ld: text after the end mark 99999999", r.line);
		return true;
	}
	if (text.empty())
		return true;
	if (r.layout == Layout::unknown) {
		if (text.starts_with("C****")) {
			r.headerEnded = true;
			return true;
		}
		if (!startsAsNumber(text) && !r.headerEnded) {
			if (r.line >= longestHeader)
				return fail(r, ": no rows in its first %ld lines; not an IERS C04 or "
				            "finals2000A file, nor ETERNA's etpolut1.dat", longestHeader);
			return true;
		}
		r.layout = layoutOf(r, line, text);
		if (r.layout == Layout::unknown)
			return fail(r, ":%ld: not a row of an IERS C04 or finals2000A file, nor of "
			            "ETERNA's etpolut1.dat", r.line);
		r.eop->layout = r.layout == Layout::c04      ? "C04"
		                : r.layout == Layout::finals ? "finals2000A"
		                                             : "etpolut1";
	}
	switch (r.layout) {
	case Layout::c04:
		return readC04Row(r, text);
	case Layout::finals:
		return readFinalsRow(r, line);
	case Layout::etpolut:
		return readEtpolutRow(r, text);
	case Layout::unknown:
		break;
	}
	return false;
}

bool readLines(Reading &r, int fd)
{
	FileLines file(fd);
	std::string_view text;
	for (;;) {
		LineRead got = nextLine(r, file, &text, "an Earth-orientation file");
		if (got == LineRead::failed || got == LineRead::tooLong)
			return false;
		if (got == LineRead::end)
			break;
		if (!readRow(r, text))
			return false;
	}
	if (r.layout == Layout::unknown)
		return fail(r, ": no rows; not an IERS C04 or finals2000A file, nor ETERNA's "
		            "etpolut1.dat");
	if (r.layout == Layout::etpolut && !r.endMark)
		return fail(r, ":%ld: end of file before the end mark 99999999 (cut short?)",
		            r.line);
	if (r.eop->days.size() < 4)
		return fail(r, ": %zu days of values, fewer than the 4 that interpolation needs",
		            r.eop->days.size());
	return true;
}

// The length of day where the file leaves it out, from the change of
// UT1 - UTC over the days around (a central difference, one-sided at the
// ends): LOD = -d(UT1 - UTC)/dt.
void fillLengthOfDay(std::vector<OrientationDay> &days)
{
	std::size_t n = days.size();
	for (std::size_t i = 0; i < n; i++) {
		if (!std::isnan(days[i].lod))
			continue;
		std::size_t before = i > 0 ? i - 1 : i, after = i + 1 < n ? i + 1 : i;
		double change = ut1Step(days[before], days[i]) + ut1Step(days[i], days[after]);
		days[i].lod = -change / static_cast<double>(after - before);
	}
}

}  // namespace

bool readEarthOrientation(const char *path, EarthOrientation *eop, char *message,
                          std::size_t size)
{
	// Not blocking at the open, so that a FIFO without a writer is refused
	// rather than waited on.
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) {
		std::snprintf(message, size, "%s: %s", path, std::strerror(errno));
		return false;
	}
	struct stat status;
	const char *refused = nullptr;
	if (fstat(fd, &status) != 0)
		refused = std::strerror(errno);
	else if (S_ISDIR(status.st_mode))
		refused = std::strerror(EISDIR);
	else if (!S_ISREG(status.st_mode))
		refused = "not a regular file";
	else if (static_cast<std::size_t>(status.st_size) > largestOrientationFile)
		refused = "larger than 16 MiB, more than any Earth-orientation file";
	if (refused != nullptr) {
		std::snprintf(message, size, "%s: %s", path, refused);
		close(fd);
		return false;
	}
	EarthOrientation read;
	read.path = path;
	read.layout = "";
	read.firstMjd = 0;
	read.firstPredictedMjd = INT64_MAX;
	Reading r{};
	r.path = path;
	r.message = message;
	r.size = size;
	r.eop = &read;
	bool ok = readLines(r, fd);
	close(fd);
	if (!ok)
		return false;
	fillLengthOfDay(read.days);
	*eop = std::move(read);
	return true;
}

}  // namespace tide
