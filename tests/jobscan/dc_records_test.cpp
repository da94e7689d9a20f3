/*
 * Checks the decoders that turn one DC record line into display text, mostly by building a line
 * with the helpers of dc_lines.h and comparing the whole result. Fields are found by column, so a
 * case changes one field or cuts the line short while the other columns stay in place. Columns
 * that a line does not reach read as blanks, but a precision that it does not reach is shown as
 * missing. The texts come back as views of storage that a later call may reuse, so they are
 * compared at once or copied first.
 */
#include "dc_lines.h"
#include "jobscan/dc_records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The coordinates of a default Point as both decoders print them. Each value keeps its 16 columns,
// so 1000.123 is followed by 8 blanks of padding and one more from the layout.
const std::string posFields =
    "( 1000.123         , 2000.456         , 30.5             )";

TEST(Header, FullRecord)
{
	EXPECT_EQ(parseHeader(headerRecord("AB", "123123")),
	    "HEADER from AB Version:TSC1 v2.10       Serial#:0042 "
	    "Timestamp:2026-12-22 10:15 units: Degrees Feet mbar C "
	    "East-North-Elev Unknown");
}

TEST(Header, EachUnitColumnHasItsOwnTable)
{
	// A digit is looked up by its column: in 123123 the first 1 is Degrees and the second, in the
	// fourth column, is C. The tables differ in length too, as 3 is Mils in the first column but
	// Unknown in the fourth and sixth. A code outside its table gives Unknown and does not disturb
	// its neighbours: the final 1 of the last case still gives CW.
	struct Case {
		const char *codes;
		const char *units;
	} cases[] = {
		{"123123", "Degrees Feet mbar C East-North-Elev Unknown"},
		{"111111", "Degrees Meters mm Hg C North-East-Elev CW"},
		{"222222", "Grads Feet in Hg F East-North-Elev CCW"},
		{"333333", "Mils US Feet mbar Unknown Y-X-Z Unknown"},
		{"000000", "Unknown Unknown Unknown Unknown Unknown Unknown"},
		{"444444", "Unknown Unknown Unknown Unknown Unknown Unknown"},
		{"      ", "Unknown Unknown Unknown Unknown Unknown Unknown"},
		{"a:-9 1", "Unknown Unknown Unknown Unknown Unknown CW"},
	};
	for (const Case &c : cases) {
		std::string text(parseHeader(headerRecord("AB", c.codes)));
		std::size_t at = text.find(" units: ");
		// The 8 added below is the length of " units: ". A miss must end the test here, before
		// substr gets a position computed from npos.
		ASSERT_NE(at, std::string::npos) << text;
		EXPECT_EQ(text.substr(at + 8), c.units) << c.codes;
	}
}

TEST(Header, ShortFieldsAreRightAligned)
{
	// A NUL ends a field's text, and the conversion widths align what is left.
	std::string line = "00  V1" + std::string(14, '\0') + "7" + std::string(3, '\0') +
	                   pad("T", 16) + "111111\n";
	// V1 is set behind 14 blanks to fill 16 columns, and 7 behind 3 to fill 4. The timestamp is
	// padded with blanks, not NULs, so it already fills its width and stays on the left.
	EXPECT_EQ(parseHeader(line),
	    "HEADER from    Version:              V1 Serial#:   7 "
	    "Timestamp:T                units: Degrees Meters mm Hg C "
	    "North-East-Elev CW");
}

TEST(Job, NameKeepsItsPadding)
{
	// The name is columns 4-19: SITE-7 and the 10 blanks after it. The text from column 20 on is
	// dropped.
	EXPECT_EQ(parseJob("10  SITE-7          rest of the record\n"),
	    "JOB name: SITE-7          ");
	// A name of 19 letters is cut after the 16th, P.
	EXPECT_EQ(parseJob("10  ABCDEFGHIJKLMNOPQRS\n"),
	    "JOB name: ABCDEFGHIJKLMNOP");
}

TEST(Note, SixtyColumnsOfText)
{
	std::string note = pad("Benchmark found, disc intact", 60);
	// The derivation code GP in columns 2-3 does not appear in the text of a note.
	EXPECT_EQ(parseNote("13GP" + note + "beyond column 63\n"), "NOTE " + note);
}

