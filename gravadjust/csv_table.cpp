/*
 * Reads a comma-separated file into rows of trimmed text and finds a row's fields by column name.
 * The first line that is not blank becomes the header and fixes the width that each later row must
 * match, which is what lets field() index a row without a check of its own. Fields stay text until
 * a caller passes them to wholeNumber.
 */
#include "gravadjust/csv_table.h"

#include "text/printable_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

std::string_view trimmedField(std::string_view text)
{
	auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
	while (!text.empty() && blank(text.front()))
		text.remove_prefix(1);
	while (!text.empty() && blank(text.back()))
		text.remove_suffix(1);
	return text;
}

bool wholeNumber(std::string_view text, double *value)
{
	text = trimmedField(text);
	if (!text.empty() && text.front() == '+')
		text.remove_prefix(1);
	const char *end = text.data() + text.size();
	auto [ptr, ec] = std::from_chars(text.data(), end, *value);
	// from_chars stops at the first character it cannot use and accepts "inf" and "nan", hence the
	// tests of ptr and isfinite. *value may change even on false: "12x" stores 12.
	return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(*value);
}

const std::string &CsvTable::field(const CsvRow &row, std::string_view column) const
{
	// Static, so that the reference returned for an absent column stays valid after the call.
	static const std::string none;
	auto found = columns.find(column);
	return found == columns.end() ? none : row.fields[found->second];
}

std::string CsvTable::at(const CsvRow &row) const
{
	return name + ":" + std::to_string(row.line) + ": ";
}

bool readCsvTable(const char *path, std::initializer_list<const char *> required,
    CsvTable *table, std::string *message)
{
	table->name = printable(path);
	std::ifstream in(path);
	if (!in) {
		*message = table->name + ": " + std::strerror(errno);
		return false;
	}
	std::string line;
	long lineNumber = 0;
	std::size_t width = 0;
	while (std::getline(in, line)) {
		lineNumber++;
		if (trimmedField(line).empty())
			continue;
		CsvRow row{lineNumber, {}};
		// Each pass takes the text up to the next comma, so "a,,b" gives three fields, the middle
		// one empty, and a trailing comma adds an empty last field.
		for (std::string_view rest = line;;) {
			const std::size_t comma = rest.find(',');
			row.fields.emplace_back(trimmedField(rest.substr(0, comma)));
			if (comma == std::string_view::npos)
				break;
			rest.remove_prefix(comma + 1);
		}
		// A split line has at least one field, so width 0 can only mean that no header was seen
		// yet.
		if (width == 0) {
			width = row.fields.size();
			// emplace keeps the first of two columns with the same name.
			for (std::size_t i = 0; i < width; i++)
				table->columns.emplace(row.fields[i], i);
			for (const char *column : required)
				if (!table->columns.contains(column)) {
					*message = table->at(row) + column + ": column is missing from the header";
					return false;
				}
			continue;
		}
		if (row.fields.size() != width) {
			*message = table->at(row) + "row: " + std::to_string(row.fields.size()) +
			    " fields where the header names " + std::to_string(width);
			return false;
		}
		table->rows.push_back(std::move(row));
	}
	// getline ends the loop at the end of the file and on a read error alike; bad() tells them
	// apart.
	if (in.bad()) {
		*message = table->name + ": " + std::strerror(errno);
		return false;
	}
	if (width == 0) {
		*message = table->name + ": empty: no header";
		return false;
	}
	return true;
}
