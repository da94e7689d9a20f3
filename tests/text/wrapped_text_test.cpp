// A paragraph broken at its blanks: each line as long as it may be and
// no longer, the first after its own prefix, the others indented.
#include "text/wrapped_text.h"

#include <gtest/gtest.h>

TEST(WrappedText, LinesAsLongAsTheWidthAllows)
{
	struct Case {
		const char *text, *first;
		std::size_t indent, width;
		const char *wrapped;
	};
	const Case cases[] = {
		{"", "  ", 2, 10, "  "},
		{"one two", "", 0, 10, "one two"},
		// A line of exactly the width stays whole; one more character breaks it.
		{"abcd efgh ij", "", 0, 9, "abcd efgh\nij"},
		{"abcd efgh ij", "", 0, 8, "abcd\nefgh ij"},
		{"-p: pole tide, length", "      ", 6, 16, "      -p: pole\n      tide,\n      length"},
		// The first line after a prefix longer than the indent.
		{"pole tide and more", "   -p FILE ", 4, 19, "   -p FILE pole\n    tide and more"},
		// A word longer than a line has one of its own.
		{"a Earth-orientation b", "", 2, 8, "a\n  Earth-orientation\n  b"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(wrappedText(c.text, c.first, c.indent, c.width), c.wrapped) << c.text;
}
