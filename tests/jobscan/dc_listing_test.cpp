#include "jobscan/dc_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Lists text through listRecords from a file in memory into a memory
// stream.
std::string listed(const std::string &text, uint8_t selection, ListResult *result = nullptr,
                   Listing to = Listing::plain)
{
	int in = memfd_create("dc", 0);
	char *buffer = nullptr;
	std::size_t size = 0;
	std::FILE *out = open_memstream(&buffer, &size);
	if (in < 0 || out == nullptr ||
	    write(in, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
	    lseek(in, 0, SEEK_SET) != 0) {
		ADD_FAILURE() << "cannot open the memory file and stream";
		return {};
	}
	ListResult r = listRecords(in, selection, out, to);
	if (result != nullptr)
		*result = r;
	close(in);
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
		       "                  ,                  ) +- (missing, missing) "
		       "method:Unknown class:Unknown feat:[                ]\n"},
		{0x04, "VEC from    for                  (                  ,"
		       "                  ,                  ) +- (missing, missing) "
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

TEST(ListRecords, RestOfALongLineIsNeverARecord)
{
	// Pieces of 1023 characters: the second piece of each long line
	// starts with a record type, and the last line's newline is a piece
	// of its own.
	const std::string note = "13" + std::string(1021, 'x');
	const std::string job = "10  SITE-7\n";
	const std::string expected = "NOTE " + std::string(60, 'x') + "\n";
	struct Case {
		std::string text, out;
	} cases[] = {
		{note + job, expected},
		{note + job + job, expected + "JOB name: SITE-7          \n"},
		{note + std::string(1023, 'y') + "13" + std::string(40, 'z') + "\n", expected},
		{note + "\n" + "10", expected + "JOB name:                 \n"},
		{"66" + std::string(2000, '0'), ""},
	};
	for (const Case &c : cases)
		EXPECT_EQ(listed(c.text, selectNote | selectJob), c.out) << c.text.size();
}

TEST(ListRecords, LinesAcrossReadBlocks)
{
	// Lines of every length up to 1100 characters, so that many of them
	// run across the boundaries of the blocks the file is read in.
	std::string file, out;
	for (int k = 0; k < 300; k++) {
		for (std::size_t length : {std::size_t{3}, std::size_t{70}, 1100 - 3 * std::size_t(k)}) {
			std::string text = std::to_string(k) + std::string(length, 'a' + k % 26);
			file += "13  " + text + "\n";
			out += "NOTE " + (text.size() >= 60 ? text.substr(0, 60)
			                                     : text + std::string(60 - text.size(), ' ')) + "\n";
		}
	}
	ASSERT_GT(file.size(), 3 * 65536u);
	EXPECT_EQ(listed(file, selectNote), out);
}

TEST(ListRecords, ControlBytesShownOnATerminal)
{
	// A note that sets the terminal's title, with a tab, a DEL and the
	// bytes of UTF-8 text; the fixed words around it are no field.
	const std::string note = "\x1b]0;owned\x07\tdel\x7f caf\xc3\xa9 \x9b";
	const std::string file = "13  " + note + "\n10  \x1b[2J\n";
	const std::string padding(60 - note.size(), ' ');
	EXPECT_EQ(listed(file, selectNote | selectJob, nullptr, Listing::utf8Terminal),
	    "NOTE ?]0;owned??del? caf\xc3\xa9 ?" + padding + "\n"
	    "JOB name: ?[2J" + std::string(12, ' ') + "\n");
	EXPECT_EQ(listed(file, selectNote | selectJob, nullptr, Listing::plain),
	    "NOTE " + note + padding + "\n" "JOB name: \x1b[2J" + std::string(12, ' ') + "\n");
}

// The job name, 16 columns, as a terminal is shown it: every control
// character one '?', C0 or C1, raw or in UTF-8; every other character as
// it stands, whatever its bytes.
TEST(ListRecords, TerminalMasksControlCharactersOnly)
{
	struct Case {
		const char *name;
		std::string field;  // the 16 columns
		std::string shown;
	} cases[] = {
	    {"RawCSI", "\x9b" "2J pit 7       ", "?2J pit 7       "},
	    {"RawC1Ends", std::string("\x80\x9f", 2) + " A            ", "?? A            "},
	    {"CSIInUTF8", "\xc2\x9b" "2J pit 7      ", "?2J pit 7      "},
	    {"NELInUTF8", "P1\xc2\x85" "P2          ", "P1?P2          "},
	    {"FirstAndLastC1InUTF8", "\xc2\x80\xc2\x9f" "            ", "??            "},
	    {"NoBreakSpaceStays", "P1\xc2\xa0" "P2          ", "P1\xc2\xa0" "P2          "},
	    {"LettersWithC1ByteInside", "\xc3\x80\xc4\x80\xe2\x80\x9c" "         ",
	        "\xc3\x80\xc4\x80\xe2\x80\x9c" "         "},
	    {"DegreeSign", "48\xc2\xb0" "N BM12      ", "48\xc2\xb0" "N BM12      "},
	    {"CutSequence", "\xe2\x80" "ab            ", "\xe2?ab            "},
	    {"OverlongNUL", "\xc0\x80" "ab            ", "\xc0?ab            "},
	    {"Surrogate", "\xed\xa0\x80" "ab           ", "\xed\xa0?ab           "},
	    {"BeyondUnicode", "\xf4\x90\x80\x80" "ab          ", "\xf4???ab          "},
	    {"Latin1Letters", "caf\xe9 \xb0 rue      ", "caf\xe9 \xb0 rue      "},
	    {"EndsInLead", "abcdefghijklmno\xc2", "abcdefghijklmno\xc2"},
	};
	for (const Case &c : cases) {
		ASSERT_EQ(c.field.size(), 16u) << c.name;
		const std::string file = "10  " + c.field + "\n";
		EXPECT_EQ(listed(file, selectJob, nullptr, Listing::utf8Terminal), "JOB name: " + c.shown + "\n") << c.name;
		EXPECT_EQ(listed(file, selectJob, nullptr, Listing::plain), "JOB name: " + c.field + "\n") << c.name;
	}
}

// A terminal whose locale is not UTF-8 takes every byte 0x80-0x9f as C1,
// inside a UTF-8 sequence too (0x9b is CSI there): each is masked.
TEST(ListRecords, TerminalOfSingleBytesMasksEveryC1Byte)
{
	struct Case {
		const char *name;
		std::string field;  // the 16 columns
		std::string shown;
	} cases[] = {
	    {"RawCSI", "\x9b" "2J pit 7       ", "?2J pit 7       "},
	    {"LettersWithC1ByteInside", "\xc3\x80\xc4\x80\xe2\x80\x9c" "         ",
	        "\xc3?\xc4?\xe2??" "         "},
	    {"CSIInUTF8", "\xc2\x9b" "2J pit 7      ", "\xc2?2J pit 7      "},
	    {"Latin1Letters", "caf\xe9 \xb0 rue      ", "caf\xe9 \xb0 rue      "},
	    {"NoBreakSpace", "P1\xc2\xa0" "P2          ", "P1\xc2\xa0" "P2          "},
	    {"C0AndDel", "\x1b[2J\x7f" "           ", "?[2J?" "           "},
	};
	for (const Case &c : cases) {
		ASSERT_EQ(c.field.size(), 16u) << c.name;
		const std::string file = "10  " + c.field + "\n";
		EXPECT_EQ(listed(file, selectJob, nullptr, Listing::byteTerminal),
		    "JOB name: " + c.shown + "\n") << c.name;
	}
}

}  // namespace
