/*
 * The UTC stamp in front of every feedwatch record, as feedwatch writes it
 * and tidecorrect reads it back: one pattern, from which both take the
 * places of the separators and of each field's digits.
 */
#ifndef FEEDWATCH_RECORD_STAMP_FORMAT_H
#define FEEDWATCH_RECORD_STAMP_FORMAT_H

#include <cstddef>
#include <ctime>
#include <string_view>

/*
 * Year, month, day, hours, minutes, seconds and microseconds of UTC, each
 * field of fixed width with leading zeros; the comma at the end separates
 * the stamp from the line's text.  Letters stand for digits, every other
 * character is itself.
 */
constexpr std::string_view recordStampPattern = "YYYY-MM-DD,hh:mm:ss.ffffff,";
constexpr std::size_t recordStampLength = recordStampPattern.size();

// Where a field's digits stand in the stamp.
struct StampField {
	std::size_t first;
	std::size_t count;
};

constexpr StampField stampField(char letter)
{
	std::size_t first = recordStampPattern.find(letter);
	std::size_t last = recordStampPattern.find_last_of(letter);
	return {first, last - first + 1};
}

constexpr StampField stampYear = stampField('Y');
constexpr StampField stampMonth = stampField('M');
constexpr StampField stampDay = stampField('D');
constexpr StampField stampHour = stampField('h');
constexpr StampField stampMinute = stampField('m');
constexpr StampField stampSecond = stampField('s');
constexpr StampField stampMicrosecond = stampField('f');

// Whether the stamp has a digit at position i, rather than a separator.
constexpr bool isStampDigit(std::size_t i)
{
	char c = recordStampPattern[i];
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Each field's letters stand together, and the seven fields hold every
// digit of the stamp.
static_assert([] {
	std::size_t digits = 0;
	for (std::size_t i = 0; i < recordStampLength; i++)
		digits += isStampDigit(i);
	std::size_t covered = 0;
	for (StampField f : {stampYear, stampMonth, stampDay, stampHour, stampMinute,
	         stampSecond, stampMicrosecond}) {
		for (std::size_t i = f.first; i < f.first + f.count; i++)
			if (recordStampPattern[i] != recordStampPattern[f.first])
				return false;
		covered += f.count;
	}
	return covered == digits;
}());

/*
 * Writes the stamp of the UTC time utc (as gmtime_r gives it) and the
 * microseconds of its second to out: recordStampLength characters, no
 * NUL.  Each field shows the last digits of its value that fit its width.
 */
inline void writeRecordStamp(char *out, const std::tm &utc, long microsecond)
{
	auto put = [out](StampField field, long value) {
		auto v = static_cast<unsigned long>(value);
		for (std::size_t i = field.first + field.count; i-- > field.first; v /= 10)
			out[i] = static_cast<char>('0' + v % 10);
	};
	recordStampPattern.copy(out, recordStampLength);
	put(stampYear, utc.tm_year + 1900L);
	put(stampMonth, utc.tm_mon + 1L);
	put(stampDay, utc.tm_mday);
	put(stampHour, utc.tm_hour);
	put(stampMinute, utc.tm_min);
	put(stampSecond, utc.tm_sec);
	put(stampMicrosecond, microsecond);
}

#endif
