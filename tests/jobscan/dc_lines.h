// Builders for DC record lines in the fixed columns of the file format.
#ifndef TESTS_JOBSCAN_DC_LINES_H
#define TESTS_JOBSCAN_DC_LINES_H

#include <string>

// text padded with blanks to width columns (never cut).
inline std::string pad(const std::string &text, std::size_t width)
{
	return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// The fields of a position ("66") or vector ("67") record.
struct Point {
	std::string derivation = "GP";
	std::string name = "PT1";
	std::string first = "1000.123";
	std::string second = "2000.456";
	std::string third = "30.5";
	std::string feature = "FEAT1";
	char method = '4';
	char classification = '1';
	std::string error1 = "0.0123456";
	std::string error2 = "1234.5";
};

// A full 118-column record line with its newline.
inline std::string pointRecord(const std::string &type, const Point &p)
{
	return type + pad(p.derivation, 2) + pad(p.name, 16) + pad(p.first, 16) +
	       pad(p.second, 16) + pad(p.third, 16) + pad(p.feature, 16) +
	       p.method + p.classification + pad(p.error1, 16) +
	       pad(p.error2, 16) + "\n";
}

// A header record line: columns 4-39 then the six codes of columns 40-45.
inline std::string headerRecord(const std::string &derivation,
                                const std::string &units)
{
	return "00" + pad(derivation, 2) + pad("TSC1 v2.10", 16) + "0042" +
	       pad("2026-12-22 10:15", 16) + units + "\n";
}

#endif
