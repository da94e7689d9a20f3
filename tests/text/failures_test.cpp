// The two-line failure message: the fixed text, then "NAME: reason", both
// with their control characters shown as '?', and exit status 1.
#include "text/failures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(Failures, TwoLinesWithControlCharactersShown)
{
	struct Case {
		const char *name, *format, *text, *out;
	};
	const Case cases[] = {
		{"job.dc", "cannot open %s for read.\n", "job.dc",
		 "cannot open job.dc for read.\njob.dc: No such file\n"},
		// A name from the command line cannot colour or break the lines.
		{"a\x1b[31m\nb", "cannot read %s.\n", "a\x1b[31m\nb",
		 "cannot read a?[31m?b.\na?[31m?b: No such file\n"},
		// Without a line end of its own the text runs into the name.
		{"/dev/ttyS0", "%s", "Cannot open port: ", "Cannot open port: /dev/ttyS0: No such file\n"},
	};
	for (const Case &c : cases) {
		char *text = nullptr;
		std::size_t size = 0;
		std::FILE *to = open_memstream(&text, &size);
		ASSERT_NE(to, nullptr);
		reportFailure(to, c.name, "No such file", c.format, c.text);
		std::fclose(to);
		EXPECT_EQ(std::string(text, size), c.out) << c.name;
		std::free(text);
	}
}

TEST(Failures, ALongNameIsNotCut)
{
	std::string name(5000, 'n');
	char *text = nullptr;
	std::size_t size = 0;
	std::FILE *to = open_memstream(&text, &size);
	ASSERT_NE(to, nullptr);
	reportFailure(to, name.c_str(), "Permission denied", "Cannot write output file %s.\n",
	              name.c_str());
	std::fclose(to);
	EXPECT_EQ(std::string(text, size),
	          "Cannot write output file " + name + ".\n" + name + ": Permission denied\n");
	std::free(text);
}

TEST(FailuresDeathTest, FailWithEndsWithStatusOne)
{
	EXPECT_EXIT(failWith("job.dc", "Is a directory", "cannot read %s.\n", "job.dc"),
	            testing::ExitedWithCode(1), "^cannot read job.dc.\njob.dc: Is a directory\n$");
}

}  // namespace