TEST(Position, FullRecord)
{
	// Positions show a precision with three decimals, so 0.0123456 becomes 0.012 and 1234.5
	// becomes 1234.500.
	EXPECT_EQ(parsePosition(pointRecord("66", Point{})),
	    "POS from GP for PT1              ( 1000.123         , 2000.456         "
	    ", 30.5             ) +- (0.012, 1234.500) method:RTK Fixed "
	    "class:Normal feat:[FEAT1           ]");
}

TEST(Vector, FullRecord)
{
	// Vectors show a precision with three significant digits, so 0.0123456 keeps its 3 as 0.0123,
	// and 1234.5 needs an exponent: 1.23e+03.
	EXPECT_EQ(parseVector(pointRecord("67", Point{})),
	    "VEC from GP for PT1              ( 1000.123         , 2000.456         "
	    ", 30.5             ) +- (0.0123, 1.23e+03) method:RTK Fixed "
	    "class:Normal feat:[FEAT1           ]");
}

TEST(PositionAndVector, ErrorValues)
{
	// The 16-digit value fills its field, with no blank before the second precision. The decoder
	// has to end the number at the field's width, or it would read on into the digits of 0.5. Text
	// after a number is ignored, and a field without a number counts as 0.
	struct Case {
		const char *field;
		const char *position;
		const char *vector;
	} cases[] = {
		{"0.0123456", "0.012", "0.0123"},
		{"1234.5", "1234.500", "1.23e+03"},
		{"", "0.000", "0"},
		{"0", "0.000", "0"},
		{"      -2.5e1xyz", "-25.000", "-25"},
		{"abc", "0.000", "0"},
		{"1234567890123456", "1234567890123456.000", "1.23e+15"},
	};
	for (const Case &c : cases) {
		Point p;
		p.error1 = c.field;
		p.error2 = "0.5";
		std::string tail = " method:RTK Fixed class:Normal feat:[FEAT1           ]";
		EXPECT_EQ(parsePosition(pointRecord("66", p)),
		    "POS from GP for PT1              " + posFields + " +- (" +
		    c.position + ", 0.500)" + tail) << c.field;
		EXPECT_EQ(parseVector(pointRecord("67", p)),
		    "VEC from GP for PT1              " + posFields + " +- (" +
		    c.vector + ", 0.5)" + tail) << c.field;
		// The same values in the second field, which is the last on the line and is followed by
		// the newline.
		p.error1 = "0.5";
		p.error2 = c.field;
		EXPECT_EQ(parsePosition(pointRecord("66", p)),
		    "POS from GP for PT1              " + posFields + " +- (0.500, " +
		    c.position + ")" + tail) << c.field;
	}
}

TEST(PositionAndVector, MethodAndClassification)
{
	// The two codes are looked up independently; each row just tests one of each. Classification
	// runs past the digits: ':' follows '9' in ASCII and is the tenth code, while ';' is one too
	// far. Methods end at 7.
	struct Case {
		char method, classification;
		const char *text;
	} cases[] = {
		{'1', '1', "method:User Input class:Normal"},
		{'2', '2', "method:Autonomous class:Control"},
		{'3', '3', "method:RTK Float/RTCM class:AsBuilt"},
		{'4', '4', "method:RTK Fixed class:Check"},
		{'5', '5', "method:Copied Pt class:BackSight"},
		{'6', '6', "method:RTCM Code class:Del. Normal"},
		{'7', '7', "method:WAAS class:Del. Control"},
		{'8', '8', "method:Unknown class:Del. AsBuilt"},
		{'0', '9', "method:Unknown class:Del. Check"},
		{' ', ':', "method:Unknown class:Del. BackSight"},
		{'A', '0', "method:Unknown class:Unknown"},
		{'1', ';', "method:User Input class:Unknown"},
	};
	for (const Case &c : cases) {
		Point p;
		p.method = c.method;
		p.classification = c.classification;
		std::string tail = std::string(" ") + c.text + " feat:[FEAT1           ]";
		EXPECT_EQ(parsePosition(pointRecord("66", p)),
		    "POS from GP for PT1              " + posFields +
		    " +- (0.012, 1234.500)" + tail);
		EXPECT_EQ(parseVector(pointRecord("67", p)),
		    "VEC from GP for PT1              " + posFields +
		    " +- (0.0123, 1.23e+03)" + tail);
	}
}

