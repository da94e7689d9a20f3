// Any file as an Earth-orientation file.  The reader either refuses it
// with a message that names the file, or takes it.  A file taken is read
// again here, independently (strtod on the words and columns the layouts
// define), and must be what the reader made of it:
//  - rows of one of the three layouts, with numbers as the files write
//    them, the days one after another, at least four of them;
//  - the span the station names, from the first row's day to the last's;
//  - every day a step from the one before that the Earth can make (the
//    pole 0.02", UT1 - UTC 0.01 s leap seconds aside, the length of day
//    2 ms from the file's own), the checks that a slipped digit trips;
//  - at 0 h of a day, the tide with the file is the tide without it at the
//    moment UT1 - UTC later (the Earth turned by it) plus the pole tide
//    and the length-of-day term of that row's x, y and LOD, from the
//    published formulas;
//  - predicted values named exactly when a finals2000A row is predicted.
// Series and single values agree, and the second before the span is
// refused, as before.
#include "fuzz_file.h"
#include "tide_station.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Row {
	long mjd;
	double x, y, ut1, lod;  // arcsec, s; lod NaN where the row has none
	bool predicted;
};

std::chrono::year_month_day dateOf(long mjd)
{
	using namespace std::chrono;
	return year_month_day{sys_days{days{mjd - 40587}}};
}

long mjdOf(long year, long month, long day)
{
	using namespace std::chrono;
	year_month_day date{std::chrono::year{static_cast<int>(year)},
	                    std::chrono::month{static_cast<unsigned>(month)},
	                    std::chrono::day{static_cast<unsigned>(day)}};
	if (!date.ok())
		return -1;
	return sys_days{date}.time_since_epoch().count() + 40587;
}

bool blank(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
	while (!s.empty() && blank(s.front()))
		s.remove_prefix(1);
	while (!s.empty() && blank(s.back()))
		s.remove_suffix(1);
	return s;
}

std::vector<std::string_view> wordsOf(std::string_view s)
{
	std::vector<std::string_view> words;
	std::size_t i = 0;
	while (i < s.size()) {
		while (i < s.size() && blank(s[i]))
			i++;
		std::size_t start = i;
		while (i < s.size() && !blank(s[i]))
			i++;
		if (i > start)
			words.push_back(s.substr(start, i - start));
	}
	return words;
}

// A number as the files write it: a minus sign, digits, one point.
bool plain(std::string_view w, double *value)
{
	std::size_t points = 0, digits = 0;
	for (std::size_t i = 0; i < w.size(); i++) {
		if (w[i] == '-' && i == 0)
			continue;
		if (w[i] == '.')
			points++;
		else if (w[i] >= '0' && w[i] <= '9')
			digits++;
		else
			return false;
	}
	if (points > 1 || digits == 0)
		return false;
	*value = std::strtod(std::string(w).c_str(), nullptr);
	return true;
}

// Exactly count plain numbers, blank-separated, into n.
bool plainRow(std::string_view t, std::size_t count, double n[])
{
	std::vector<std::string_view> w = wordsOf(t);
	if (w.size() != count)
		return false;
	for (std::size_t k = 0; k < count; k++)
		if (!plain(w[k], &n[k]))
			return false;
	return true;
}

bool whole(double v)
{
	return v == std::floor(v) && std::fabs(v) < 1e9;
}

// Columns first to last, 1-based, as one plain number.
bool column(std::string_view line, std::size_t first, std::size_t last, double *value)
{
	return line.size() >= last && plain(trim(line.substr(first - 1, last - first + 1)), value);
}

bool columnsBlank(std::string_view line, std::size_t first, std::size_t last)
{
	return line.size() < first || trim(line.substr(first - 1, last - first + 1)).empty();
}

[[noreturn]] void wrong(const char *what)
{
	std::fprintf(stderr, "earth_orientation: %s\n", what);
	std::abort();
}

