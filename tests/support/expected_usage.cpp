/*
 * Loads a program's expected usage text and fills in the first placeholder; an unreadable file
 * fails the running test, yet the call still returns, with an empty string.
 */
#include "expected_usage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string expectedUsage(const std::string &program, const std::string &startedAs)
{
	const std::string path = std::string(INSTALL_EXPECTED_DIR) + "/" + program +
	    "-usage.err";
	std::ifstream in(path, std::ios::binary);
	EXPECT_TRUE(in) << "cannot read " << path;
	std::string text(std::istreambuf_iterator<char>(in), {});
	const std::string placeholder = "@PROGRAM@";
	if (std::size_t at = text.find(placeholder); at != std::string::npos)
		text.replace(at, placeholder.size(), startedAs);
	return text;
}