TEST(PositionAndVector, TextFieldsAsTheyStand)
{
	// Coordinates are text, printed in file order whatever they hold;
	// the derivation code keeps its blanks.
	Point p;
	p.derivation = " 9";
	// This name fills its 16 columns, so nothing but the column count separates it from the first
	// coordinate.
	p.name = "0123456789ABCDEF";
	p.first = "  N 45 12 07.5";
	p.second = "-";
	p.third = "";
	p.feature = "TREE OAK 40cm   ";
	EXPECT_EQ(parsePosition(pointRecord("66", p)),
	    "POS from  9 for 0123456789ABCDEF (   N 45 12 07.5   , -                "
	    ",                  ) +- (0.012, 1234.500) method:RTK Fixed "
	    "class:Normal feat:[TREE OAK 40cm   ]");
}

TEST(ShortLines, MissingColumnsReadAsBlanks)
{
	struct Case {
		// Taking the decoder as a pointer lets one table serve four of them. The rows end in a
		// newline, CR and newline, a lone CR or nothing, and none of these may count as data: in
		// the last row the CR stands in the classification column, yet the class is Unknown as for
		// a blank.
		std::string_view (*decode)(std::string_view);
		std::string line;
		std::string text;
	} cases[] = {
		{parseNote, "13  short note\n", "NOTE " + pad("short note", 60)},
		{parseNote, "13  short note\r\n", "NOTE " + pad("short note", 60)},
		{parseNote, "13  short note", "NOTE " + pad("short note", 60)},
		{parseNote, "13  short note\r", "NOTE " + pad("short note", 60)},
		{parseNote, "13\n", "NOTE " + pad("", 60)},
		{parseJob, "10  J1\r\n", "JOB name: J1              "},
		{parseJob, "10\n", "JOB name:                 "},
		{parseHeader, "00\r\n",
		    "HEADER from    Version:                 Serial#:     "
		    "Timestamp:                 units: Unknown Unknown Unknown "
		    "Unknown Unknown Unknown"},
		{parseHeader, "0", "HEADER from    Version:                 Serial#:     "
		    "Timestamp:                 units: Unknown Unknown Unknown "
		    "Unknown Unknown Unknown"},
		{parseHeader, "00AB" + pad("V", 16) + "0042" + pad("T", 16) + "12\r\n",
		    "HEADER from AB Version:V                Serial#:0042 "
		    "Timestamp:T                units: Degrees Feet Unknown "
		    "Unknown Unknown Unknown"},
		{parsePosition, "66GPP2\r\n", "POS from GP for P2               (                  "
		    ",                  ,                  ) +- (missing, missing) "
		    "method:Unknown class:Unknown feat:[                ]"},
		{parsePosition, "66GP" + pad("P3", 16) + pad("1.5", 16) + pad("2.5", 16) +
		    pad("3.5", 16) + pad("F", 16) + "2:12.25\n",
		    "POS from GP for P3               ( 1.5              , 2.5              "
		    ", 3.5              ) +- (12.250, missing) method:Autonomous "
		    "class:Del. BackSight feat:[F               ]"},
		{parseVector, "67GP" + pad("P4", 16) + pad("1.5", 16) + pad("2.5", 16) +
		    pad("3.5", 16) + pad("F", 16) + "2" + "\r\n",
		    "VEC from GP for P4               ( 1.5              , 2.5              "
		    ", 3.5              ) +- (missing, missing) method:Autonomous "
		    "class:Unknown feat:[F               ]"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.decode(c.line), c.text) << c.line;
}

// A record cut inside or before its "+-" fields: what the line holds is
// read, a blank part is a 0 as atof reads it, and what it does not reach
// is missing, not a measured 0.
TEST(ShortLines, PrecisionsTheLineDoesNotReachAreMissing)
{
	// These are the 86 columns before the precisions, so each rest below starts at column 86,
	// where the first precision begins.
	const std::string start = "66GP" + pad("CP101", 16) + pad("1.5", 16) + pad("2.5", 16) +
	                          pad("3.5", 16) + pad("CP", 16) + "41";
	struct Case {
		std::string rest, position, vector;
	} cases[] = {
		{pad("0.012", 16) + pad("0.018", 16) + "\n", "(0.012, 0.018)", "(0.012, 0.018)"},
		{pad("0.012", 16) + "0.01\n", "(0.012, 0.010)", "(0.012, 0.01)"},
		{pad("0.012", 16) + "\r\n", "(0.012, missing)", "(0.012, missing)"},
		{pad("0.012", 16) + "  \n", "(0.012, 0.000)", "(0.012, 0)"},
		{"0.01\n", "(0.010, missing)", "(0.01, missing)"},
		{"\n", "(missing, missing)", "(missing, missing)"},
	};
	for (const Case &c : cases) {
		std::string position(parsePosition(start + c.rest));
		// Position and vector lines share one layout, so exchanging the type is enough to give the
		// same record to the other decoder.
		std::string vector(parseVector("67" + start.substr(2) + c.rest));
		EXPECT_NE(position.find("+- " + c.position + " method:RTK Fixed"), std::string::npos)
		    << position;
		EXPECT_NE(vector.find("+- " + c.vector + " method:RTK Fixed"), std::string::npos)
		    << vector;
	}
}

TEST(ShortLines, LengthAsReadNotFirstNul)
{
	// The line's data is 86 columns, with a NUL inside the point name.
	// Bytes after the line's end in the buffer are not read.
	std::string buffer = "66GPP?X" + std::string(77, ' ') + "54" +
	                     "9.75            8.5             \n";
	// The NUL replaces the '?' in column 5. The name's text ends there, so X is lost and no
	// padding follows P, but the method and classification in columns 84 and 85 are still read.
	buffer[5] = '\0';
	// The view stops after the two codes. The buffer goes on with 9.75 and 8.5, which would appear
	// as precisions if the decoder looked past the view's length.
	std::string_view line(buffer.data(), 86);
	EXPECT_EQ(parsePosition(line),
	    "POS from GP for P (                  ,                  ,"
	    "                  ) +- (missing, missing) method:Copied Pt "
	    "class:Check feat:[                ]");
}

TEST(Decoders, NextCallReplacesTheText)
{
	const char *first = parseJob("10  FIRST\n").data();
	std::string_view second = parseJob("10  SECOND\n");
	// Equal addresses mean that a caller who wants to keep a job's text must copy it before
	// calling parseJob again.
	EXPECT_EQ(first, second.data());
	EXPECT_STREQ(first, "JOB name: SECOND          ");
	EXPECT_EQ(second, "JOB name: SECOND          ");
}

TEST(Decoders, TextIsEndedByANul)
{
	const std::string point = pointRecord("66", Point{});
	// The six calls are made before the first check, so each text has to survive the calls of the
	// other five decoders. The vector decoder gets a "66" line here, as only the ending of its
	// text matters.
	for (std::string_view text : {parseHeader(headerRecord("AB", "123123")),
	         parseJob("10  J\n"), parseNote("13  N\n"), parsePosition(point),
	         parseVector(point), parseQC1("62\n")}) {
		ASSERT_FALSE(text.empty());
		EXPECT_EQ(text.data()[text.size()], '\0') << text;
		EXPECT_EQ(text.find('\0'), std::string_view::npos) << text;
	}
}

TEST(QC, FixedTextWhateverTheLine)
{
	for (const char *line : {"62\n", "59GP anything at all\n", "60", ""}) {
		EXPECT_EQ(parseQC1(line), "QC records not yet implemented");
		EXPECT_EQ(parseQC2(line), "QC records not yet implemented");
		EXPECT_EQ(parseQC3(line), "QC records not yet implemented");
	}
}

TEST(SubString, CopiesExactlyTheLengthAndPadsPastTheEnd)
{
	char dst[9];
	std::string src("ab\0cd", 5);
	// From column 1 there are four characters, the NUL among them, and four blanks make up the 8.
	// The terminating NUL comes ninth, so the destination needs one byte more than the length
	// asked for.
	EXPECT_EQ(subString(dst, src, 1, 8), 8u);
	EXPECT_EQ(std::string(dst, 9), std::string("b\0cd    \0", 9));
	// The line ending counts as past the end, so the third column is a blank and not the CR.
	EXPECT_EQ(subString(dst, "xy\r\n", 0, 3), 3u);
	EXPECT_STREQ(dst, "xy ");
	// A start beyond the end is allowed and gives blanks; the result is still the length asked
	// for.
	EXPECT_EQ(subString(dst, "xy", 40, 2), 2u);
	EXPECT_STREQ(dst, "  ");
}

TEST(GetDerivation, ColumnsTwoAndThree)
{
	EXPECT_STREQ(getDerivation("66GPxxxx\n"), "GP");
	EXPECT_STREQ(getDerivation("66 1\n"), " 1");
	// Column 3 holds the newline here and must read as a blank.
	EXPECT_STREQ(getDerivation("66G\n"), "G ");
}

}  // namespace
