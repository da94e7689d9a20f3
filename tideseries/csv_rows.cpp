/*
 * tideseries' CSV rows, by hand rather than with printf or to_chars at
 * every row: at one-second steps those cost more than the model's values.
 */
#include "tideseries/csv_rows.h"

#include "text/decimal_text.h"

using std::chrono::days;
using std::chrono::sys_days;

// The most a row takes: a date-time, a zone, the widest double in fixed
// notation (309 digits before the point) and the separators.
constexpr std::size_t widestRow = 20 + 16 + 330 + 2;

// "00" to "99", two characters each.
static constexpr struct DigitPairs {
	char text[200];
	constexpr DigitPairs() : text()
	{
		for (int i = 0; i < 100; i++) {
			text[2 * i] = static_cast<char>('0' + i / 10);
			text[2 * i + 1] = static_cast<char>('0' + i % 10);
		}
	}
} digitPairs;

static char *twoDigits(char *p, unsigned value)
{
	p[0] = digitPairs.text[2 * value];
	p[1] = digitPairs.text[2 * value + 1];
	return p + 2;
}

bool flushRows(RowWriter *writer)
{
	const std::size_t length = writer->used;
	writer->used = 0;
	return std::fwrite(writer->block, 1, length, writer->out) == length;
}

// "2026-06-15T" of the local day, days since 1970-01-01.
static void writeDate(RowWriter *writer, int64_t day)
{
	const std::chrono::year_month_day date{sys_days(days(day))};
	const unsigned year = static_cast<unsigned>(static_cast<int>(date.year()));
	char *p = twoDigits(writer->date, year / 100);
	p = twoDigits(p, year % 100);
	*p++ = '-';
	p = twoDigits(p, static_cast<unsigned>(date.month()));
	*p++ = '-';
	p = twoDigits(p, static_cast<unsigned>(date.day()));
	*p = 'T';
	writer->dateDay = day;
}

bool putRows(RowWriter *writer, std::chrono::sys_seconds first, int32_t step,
    std::size_t count, const double *values, int32_t offset,
    std::string_view zone)
{
	if (zone.size() > 16)
		zone = zone.substr(0, 16);
	int64_t local = first.time_since_epoch().count() + offset;
	for (std::size_t k = 0; k < count; k++, local += step) {
		if (sizeof writer->block - writer->used < widestRow &&
		    !flushRows(writer))
			return false;
		// Days before 1970 count down: the floor, not the quotient.
		const std::chrono::seconds clock{local};
		const days day = std::chrono::floor<days>(clock);
		if (day.count() != writer->dateDay)
			writeDate(writer, day.count());
		const unsigned second = static_cast<unsigned>((clock - day).count());
		char *p = writer->block + writer->used;
		for (char c : writer->date)
			*p++ = c;
		p = twoDigits(p, second / 3600);
		*p++ = ':';
		p = twoDigits(p, second / 60 % 60);
		*p++ = ':';
		p = twoDigits(p, second % 60);
		p += zone.copy(p, zone.size());
		*p++ = ',';
		p = threeDecimals(p, writer->block + sizeof writer->block, values[k]);
		*p++ = '\n';
		writer->used = static_cast<std::size_t>(p - writer->block);
	}
	return true;
}