// The rows of a file the reader took, read here; ends the run if the file
// is not one of the layouts.
std::vector<Row> rowsOf(const uint8_t *data, size_t size)
{
	std::string_view text(reinterpret_cast<const char *>(data), size);
	std::vector<std::string_view> lines;
	for (std::size_t at = 0; at < text.size();) {
		std::size_t end = text.find('\n', at);
		if (end == std::string_view::npos)
			end = text.size();
		std::string_view line = text.substr(at, end - at);
		if (!line.empty() && line.back() == '\r')
			line.remove_suffix(1);
		lines.push_back(line);
		at = end + 1;
	}
	enum { unknown, c04, finals, etpolut } layout = unknown;
	bool ended = false, etpolutHeader = false;
	std::vector<Row> rows;
	for (std::string_view line : lines) {
		std::string_view t = trim(line);
		if (layout == unknown) {
			if (t.starts_with("C****")) {
				etpolutHeader = true;
				continue;
			}
			if (t.empty() || (!etpolutHeader && !(std::isdigit(static_cast<unsigned char>(t[0])) ||
			                                        t[0] == '-' || t[0] == '+' || t[0] == '.')))
				continue;
			layout = etpolutHeader ? etpolut
			         : line.size() >= 17 && (line[16] == 'I' || line[16] == 'P') ? finals
			                                                                   : c04;
		}
		if (t.empty())
			continue;
		if (ended) {
			if (layout == etpolut)
				wrong("text after the end mark taken");
			double d;
			if (!column(line, 8, 15, &d) || !columnsBlank(line, 16, 79))
				wrong("values after the date-only rows taken");
			continue;
		}
		Row row{};
		row.lod = NAN;
		double n[16];
		if (layout == c04) {
			if (!plainRow(t, 16, n))
				wrong("a C04 row other than 16 plain numbers taken");
			if (!whole(n[0]) || !whole(n[1]) || !whole(n[2]) || !whole(n[3]) ||
			    mjdOf(static_cast<long>(n[0]), static_cast<long>(n[1]), static_cast<long>(n[2])) !=
			        static_cast<long>(n[3]))
				wrong("a C04 date and MJD that differ taken");
			row = {static_cast<long>(n[3]), n[4], n[5], n[6], n[7], false};
		} else if (layout == finals) {
			double year, month, day, mjd;
			if (!column(line, 1, 2, &year) || !column(line, 3, 4, &month) ||
			    !column(line, 5, 6, &day) || !column(line, 8, 15, &mjd) || !whole(mjd))
				wrong("a finals2000A row without its date taken");
			long fullYear = static_cast<long>(year) + (mjd >= 51544 ? 2000 : 1900);
			if (!whole(year) || !whole(month) || !whole(day) ||
			    mjdOf(fullYear, static_cast<long>(month), static_cast<long>(day)) !=
			        static_cast<long>(mjd))
				wrong("a finals2000A date and MJD that differ taken");
			if (columnsBlank(line, 16, 79)) {
				ended = true;
				continue;
			}
			char poleFlag = line[16], ut1Flag = line.size() >= 58 ? line[57] : ' ';
			if ((poleFlag != 'I' && poleFlag != 'P') || (ut1Flag != 'I' && ut1Flag != 'P'))
				wrong("a finals2000A row without its flags taken");
			row.mjd = static_cast<long>(mjd);
			if (!column(line, 19, 27, &row.x) || !column(line, 38, 46, &row.y) ||
			    !column(line, 59, 68, &row.ut1))
				wrong("a finals2000A row without x, y or UT1-UTC taken");
			if (!columnsBlank(line, 80, 86)) {
				if (!column(line, 80, 86, &row.lod))
					wrong("a finals2000A length of day that is not a number taken");
				row.lod /= 1000;
			}
			row.predicted = poleFlag == 'P' || ut1Flag == 'P';
		} else {
			if (t == "99999999") {
				ended = true;
				continue;
			}
			if (!plainRow(t, 7, n))
				wrong("an etpolut1 row other than 7 plain numbers taken");
			long date = static_cast<long>(n[0]);
			if (!whole(n[0]) || n[1] != 0 || !whole(n[2]) ||
			    mjdOf(date / 10000, date / 100 % 100, date % 100) != static_cast<long>(n[2]))
				wrong("an etpolut1 date and MJD that differ taken");
			row = {static_cast<long>(n[2]), n[3], n[4], n[5], NAN, false};
		}
		if (!rows.empty() && row.mjd != rows.back().mjd + 1)
			wrong("days that do not follow one another taken");
		rows.push_back(row);
	}
	if (layout == etpolut && !ended)
		wrong("an etpolut1 file without its end mark taken");
	if (rows.size() < 4)
		wrong("fewer than four days taken");
	return rows;
}

