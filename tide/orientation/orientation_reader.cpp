// Reading an Earth-orientation file of one of the layouts of
// kinds/orientation_formats.h, its layout told from its rows, every row
// checked, each day against the day before for what a slipped digit does.
// The whole C04 series (1962 on, 3.5 MB) is read in large blocks and its
// numbers converted where they lie, so that a station with the file costs
// little more than one without.
#include "orientation/earth_orientation.h"

#include "kinds/file_kind.h"
#include "file_lines.h"
#include "text/posix_classes.h"
#include "time/calendar.h"
#include "time/time_scale.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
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

// What the Earth does from one day to the next, with room: the whole C04
// series moves the pole by at most 0.012" in a day (1984 April, in the
// noisier early observations; 0.006" since 1990), UT1 - TAI by at most
// 4.3 ms (1972 April), and the length of day that follows from UT1 - TAI
// is within 0.9 ms of the file's own column (1989 January).  A digit
// slipped in one row steps beyond these, on its line or the next.
constexpr double largestPoleStep = 0.02;   // arcsec a day
constexpr double largestUt1Step = 0.01;    // s a day, leap seconds aside
constexpr double largestLodMismatch = 0.002;  // s

// The days the files can hold: from 1962 January 1 (the first day of
// C04) to 2100.
constexpr int64_t earliestMjd = 37665;
constexpr int64_t latestMjd = 88069;

struct Reading : FileReading {
	std::optional<OrientationLayout> layout;  // none until a row tells it
	bool headerEnded;  // etpolut1's C**** line was read
	bool valuesEnded;  // finals2000A's rows with the date alone have begun
	bool endMark;      // etpolut1's 99999999 was read
	double ttMinusUtcBefore;  // TT - UTC on the day before, up to 1972
	EarthOrientation *eop;
};

// A number as the files write it, converted from start to the end of its
// word (*stop): an optional minus sign, then digits with at most one point
// among them ("-0.1753340", "59215.00", "20220101"); no plus sign,
// exponent, hexadecimal, inf or nan, which none of them writes.  By hand
// for the files' numbers of at most
// 15 digits, several times quicker than from_chars and as exact: their
// digits are an integer below 2^53 and their scale a power of ten below
// 10^22, both doubles, so that one division rounds the decimal correctly
// (Clinger's fast path).  Longer numbers go to from_chars, in its fixed
// form (no exponent, hexadecimal, inf or nan).  Without convert, the form
// is checked and nothing converted, for the columns no one uses.
template <bool convert>
bool decimalAt(const char *start, const char *end, const char **stop, double *value)
{
	static constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
	                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
	const char *p = start;
	bool negative = p < end && *p == '-';
	if (negative)
		p++;
	uint64_t digits = 0;
	int count = 0, decimals = -1;  // decimals: -1 until the point
	for (; p < end && !isPosixSpace(*p); p++) {
		if (*p >= '0' && *p <= '9') {
			if constexpr (convert)
				digits = digits * 10 + static_cast<uint64_t>(*p - '0');
			count++;
			if (decimals >= 0)
				decimals++;
		} else if (*p == '.' && decimals < 0) {
			decimals = 0;
		} else {
			return false;
		}
	}
	*stop = p;
	if (count == 0)
		return false;
	if constexpr (!convert)
		return true;
	if (count > 15) {
		auto decimal = std::from_chars(start, p, *value, std::chars_format::fixed);
		return decimal.ec == std::errc() && decimal.ptr == p;
	}
	double magnitude = static_cast<double>(digits);
	if (decimals > 0)
		magnitude /= powersOfTen[decimals];
	*value = negative ? -magnitude : magnitude;
	return true;
}

// A field of text that is wholly such a number.
bool decimalValue(std::string_view text, double *value)
{
	const char *stop, *end = text.data() + text.size();
	return decimalAt<true>(text.data(), end, &stop, value) && stop == end;
}

