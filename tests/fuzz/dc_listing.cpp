// The DC lister fed any bytes as a file: every chosen record gives exactly
// one output line, starting with its decoder's word, in file order, and no
// text carries a line break or reads past the line (ASan watches reads).
// The first byte of the input is the selection mask.
#include "dc_listing.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Kind {
	const char *type;
	uint8_t bit;
	std::string_view prefix;
};

constexpr Kind kinds[] = {
	{"00", selectHeader, "HEADER from "},
	{"10", selectJob, "JOB name: "},
	{"13", selectNote, "NOTE "},
	{"59", selectQC2, "QC records not yet implemented"},
	{"60", selectQC3, "QC records not yet implemented"},
	{"62", selectQC1, "QC records not yet implemented"},
	{"66", selectPosition, "POS from "},
	{"67", selectVector, "VEC from "},
};

// The prefixes the chosen records of the file must print, in order: the
// file cut at line feeds and into pieces of at most 1023 characters.
std::vector<std::string_view> expectedPrefixes(const uint8_t *data, std::size_t size,
                                               uint8_t selection)
{
	std::vector<std::string_view> prefixes;
	std::size_t start = 0;
	while (start < size) {
		std::size_t end = start;
		while (end < size && end - start < 1023 && data[end] != '\n')
			end++;
		if (end < size && end - start < 1023)
			end++;  // the line feed belongs to the line
		if (end - start >= 2) {
			for (const Kind &k : kinds) {
				if (data[start] == k.type[0] && data[start + 1] == k.type[1]) {
					if (selection & k.bit)
						prefixes.push_back(k.prefix);
					break;
				}
			}
		}
		start = end;
	}
	return prefixes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	uint8_t selection = data[0];
	data++;
	size--;

	std::string file(reinterpret_cast<const char *>(data), size);
	std::FILE *dc = size > 0 ? fmemopen(file.data(), size, "r") : std::tmpfile();
	char *listing = nullptr;
	std::size_t listingSize = 0;
	std::FILE *out = open_memstream(&listing, &listingSize);
	if (dc == nullptr || out == nullptr)
		std::abort();

	if (listRecords(dc, selection, out) != listDone)
		std::abort();
	std::fclose(dc);
	std::fclose(out);

	std::vector<std::string_view> prefixes = expectedPrefixes(data, size, selection);
	std::string_view text(listing, listingSize);
	std::size_t lineCount = 0;
	while (!text.empty()) {
		std::size_t newline = text.find('\n');
		if (newline == std::string_view::npos)
			std::abort();  // a line without its newline
		std::string_view line = text.substr(0, newline);
		if (lineCount >= prefixes.size() || line.substr(0, prefixes[lineCount].size()) !=
		    prefixes[lineCount] || line.size() > 1022)
			std::abort();
		lineCount++;
		text.remove_prefix(newline + 1);
	}
	if (lineCount != prefixes.size())
		std::abort();
	std::free(listing);
	return 0;
}