// UT1 - UTC from one day to the next, a leap second's jump taken out.
double ut1Step(const Row &from, const Row &to)
{
	double step = to.ut1 - from.ut1;
	return step > 0.9 ? step - 1 : step < -0.9 ? step + 1 : step;
}

void checkSteps(const std::vector<Row> &rows)
{
	for (std::size_t i = 0; i < rows.size(); i++) {
		const Row &r = rows[i];
		if (!(std::fabs(r.x) <= 2 && std::fabs(r.y) <= 2 && std::fabs(r.ut1) <= 1 &&
		      (std::isnan(r.lod) || std::fabs(r.lod) <= 0.01)))
			wrong("a value beyond any the Earth has had taken");
		if (i == 0)
			continue;
		const Row &b = rows[i - 1];
		if (!(std::fabs(r.x - b.x) <= 0.02 + 1e-12 && std::fabs(r.y - b.y) <= 0.02 + 1e-12))
			wrong("a step of the pole beyond 0.02\" taken");
		// Up to 1972 UTC had steps and a rate of its own, which the reader
		// takes out from its table; from then on only leap seconds.
		if (b.mjd < 41317)
			continue;
		double step = ut1Step(b, r);
		if (!(std::fabs(step) <= 0.01 + 1e-12))
			wrong("a step of UT1-UTC beyond 0.01 s taken");
		double lod = (b.lod + r.lod) / 2;
		if (!std::isnan(lod) && !(std::fabs(-step - lod) <= 0.002 + 1e-12))
			wrong("a length of day 2 ms from the file's taken");
	}
}

// Where the rows hold no length of day: the central difference of
// UT1 - UTC, one-sided at the ends, as the library documents it.
void fillLengthOfDay(std::vector<Row> &rows)
{
	std::size_t n = rows.size();
	std::vector<double> derived(n);
	for (std::size_t i = 0; i < n; i++) {
		std::size_t before = i > 0 ? i - 1 : i, after = i + 1 < n ? i + 1 : i;
		derived[i] = -(ut1Step(rows[before], rows[i]) + ut1Step(rows[i], rows[after])) /
		             static_cast<double>(after - before);
	}
	for (std::size_t i = 0; i < n; i++)
		if (std::isnan(rows[i].lod))
			rows[i].lod = derived[i];
}

// "YYYY-MM-DD" after marker in message, as an MJD; -1 if absent.
long dayAfter(const char *message, const char *marker)
{
	const char *at = std::strstr(message, marker);
	int year, month, day;
	if (at == nullptr || std::sscanf(at + std::strlen(marker), "%d-%d-%d", &year, &month, &day) != 3)
		return -1;
	return mjdOf(year, month, day);
}

constexpr double longitude = 9.7, latitude = 52.4;

