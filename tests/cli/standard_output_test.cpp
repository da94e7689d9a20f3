// Output whose reader has gone, with SIGPIPE ignored as a shell or a
// supervisor may leave it: one rule in every program, no message and
// status 1; any other failure to write is named.  (Every program keeps
// the rule: tests/cli/programs.tsv.)
#include "cli/standard_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a stream to err holds.
struct Captured {
	char *text = nullptr;
	std::size_t size = 0;
	std::FILE *stream = open_memstream(&text, &size);
	~Captured() { std::free(text); }
	std::string contents()
	{
		std::fflush(stream);
		return std::string(text, size);
	}
};

TEST(StandardOutput, AReaderThatHasGoneIsNoFailureToName)
{
	std::signal(SIGPIPE, SIG_IGN);
	int ends[2];
	ASSERT_EQ(pipe(ends), 0);
	close(ends[0]);
	std::FILE *out = fdopen(ends[1], "w");
	ASSERT_NE(out, nullptr);
	// The write fails at the flush of a full buffer, long before the end,
	// and other calls may take its errno on the way.
	std::vector<char> block(1 << 16, 'x');
	EXPECT_LT(std::fwrite(block.data(), 1, block.size(), out), block.size());
	errno = 0;
	Captured err;
	EXPECT_EQ(finishOutput(out, err.stream), 1);
	EXPECT_EQ(err.contents(), "");
	EXPECT_TRUE(readerHasGone(ends[1], 0));
	std::fclose(out);
	std::fclose(err.stream);
	std::signal(SIGPIPE, SIG_DFL);
}

TEST(StandardOutput, OtherFailuresAreNamed)
{
	std::FILE *full = std::fopen("/dev/full", "w");
	ASSERT_NE(full, nullptr);
	std::fputs("x", full);
	Captured err;
	EXPECT_EQ(finishOutput(full, err.stream), 1);
	EXPECT_EQ(err.contents(), std::string(program_invocation_short_name) +
	    ": standard output: No space left on device\n");
	EXPECT_FALSE(readerHasGone(fileno(full), ENOSPC));
	std::fclose(full);
	std::fclose(err.stream);
}

}  // namespace
