// The bounded line reader: whole lines with their line feed, longer ones
// in pieces of the chosen length, a last line without a line feed, and
// the same pieces whatever the size of the buffer behind them.
#include "text/line_reader.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A file in memory holding text, read from its start.
int memoryFile(const std::string &text)
{
	int fd = memfd_create("lines", 0);
	if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
	    lseek(fd, 0, SEEK_SET) != 0)
		ADD_FAILURE() << "cannot make a file in memory";
	return fd;
}

// Every piece to the end, "+" before the text of an overlong one.
std::vector<std::string> pieces(const std::string &text, std::size_t longest,
                                std::size_t bufferSize)
{
	int fd = memoryFile(text);
	std::vector<char> buffer(bufferSize);
	LineReader reader{.fd = fd, .buffer = buffer, .longest = longest};
	std::vector<std::string> got;
	std::string_view piece;
	for (LinePiece kind; (kind = nextLinePiece(&reader, &piece)) != LinePiece::end;) {
		if (kind == LinePiece::failed) {
			ADD_FAILURE() << "read failed";
			break;
		}
		got.push_back((kind == LinePiece::overlong ? "+" : "") + std::string(piece));
	}
	close(fd);
	return got;
}

TEST(LineReader, LinesWholeAndLongerOnesInPieces)
{
	struct Case {
		std::string text;
		std::vector<std::string> pieces;  // with longest 4
	};
	const Case cases[] = {
		{"", {}},
		{"ab\ncd\n", {"ab\n", "cd\n"}},
		{"\n\n", {"\n", "\n"}},
		{"abc\n", {"abc\n"}},                   // the longest, line feed included
		{"abcd\n", {"+abcd", "\n"}},            // one more
		{"abcdefghij\nk\n", {"+abcd", "+efgh", "ij\n", "k\n"}},
		{"ab\ncd", {"ab\n", "cd"}},             // no line feed at the end
		{"abcd", {"+abcd"}},                    // the longest, at the end
		{"ab\r\n", {"ab\r\n"}},                 // a CR stays
		{std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
	};
	for (const Case &c : cases)
		for (std::size_t size = 5; size <= 24; size++)
			EXPECT_EQ(pieces(c.text, 4, size), c.pieces) << c.text << " buffer " << size;
}

TEST(LineReader, ReadsOnlyWhenNoWholePieceIsLeftAndCallsBeforeReadFirst)
{
	int fd = memoryFile("a\nb\n");
	char buffer[64];
	int reads = 0;
	LineReader reader{.fd = fd, .buffer = buffer, .longest = 16,
	    .beforeRead = [](void *count) { ++*static_cast<int *>(count); }, .context = &reads};
	std::string_view piece;
	EXPECT_EQ(nextLinePiece(&reader, &piece), LinePiece::line);
	EXPECT_EQ(piece, "a\n");
	EXPECT_EQ(reads, 1);
	EXPECT_EQ(nextLinePiece(&reader, &piece), LinePiece::line);
	EXPECT_EQ(piece, "b\n");
	EXPECT_EQ(reads, 1);
	EXPECT_EQ(nextLinePiece(&reader, &piece), LinePiece::end);
	EXPECT_EQ(reads, 2);
	// Once at the end, no more reads.
	EXPECT_EQ(nextLinePiece(&reader, &piece), LinePiece::end);
	EXPECT_EQ(reads, 2);
	close(fd);
}

TEST(LineReader, AFailedReadIsReportedWithItsReason)
{
	ScratchDir dir;
	int fd = open(dir.path.c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	char buffer[64];
	LineReader reader{.fd = fd, .buffer = buffer, .longest = 16};
	std::string_view piece;
	EXPECT_EQ(nextLinePiece(&reader, &piece), LinePiece::failed);
	EXPECT_EQ(reader.readError, EISDIR);
	close(fd);
}

}  // namespace