double tideAt(const TidePreparedStation *s, long mjd, int hour, int minute, double second)
{
	std::chrono::year_month_day d = dateOf(mjd);
	return tideStationTide(s, static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())),
	                       static_cast<int>(unsigned(d.day())), hour, minute, second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &path = fuzzFile("earth_orientation_fuzz", data, size);

	TidePreparedStation *station = tideStationNew(elasticModel, longitude, latitude, 0);
	TidePreparedStation *without = tideStationNew(elasticModel, longitude, latitude, 0);
	if (station == nullptr || without == nullptr)
		std::abort();
	char message[1024];
	std::memset(message, 'x', sizeof message);
	if (tideStationSetEarthOrientation(station, path.c_str(), message, sizeof message) != 0) {
		if (std::memchr(message, '\0', sizeof message) == nullptr ||
		    std::strncmp(message, path.c_str(), path.size()) != 0)
			std::abort();
		tideStationFree(station);
		tideStationFree(without);
		return 0;
	}
	std::vector<Row> rows = rowsOf(data, size);
	checkSteps(rows);
	bool predicted = false;
	for (const Row &r : rows)
		predicted = predicted || r.predicted;
	fillLengthOfDay(rows);

	// A moment no file serves gives the span in its refusal: the rows'.
	if (tideStationCovers(station, 1900, 3, 1, 0, 0, 0, 0, message, sizeof message) != -1)
		std::abort();
	long first = dayAfter(message, "is outside its span, ");
	if (first != rows.front().mjd || dayAfter(message, "T00:00Z to ") != rows.back().mjd)
		wrong("a span other than the rows'");
	std::chrono::year_month_day d = dateOf(first);
	int year = static_cast<int>(d.year()), month = static_cast<int>(unsigned(d.month())),
	    day = static_cast<int>(unsigned(d.day()));
	int64_t span = static_cast<int64_t>(rows.size() - 1) * 86400;
	if (tideStationCovers(station, year, month, day, 0, 0, 0, span, message, sizeof message) !=
	    (predicted ? 1 : 0))
		wrong("predicted values named otherwise than the rows say");
	if (tideStationCovers(station, year, month, day, 0, 0, -1, 0, message, sizeof message) != -1 ||
	    !std::isnan(tideStationTide(station, year, month, day, 0, 0, -1)))
		std::abort();

	// The rows' values at their 0 h, against the published formulas.
	constexpr double scale = 1.16 * 7.292115e-5 * 7.292115e-5 * 6378137.0 * 1e8;
	constexpr double degree = std::numbers::pi / 180, arcsecond = degree / 3600;
	const double phi = latitude * degree, lambda = longitude * degree;
	const double perX = -scale * std::sin(2 * phi) * std::cos(lambda) * arcsecond;
	const double perY = scale * std::sin(2 * phi) * std::sin(lambda) * arcsecond;
	const double perLod = -2 * scale * std::cos(phi) * std::cos(phi) / 86400;
	std::vector<std::size_t> sampled;
	for (std::size_t i = 0; i < rows.size(); i += rows.size() / 40 + 1)
		sampled.push_back(i);
	sampled.push_back(rows.size() - 1);
	for (std::size_t i : sampled) {
		const Row &r = rows[i];
		// The Earth turned by UT1 - UTC; the Moon and the Sun move less
		// than 0.001 microgal in the second it can be.
		double turned = r.ut1 >= 0 ? tideAt(without, r.mjd, 0, 0, r.ut1)
		                           : tideAt(without, r.mjd - 1, 23, 59, 60 + r.ut1);
		double expected = turned + perX * r.x + perY * r.y + perLod * r.lod;
		double got = tideAt(station, r.mjd, 0, 0, 0);
		if (!(std::fabs(got - expected) < 2e-3))
			wrong("a value at a row's 0 h other than the row's");
	}

	double series[3 * 24 + 1];
	tideStationSeries(station, year, month, day, 0, 0, 0, 3600, 3 * 24 + 1, series);
	for (int k = 0; k <= 3 * 24; k += 7) {
		double single = tideStationTide(station, year, month, day, k, 0, 0);
		if (!std::isfinite(single) || !(std::fabs(series[k] - single) < 1e-4))
			std::abort();
	}
	tideStationFree(station);
	tideStationFree(without);
	return 0;
}
