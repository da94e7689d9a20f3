/*
 * The small CSV files gravadjust reads beside the readings (the datums,
 * the stations' positions): a header line of column names in any order,
 * then rows of as many comma-separated fields, blanks around a field
 * dropped, blank lines skipped.  No quoting: names and numbers only.
 */
#ifndef GRAVADJUST_CSV_TABLE_H
#define GRAVADJUST_CSV_TABLE_H

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
	long line = 0;
	std::vector<std::string> fields;
};

struct CsvTable {
	std::string name;  // the file's name, shown printable, for messages
	std::map<std::string, std::size_t, std::less<>> columns;
	std::vector<CsvRow> rows;

	// The row's field of column, "" when the table has no such column.
	const std::string &field(const CsvRow &row, std::string_view column) const;
	// "NAME:LINE: " for a message about a row.
	std::string at(const CsvRow &row) const;
};

/*
 * Reads the file at path; false with "PATH:LINE: COLUMN: PROBLEM" (or
 * "PATH: PROBLEM") in *message for an unreadable file, a file with no
 * header, a required column missing from it, or a row of another number
 * of fields.
 */
bool readCsvTable(const char *path, std::initializer_list<const char *> required,
    CsvTable *table, std::string *message);

// text without the blanks, tabs and carriage return around it.
std::string_view trimmedField(std::string_view text);

// The whole of text (blanks around it allowed, a leading + too) as a
// finite number.
bool wholeNumber(std::string_view text, double *value);

#endif
