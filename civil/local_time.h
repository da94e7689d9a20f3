/*
 * The programs' civil clocks: the zone of -z, a fixed offset from UTC or
 * a zone of the system's time-zone database (tzdata, read by the C
 * library), and the reading of a start or end instant in it.  Instants are UTC seconds
 * (std::chrono::sys_seconds, leap seconds not counted); offsets are
 * seconds east of UTC, as the C library's tm_gmtoff.
 */
#ifndef CIVIL_LOCAL_TIME_H
#define CIVIL_LOCAL_TIME_H

#include <chrono>
#include <cstdint>

struct Zone {
	// A zone of the database, put into TZ for localtime_r; nullptr for a
	// fixed offset.
	const char *name = nullptr;
	int32_t fixedOffset = 0;     // seconds east, when name is nullptr
	char fixedText[7] = "Z";     // written after each time then: +hh:mm
};

/*
 * Reads the argument of -z into *zone: a fixed offset up to 23:59 east or
 * west, "+hh", "+hhmm" or "+hh:mm" (or with '-'), the forms of ISO 8601,
 * written after each time as "+hh:mm"; or the name of a zone of the
 * database, such as "Europe/Paris", whose file must be there (under
 * $TZDIR, by default /usr/share/zoneinfo), for the C library takes an
 * unknown name for UTC without a word.  The name is then put into TZ for
 * the rest of the run.  Returns nullptr, or what is wrong for the message
 * "zone "TEXT" is PROBLEM".
 */
const char *readZone(const char *text, Zone *zone);

// The offset in force in zone at the instant at, in seconds east of UTC.
int32_t zoneOffset(const Zone &zone, std::chrono::sys_seconds at);

/*
 * The first of the instants from + k * step, 0 < k <= last, at which the
 * zone's offset is not that of from; last + 1 when there is none.  For a
 * named zone it asks the C library at every hour's worth of steps (and
 * every step at steps of an hour or more) and halves between them: the
 * offset is taken to change at most once within an hour, as every zone of
 * the database does.
 */
int64_t nextOffsetChange(const Zone &zone, std::chrono::sys_seconds from,
    int32_t step, int64_t last);

/*
 * Writes the offset as tideseries writes it after a time of a named zone:
 * "+02:00", "-09:30", "+00:00", with ":ss" where the offset has seconds
 * (the mean solar times before the zones, "+00:09:21" at Paris until
 * 1911).  text has room for 10 characters; returns the length written,
 * without a terminating NUL.
 */
int offsetText(int32_t offset, char *text);

/*
 * Reads a start or end instant: YYYY-MM-DD, YYYY-MM-DDThh:mm or
 * YYYY-MM-DDThh:mm:ss, then nothing (a time of the zone of -z), "Z" (UTC),
 * or an offset "+hh:mm", "-hh:mm" or "+hh:mm:ss" as tideseries writes it.
 * A date alone is its 00:00.  A time of a named zone that its clocks skip
 * (the hour lost when they are put forward) or show twice (the hour when
 * they are put back) is refused: the second needs its offset to say which
 * it is.  The UTC instant must fall within the span of the models,
 * 1900-03-01 to 2100-02-28.  Returns nullptr and the UTC instant in *at,
 * or what is wrong for the message "start "TEXT" is PROBLEM"; the problem
 * may use message, of messageSize bytes, for its text.
 */
const char *readInstant(const char *text, const Zone &zone,
    std::chrono::sys_seconds *at, char *message, std::size_t messageSize);

#endif
