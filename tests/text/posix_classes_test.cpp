// The POSIX locale's blanks and case, the same whatever locale the
// process has chosen.
#include "text/posix_classes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

TEST(PosixClasses, SpacesAreThePosixSix)
{
	for (int c = 0; c < 256; c++) {
		// strchr also finds the terminating NUL, so without the c != 0 test the byte 0 would count
		// as listed.
		bool listed = c != 0 && std::strchr(" \t\n\v\f\r", c) != nullptr;
		EXPECT_EQ(isPosixSpace(static_cast<char>(c)), listed) << c;
	}
}

TEST(PosixClasses, WordsWithoutCase)
{
	EXPECT_TRUE(startsWithNoCase("AMPLITUDES (nm/s**2)", "amplitudes"));
	EXPECT_TRUE(startsWithNoCase("Amplitudes", "amplitudes"));
	EXPECT_FALSE(startsWithNoCase("Amplitude", "amplitudes"));
	// The length 10 keeps the bytes after the NUL, so the text is as long as the word and differs
	// only at its fifth byte.
	EXPECT_FALSE(startsWithNoCase(std::string("ampl\0tudes", 10), "amplitudes"));
	// The two bytes of the micro sign must match as they are; only G against g needs folding.
	EXPECT_TRUE(startsWithNoCase("\xc2\xb5Gal", "\xc2\xb5gal"));
	EXPECT_TRUE(containsNoCase("Ocean loading DISPLACEMENT by", "displacement"));
	EXPECT_FALSE(containsNoCase("Ocean loading gravity", "displacement"));
	EXPECT_FALSE(containsNoCase("disp", "displacement"));
}

// A Turkish locale folds 'I' to a dotless i; the words of a file do not.
TEST(PosixClasses, TheCallersLocaleChangesNothing)
{
	const char *kept = std::setlocale(LC_CTYPE, nullptr);
	// A later setlocale may overwrite the string it returned, so the name is copied before the
	// locale changes.
	std::string keptName = kept != nullptr ? kept : "C";
	if (std::setlocale(LC_CTYPE, "tr_TR.ISO-8859-9") == nullptr &&
	    std::setlocale(LC_CTYPE, "tr_TR.UTF-8") == nullptr)
		GTEST_SKIP() << "no Turkish locale on this machine (tools/install-deps test makes "
		                "tr_TR.UTF-8 with locale-gen as root)";
	EXPECT_TRUE(startsWithNoCase("AMPLITUDES", "amplitudes"));
	EXPECT_TRUE(containsNoCase("DISPLACEMENT", "displacement"));
	for (int c = 0; c < 256; c++)
		EXPECT_EQ(isPosixSpace(static_cast<char>(c)),
		          c != 0 && std::strchr(" \t\n\v\f\r", c) != nullptr) << c;
	// The locale belongs to the whole process; the checks above are EXPECTs, which carry on after
	// a failure, so this line is still reached.
	std::setlocale(LC_CTYPE, keptName.c_str());
}

}  // namespace