// A row of exactly count such numbers, blank-separated, of which the
// first converted are kept in number.
bool decimalRow(std::string_view text, int count, int converted, double number[])
{
	const char *p = text.data(), *end = p + text.size();
	for (int j = 0; j < count; j++) {
		while (p < end && isPosixSpace(*p))
			p++;
		if (!(j < converted ? decimalAt<true>(p, end, &p, &number[j])
		                    : decimalAt<false>(p, end, &p, nullptr)))
			return false;
	}
	while (p < end && isPosixSpace(*p))
		p++;
	return p == end;
}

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
	return decimalValue(trimmed(line.substr(first - 1, last - first + 1)), value);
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

// UT1 - UTC from the day before to mjd as UT1 - TAI changes: the steps
// of UTC taken out, the leap seconds (a change of more than 0.9 s, those
// of the table and any announced since) and, up to 1972, its own rate and
// its steps of 0.1 s.
double ut1TaiStep(Reading &r, int64_t mjd, double step)
{
	constexpr int64_t leapSecondsFrom = 41317;  // 1972 January 1
	if (mjd - 1 < leapSecondsFrom) {
		double ttMinusUtc = ttMinusUtcOfDay(mjd, 0);
		step -= ttMinusUtc - r.ttMinusUtcBefore;
		r.ttMinusUtcBefore = ttMinusUtc;
	}
	return step > 0.9 ? step - 1 : step < -0.9 ? step + 1 : step;
}

// A day against the day before: no step of the pole, of UT1 - UTC or of
// the length of day the Earth does not make.
bool followsDayBefore(Reading &r, int64_t mjd, const OrientationDay &before,
                      const OrientationDay &day)
{
	const double pole[2] = {day.x, day.y}, poleBefore[2] = {before.x, before.y};
	for (int k = 0; k < 2; k++)
		if (!(std::fabs(pole[k] - poleBefore[k]) <= largestPoleStep))
			return fail(r, ":%ld: pole %c %.6f\" is %.6f\" from the day before's; the Earth "
			            "moves it less than %g\" a day", r.line, "xy"[k], pole[k],
			            pole[k] - poleBefore[k], largestPoleStep);
	double step = ut1TaiStep(r, mjd, day.ut1MinusUtc - before.ut1MinusUtc);
	if (!(std::fabs(step) <= largestUt1Step))
		return fail(r, ":%ld: UT1-UTC %.7f s is %.7f s from the day before's, leap seconds "
		            "aside; the Earth changes it less than %g s a day", r.line,
		            day.ut1MinusUtc, step, largestUt1Step);
	// Both days with the file's own length of day: the change of UT1 - UTC
	// between them is its mean, with the sign turned.
	double lod = (before.lod + day.lod) / 2;
	if (!std::isnan(lod) && !(std::fabs(-step - lod) <= largestLodMismatch))
		return fail(r, ":%ld: UT1-UTC changes by %.7f s from the day before, a length of day "
		            "of %.7f s beyond 86400 s where the file's is %.7f s", r.line, step, -step,
		            lod);
	return true;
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
	if (eop.days.empty()) {
		eop.firstMjd = mjd;
		r.ttMinusUtcBefore = ttMinusUtcOfDay(mjd, 0);
	} else if (mjd != lastServedMjd(eop) + 1) {
		return fail(r, ":%ld: MJD %lld after %lld: the days must follow one another", r.line,
		            static_cast<long long>(mjd), static_cast<long long>(lastServedMjd(eop)));
	} else if (!followsDayBefore(r, mjd, eop.days.back(), day)) {
		return false;
	}
	eop.days.push_back(day);
	return true;
}

// YYYY MM DD MJD x y UT1-UTC LOD dX dY and their six errors, of which the
// first eight are used.
constexpr int c04Numbers = 16, c04Used = 8;

