#include "dc_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Lists text through listRecords from one memory stream into another.
std::string listed(const std::string &text, uint8_t selection, ListResult *result = nullptr)
{
	std::FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
	char *buffer = nullptr;
	std::size_t size = 0;
	std::FILE *out = open_memstream(&buffer, &size);
	if (in == nullptr || out == nullptr) {
		ADD_FAILURE() << "cannot open memory streams";
		return {};
	}
	ListResult r = listRecords(in, selection, out);
	if (result != nullptr)
		*result = r;
	std::fclose(in);
	std::fclose(out);
	std::string s(buffer, size);
	std::free(buffer);
	return s;
}

TEST(ListRecords, EachBitChoosesOneRecordType)
{
	const std::string file =
	    "00\n10  J\n13  N\n59\n60\n62\n66\n67\n"
	    "01\n11\n14\n58\n61\n63\n65\n68\n";
	const std::string qc = "QC records not yet implemented\n";
	struct Case {
		unsigned bit;
		std::string out;
	} cases[] = {
		{0x01, "HEADER from    Version:                 Serial#:     "
		       "Timestamp:                 units: Unknown Unknown Unknown "
		       "Unknown Unknown Unknown\n"},
		{0x02, "POS from    for                  (                  ,"
		       "                  ,                  ) +- (0.000, 0.000) "
		       "method:Unknown class:Unknown feat:[                ]\n"},
		{0x04, "VEC from    for                  (                  ,"
		       "                  ,                  ) +- (0, 0) "
		       "method:Unknown class:Unknown feat:[                ]\n"},
		{0x08, qc},
		{0x10, qc},
		{0x20, qc},
		{0x40, "JOB name: J               \n"},
		{0x80, "NOTE N" + std::string(59, ' ') + "\n"},
	};
	for (const Case &c : cases) {
		ListResult result = listReadFailed;
		EXPECT_EQ(listed(file, static_cast<uint8_t>(c.bit), &result), c.out) << c.bit;
		EXPECT_EQ(result, listDone);
	}
	EXPECT_EQ(listed(file, 0), "");
}

}  // namespace
