// The one rule for showing outside text: every control character, C0,
// DEL and C1 as the terminal takes it, becomes one '?'; for well-formed
// UTF-8, every stray byte too.
#include "text/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ControlCharactersAsOneQuestionMarkWhereShown)
{
	struct Case {
		std::string text, utf8, bytes, wellFormed;
	};
	const Case cases[] = {
		{"abc", "abc", "abc", "abc"},
		{"\x1b[31m", "?[31m", "?[31m", "?[31m"},
		{std::string("a\0\n\x7f", 4), "a???", "a???", "a???"},
		{"\xc3\xa9", "\xc3\xa9", "\xc3\xa9", "\xc3\xa9"},       // é
		{"\xc2\x85", "?", "\xc2?", "?"},                        // U+0085, C1
		{"\x9b", "?", "?", "?"},                                // a stray CSI
		{"\xff", "\xff", "\xff", "?"},                          // stray, no control
		{"\xe2\x80\x94", "\xe2\x80\x94", "\xe2??", "\xe2\x80\x94"},  // an em dash
		{"\xe0\x80\x80", "\xe0??", "\xe0??", "???"},            // overlong
	};
	for (const Case &c : cases) {
		EXPECT_EQ(printable(c.text, ShownOn::utf8Terminal), c.utf8) << c.text;
		EXPECT_EQ(printable(c.text, ShownOn::byteTerminal), c.bytes) << c.text;
		EXPECT_EQ(printable(c.text, ShownOn::wellFormed), c.wellFormed) << c.text;
	}
}

}  // namespace
