// The UTC stamp at the start of a feedwatch record, and the whole second
// nearest to it, which is what the tide model takes.
#ifndef TIDECORRECT_RECORD_STAMP_H
#define TIDECORRECT_RECORD_STAMP_H

#include <cstdint>
#include <string_view>

struct RecordStamp {
	int32_t year;
	int32_t month;        // 1-12
	int32_t day;          // 1 to the length of the month
	int32_t hour;         // 0-23
	int32_t minute;       // 0-59
	int32_t second;       // 0-59
	int32_t microsecond;  // 0-999999
};

// Reads the stamp "YYYY-MM-DD,HH:MM:SS.ffffff," that feedwatch puts in
// front of every record (recordStampPattern of record_stamp_format.h):
// exactly these digits and separators, a month of 1-12, a day within its
// month of the Gregorian calendar, an hour of 0-23 and a minute and second
// of 0-59.  What follows the stamp's comma is not looked at.  Returns false, leaving *stamp unspecified, when the line
// does not start with such a stamp.
bool readRecordStamp(std::string_view line, RecordStamp *stamp);

// The whole second nearest to the stamp (half a second rounds up), with
// microsecond 0; rounding up carries through minute, hour, day, month and
// year, so 2026-12-31 23:59:59.5 becomes 2027-01-01 00:00:00.
RecordStamp nearestSecond(RecordStamp stamp);

// The stamp as microseconds since 1970-01-01 00:00:00 UTC.
std::int64_t stampMicroseconds(const RecordStamp &stamp);

#endif