bool readC04Row(Reading &r, std::string_view text)
{
	double n[c04Used];
	if (!decimalRow(text, c04Numbers, c04Used, n))
		return fail(r, ":%ld: expected 16 numbers in a %s row", r.line,
		            orientationFormat(OrientationLayout::c04).name);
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

// Where a finals2000A row with values was cut, as the column of its last
// character; 0 when it is whole: it reaches the last field (Bulletin B's
// dY ends in column 185; the files pad every row to 187), or, its
// trailing blanks taken off, ends where one of the fields from UT1-UTC on
// ends.
std::size_t finalsRowCutAt(std::string_view line)
{
	constexpr std::size_t fieldEnds[] = {68, 78, 86, 93, 96, 106, 115,
	                                     125, 134, 144, 154, 165, 175, 185};
	if (line.size() >= fieldEnds[std::size(fieldEnds) - 1])
		return 0;
	std::size_t end = line.size();
	while (end > 0 && isPosixSpace(line[end - 1]))
		end--;
	for (std::size_t fieldEnd : fieldEnds)
		if (end == fieldEnd)
			return 0;
	return end;
}

bool readFinalsRow(Reading &r, std::string_view line)
{
	int64_t mjd = finalsDay(line);
	if (mjd < 0)
		return fail(r, ":%ld: not a %s row (date in columns 1-6, MJD in 8-15)", r.line,
		            orientationFormat(OrientationLayout::finals).name);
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
	if (std::size_t cut = finalsRowCutAt(line); cut != 0)
		return fail(r, ":%ld: row cut short, ending in column %zu within a field", r.line, cut);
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
constexpr int etpolutNumbers = 7, etpolutUsed = 6;

bool readEtpolutRow(Reading &r, std::string_view text)
{
	if (text == "99999999") {
		r.endMark = true;
		return true;
	}
	double n[etpolutUsed];
	if (!decimalRow(text, etpolutNumbers, etpolutUsed, n))
		return fail(r, ":%ld: expected 7 numbers in an %s row", r.line,
		            orientationFormat(OrientationLayout::etpolut).name);
	if (!wholeNumber(n[0], 19620101, 21001231) || n[1] != 0)
		return fail(r, ":%ld: expected a date YYYYMMDD at 000000", r.line);
	int64_t date = static_cast<int64_t>(n[0]);
	int64_t mjd = checkedDay(static_cast<double>(date / 10000),
	                         static_cast<double>(date / 100 % 100),
	                         static_cast<double>(date % 100), n[2]);
	return addDay(r, mjd, {n[3], n[4], n[5], NAN});
}

// Whether a line (trimmed, not empty) before the first row is one of a
// header, noting etpolut1's line of "C****" that ends its header.
bool isHeaderLine(std::string_view text, bool *etpolutHeaderEnded)
{
	if (text.starts_with("C****")) {
		*etpolutHeaderEnded = true;
		return true;
	}
	return !*etpolutHeaderEnded && !startsAsNumber(text);
}

// The layout, from the first line past the header (line without its CR,
// text the line trimmed); none when it is not a row of one.
std::optional<OrientationLayout> layoutOf(bool etpolutHeaderEnded, std::string_view line,
                                          std::string_view text)
{
	if (etpolutHeaderEnded)
		return OrientationLayout::etpolut;
	if (finalsDay(line) >= 0)
		return OrientationLayout::finals;
	double n[c04Used];
	if (decimalRow(text, c04Numbers, c04Used, n))
		return OrientationLayout::c04;
	return std::nullopt;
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
	if (!r.layout) {
		if (isHeaderLine(text, &r.headerEnded)) {
			if (r.line >= longestHeader)
				return fail(r, ": no rows in its first %ld lines; not an Earth-orientation "
				            "file (%s)", longestHeader, orientationFormatList);
			return true;
		}
		r.layout = layoutOf(r.headerEnded, line, text);
		if (!r.layout)
			return fail(r, ":%ld: not a row of an Earth-orientation file (%s)", r.line,
			            orientationFormatList);
		r.eop->layout = *r.layout;
	}
	switch (*r.layout) {
	case OrientationLayout::c04:
		return readC04Row(r, text);
	case OrientationLayout::finals:
		return readFinalsRow(r, line);
	case OrientationLayout::etpolut:
		return readEtpolutRow(r, text);
	}
	return false;
}

// A block of the file at a time, through a buffer that stays in the
// processor's caches: in a fresh process, reading the whole file into one
// buffer costs more in the pages it touches than the reads it saves.
constexpr std::size_t orientationBlock = 1 << 16;

bool readLines(Reading &r, int fd)
{
	FileLines file(fd, orientationBlock);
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
	if (!r.layout)
		return fail(r, ": no rows; not an Earth-orientation file (%s)", orientationFormatList);
	if (r.layout == OrientationLayout::etpolut && !r.endMark)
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

// A file of another kind said to be so, in place of what its rows made
// of it.
void namedOtherKind(Reading &r, int fd)
{
	char start[fileKindPrefix];
	ssize_t n = pread(fd, start, sizeof start, 0);
	if (n > 0 &&
	    fileKindOf(std::string_view(start, static_cast<std::size_t>(n))).family == FileKind::blq)
		fail(r, ": looks like a BLQ ocean-loading file, not an Earth-orientation file");
}

}  // namespace

std::optional<OrientationLayout> orientationLayoutOf(std::string_view start)
{
	bool etpolutHeaderEnded = false, cut = start.size() >= fileKindPrefix;
	for (long number = 1; !start.empty() && number <= longestHeader; number++) {
		std::size_t end = start.find('\n');
		// A last line cut by the prefix tells nothing.
		if (end == std::string_view::npos && cut)
			break;
		std::string_view line = start.substr(0, end);
		start.remove_prefix(end == std::string_view::npos ? start.size() : end + 1);
		if (!line.empty() && line.back() == '\r')
			line.remove_suffix(1);
		std::string_view text = trimmed(line);
		if (!text.empty() && !isHeaderLine(text, &etpolutHeaderEnded))
			return layoutOf(etpolutHeaderEnded, line, text);
	}
	return std::nullopt;
}

namespace {

// The file opened and found a regular file of a size a file can have;
// -1 after the message.
int openOrientationFile(const char *path, off_t *fileSize, char *message, std::size_t size)
{
	// Not blocking at the open, so that a FIFO without a writer is refused
	// rather than waited on.
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) {
		std::snprintf(message, size, "%s: %s", path, std::strerror(errno));
		return -1;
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
		return -1;
	}
	*fileSize = status.st_size;
	return fd;
}

void startReading(Reading &r, EarthOrientation &read, const char *path, char *message,
                  std::size_t size)
{
	read.path = path;
	read.layout = OrientationLayout::c04;  // until a row tells it
	read.firstMjd = 0;
	read.firstPredictedMjd = INT64_MAX;
	r = Reading{};
	r.path = path;
	r.message = message;
	r.size = size;
	r.eop = &read;
}

// The whole file, every row checked.
bool readWhole(Reading &r, int fd, off_t fileSize)
{
	// A C04 row is 156 characters, a finals2000A row 187: room for every
	// day without growing.
	r.eop->days.reserve(static_cast<std::size_t>(fileSize) / 150 + 4);
	bool ok = readLines(r, fd);
	if (!ok)
		namedOtherKind(r, fd);
	if (ok) {
		r.eop->fileFirstMjd = firstServedMjd(*r.eop);
		r.eop->fileLastMjd = lastServedMjd(*r.eop);
	}
	return ok;
}

// Exactly size bytes of the file at offset into text.
bool readAt(int fd, std::string &text, std::size_t size, off_t offset)
{
	text.resize(size);
	std::size_t done = 0;
	while (done < size) {
		ssize_t n = pread(fd, text.data() + done, size - done,
		                  offset + static_cast<off_t>(done));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		done += static_cast<std::size_t>(n);
	}
	return true;
}

/*
 * The rows of the days from first to last of a C04 file whose rows are
 * all of the first row's length, one a day, found where they lie from the
 * first row's place and length; the header and the first row read and
 * checked as the whole file's reading does them, and the last row read
 * alone for the file's last day.  False for any other file, a file whose
 * last row is not where one row a day puts it, and any fault found: the
 * whole file is read then, and its reading names the fault.
 */
bool readSpan(Reading &r, int fd, off_t fileSize, int64_t first, int64_t last)
{
	EarthOrientation &eop = *r.eop;
	// The header and the first row, line by line as the whole file.
	std::size_t offset = 0, rowLength = 0;
	{
		FileLines file(fd, orientationBlock);
		std::string_view text;
		while (eop.days.empty()) {
			LineRead got = nextLine(r, file, &text, "an Earth-orientation file");
			if (got != LineRead::line)
				return false;
			if (!readRow(r, text))
				return false;
			if (r.layout && *r.layout != OrientationLayout::c04)
				return false;
			rowLength = text.size() + 1;
			offset += rowLength;
		}
	}
	const std::size_t firstRow = offset - rowLength;
	const long firstRowLine = r.line;
	const int64_t fileFirst = eop.firstMjd;
	// The last row, where one row a day puts it, the file ending with it.
	const std::size_t rows = (static_cast<std::size_t>(fileSize) - firstRow) / rowLength;
	if (rows < 4 || firstRow + rows * rowLength != static_cast<std::size_t>(fileSize))
		return false;
	const int64_t fileLast = fileFirst + static_cast<int64_t>(rows) - 1;
	std::string block;
	auto rowText = [&](std::size_t k) {
		std::string_view row(block.data() + k * rowLength, rowLength);
		if (row.back() != '\n' || row.substr(0, rowLength - 1).find('\n') != row.npos)
			return std::string_view();
		return row.substr(0, rowLength - 1);
	};
	{
		if (!readAt(fd, block, rowLength, static_cast<off_t>(firstRow + (rows - 1) * rowLength)))
			return false;
		// Checked alone, as a first row is: its numbers, its date, its
		// values within what the Earth does.
		EarthOrientation lastAlone;
		Reading alone = r;
		alone.eop = &lastAlone;
		alone.line = firstRowLine + static_cast<long>(rows) - 1;
		std::string_view row = rowText(0);
		if (row.empty() || !readRow(alone, row) || lastAlone.days.size() != 1 ||
		    lastAlone.firstMjd != fileLast)
			return false;
	}
	// The days asked for, with three on either side: the interpolation's
	// cubic takes the day before and two after, and each row read is
	// checked against the row before it.
	const int64_t from = std::clamp(first - 3, fileFirst, fileLast);
	const int64_t to = std::clamp(last + 4, from, fileLast);
	std::size_t start = static_cast<std::size_t>(from - fileFirst);
	if (from == fileFirst) {
		start = 1;  // the first row is read
	} else {
		eop.days.clear();
		eop.firstMjd = 0;
	}
	const std::size_t count = static_cast<std::size_t>(to - fileFirst) + 1 - start;
	if (count > 0) {
		if (!readAt(fd, block, count * rowLength,
		            static_cast<off_t>(firstRow + start * rowLength)))
			return false;
		eop.days.reserve(eop.days.size() + count);
		for (std::size_t k = 0; k < count; k++) {
			std::string_view row = rowText(k);
			if (row.empty())
				return false;
			r.line = firstRowLine + static_cast<long>(start + k);
			if (!readRow(r, row))
				return false;
		}
		if (eop.firstMjd != from || lastServedMjd(eop) != to)
			return false;  // not one row a day after all
	}
	eop.fileFirstMjd = fileFirst;
	eop.fileLastMjd = fileLast;
	return true;
}

bool finishReading(Reading &r, EarthOrientation *eop)
{
	fillLengthOfDay(r.eop->days);
	*eop = std::move(*r.eop);
	return true;
}

// The whole file, or with days (first and last MJD) the rows of those
// days, and the whole file after all where those rows cannot be read
// alone.
bool readOrientationFile(const char *path, const int64_t (*days)[2], EarthOrientation *eop,
                         char *message, std::size_t size)
{
	off_t fileSize;
	int fd = openOrientationFile(path, &fileSize, message, size);
	if (fd < 0)
		return false;
	EarthOrientation read;
	Reading r;
	startReading(r, read, path, message, size);
	bool ok = days != nullptr && readSpan(r, fd, fileSize, (*days)[0], (*days)[1]);
	if (!ok) {
		if (days != nullptr) {
			startReading(r, read, path, message, size);
			read.days.clear();
		}
		ok = lseek(fd, 0, SEEK_SET) == 0 && readWhole(r, fd, fileSize);
	}
	close(fd);
	return ok && finishReading(r, eop);
}

}  // namespace

bool readEarthOrientation(const char *path, EarthOrientation *eop, char *message,
                          std::size_t size)
{
	return readOrientationFile(path, nullptr, eop, message, size);
}

bool readEarthOrientationSpan(const char *path, int64_t firstMjd, int64_t lastMjd,
                              EarthOrientation *eop, char *message, std::size_t size)
{
	const int64_t days[2] = {firstMjd, lastMjd};
	return readOrientationFile(path, &days, eop, message, size);
}

}  // namespace tide
