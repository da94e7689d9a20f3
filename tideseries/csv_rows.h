/*
 * The rows of tideseries' CSV, "2026-06-15T09:40:00+02:00,-41.237\n": the
 * time as the clock of an offset from UTC shows it, then the value with
 * three decimals exactly as printf's "%.3f" writes it (threeDecimals of
 * decimal_text.h).  The rows are gathered into large blocks and written
 * with one fwrite each, the date of a row written once per day and reused.
 */
#ifndef TIDESERIES_CSV_ROWS_H
#define TIDESERIES_CSV_ROWS_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

struct RowWriter {
	std::FILE *out = nullptr;
	std::size_t used = 0;          // bytes of block not yet written
	int64_t dateDay = INT64_MIN;   // the local day whose date is in date
	char date[11] = {};            // "2026-06-15T"
	char block[1 << 16];
};

/*
 * Appends count rows to writer, at the UTC instants first + k * step
 * seconds, k = 0 .. count - 1, with the values values[k] in microgal; each
 * time is written as UTC + offset (seconds east) shows it, followed by
 * zone ("Z", "+02:00", at most 16 characters).  Writes full blocks to
 * writer->out as it goes; returns false when a write came up short.
 */
bool putRows(RowWriter *writer, std::chrono::sys_seconds first, int32_t step,
    std::size_t count, const double *values, int32_t offset,
    std::string_view zone);

// Writes what putRows has gathered; false when the write came up short.
bool flushRows(RowWriter *writer);

#endif
