/*
 * Feeds chosen bytes through a non-blocking pipe and checks how they are cut into cleaned lines,
 * how an end of transmission stops the cutting, and what counts as a record. Bytes go from the
 * pipe into a RecordBuffer by receiveBytes, and takeLine moves them on as lines into a LineArea,
 * whose text is copied before the next call. The ReceiveLoop tests leave that pairing to
 * receiveLines and gather the lines through a callback. The buffer carries state from read to
 * read, so a test starts with a zeroed one and takes out the waiting lines before it reads again.
 */
#include "serial/receive_loop.h"
#include "serial/record_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Owns both ends and closes them when it goes. Neither end blocks: a read of the empty pipe fails
// at once with EAGAIN, which is what ends the loops that read while receiveBytes gives more than
// 0.
struct Pipe {
	int read = -1, write = -1;
	Pipe()
	{
		int fds[2];
		if (pipe2(fds, O_NONBLOCK) != 0)
			std::abort();
		read = fds[0];
		write = fds[1];
	}
	~Pipe()
	{
		for (int fd : {read, write})
			if (fd >= 0)
				close(fd);
	}
	void put(const std::string &bytes) const
	{
		// The member write hides the function, hence the leading colons. A short write counts as a
		// failure, since the pipe takes no more than its capacity without blocking. The assertion
		// leaves only put, so the calling test runs on.
		ASSERT_EQ(::write(write, bytes.data(), bytes.size()),
		    static_cast<ssize_t>(bytes.size()));
	}
	void closeWrite()
	{
		// A reader sees end of file only once the write end is closed. The -1 keeps the destructor
		// from closing the same number again, which could by then belong to another descriptor.
		close(write);
		write = -1;
	}
};

struct Split {
	Lines lines;
	bool finished = false;
};

// Delivers each chunk as it stands (a chunk larger than the free tail of
// the buffer takes several reads) and cuts out lines after every read, as
// the receive loop does.
Split split(const Lines &chunks, bool watchEot)
{
	Pipe pipe;
	RecordBuffer buffer = {};
	LineArea line;
	Split result;
	for (const std::string &chunk : chunks) {
		pipe.put(chunk);
		// Lines are taken out between reads to make room in the buffer, so a chunk of 3000 bytes
		// passes through in several rounds. Once the buffer is finished nothing more is read, and
		// later chunks are not even written.
		while (!buffer.finished && receiveBytes(pipe.read, &buffer) > 0)
			while (takeLine(&buffer, line, watchEot))
				result.lines.emplace_back(line.data());
		if (buffer.finished)
			break;
	}
	result.finished = buffer.finished;
	return result;
}

std::string repeat(std::size_t n, char c = 'a')
{
	return std::string(n, c);
}

// Every chunk size from 1 up must give the same lines as one read.
Lines inChunksOf(const std::string &bytes, std::size_t size)
{
	Lines chunks;
	// The size must be at least 1, or the loop would not advance. The last chunk may be shorter:
	// 20 bytes in chunks of 3 give six full ones and one of 2.
	for (std::size_t i = 0; i < bytes.size(); i += size)
		chunks.push_back(bytes.substr(i, size));
	return chunks;
}

struct SplitCase {
	const char *name;
	Lines chunks;
	Lines lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SplitCase &c, std::ostream *os)
{
	*os << c.name;
}

class Splitting : public testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GivesTheLines)
{
	// No case here holds the byte 0x04, so watching for it must not change the lines.
	EXPECT_EQ(split(GetParam().chunks, false).lines, GetParam().lines);
	EXPECT_EQ(split(GetParam().chunks, true).lines, GetParam().lines);
}

const std::string aLongLine = repeat(3000, 'L');

// A piece holds at most 1023 characters, so 3000 come out as 1023, 1023 and 954, and 2046 as two
// full pieces with no empty third. In ReadThatFillsBufferKeepsItsLine the reads bring 1000 and
// then 24 bytes, 1024 together. The literal with control bytes needs its length of 14 because of
// the NUL inside, and is split after \x1b and \xff because the letter that follows would be read
// as another hex digit.
INSTANTIATE_TEST_SUITE_P(Lines, Splitting, testing::Values(
    SplitCase{"CarriageReturnBecomesBlank", {"ABC\r\n"}, {"ABC "}},
    SplitCase{"LoneLineFeedIsEmptyLine", {"\n"}, {""}},
    SplitCase{"TwoLinesInOneRead", {"one\ntwo\n"}, {"one", "two"}},
    SplitCase{"LineOverSeveralReads", {"hel", "lo wo", "rld", "\n"}, {"hello world"}},
    SplitCase{"UnfinishedLineWaits", {"done\nnot yet"}, {"done"}},
    SplitCase{"ControlAndHighBytesBecomeBlanks",
        {std::string("a\tb\0c\x1b" "d\x80\xff" "e\x7f~\x01\n", 14)},
        {"a b c d  e\x7f~ "}},
    SplitCase{"Line1022", {repeat(1022) + "\n"}, {repeat(1022)}},
    SplitCase{"Line1023FillsTheBuffer", {repeat(1023) + "\nnext\n"}, {repeat(1023), "next"}},
    SplitCase{"Line1024InTwoPieces", {repeat(1024) + "\n"}, {repeat(1023), "a"}},
    SplitCase{"Line3000InPieces", {aLongLine + "\nafter\n"},
        {repeat(1023, 'L'), repeat(1023, 'L'), repeat(954, 'L'), "after"}},
    SplitCase{"Line3000InSmallChunks", inChunksOf(aLongLine + "\nafter\n", 7),
        {repeat(1023, 'L'), repeat(1023, 'L'), repeat(954, 'L'), "after"}},
    SplitCase{"Line2046IsTwoFullPieces", {repeat(2046) + "\nx\n"},
        {repeat(1023), repeat(1023), "x"}},
    // This read completes a line and fills the buffer at the same time.
    SplitCase{"ReadThatFillsBufferKeepsItsLine",
        {repeat(1000), "aa\n" + repeat(21, 'b'), "\n"},
        {repeat(1002), repeat(21, 'b')}},
    SplitCase{"ManyShortLinesAcrossReads", inChunksOf("1\n22\n333\n4444\n55555\n", 3),
        {"1", "22", "333", "4444", "55555"}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

TEST(Splitting, EveryByteIsCleanedToPrintableAscii)
{
	std::string bytes, expected;
	for (int b = 0; b < 256; b++) {
		if (b == '\n')
			continue;
		// All 255 values other than the line feed go into one line, short enough to stay in one
		// piece. NUL must become a blank too, or the text would end there when read as a C string.
		// 0x7f stays as it is, while 0x80 becomes a blank.
		bytes += static_cast<char>(b);
		expected += b < 0x20 || b >= 0x80 ? ' ' : static_cast<char>(b);
	}
	EXPECT_EQ(split({bytes + "\n"}, false).lines, Lines{expected});
}

TEST(Splitting, WithoutWatchingEotIsABlank)
{
	// The literal is split because b is a hex digit and would join the escape.
	Split s = split({"a\x04" "b\n", "more\n"}, false);
	EXPECT_EQ(s.lines, (Lines{"a b", "more"}));
	EXPECT_FALSE(s.finished);
}

struct EotCase {
	const char *name;
	Lines chunks;
	Lines lines;
};

// Has to stand in the namespace of EotCase, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const EotCase &c, std::ostream *os)
{
	*os << c.name;
}

class EndOfTransmission : public testing::TestWithParam<EotCase> {};

TEST_P(EndOfTransmission, EndsAfterTheLineThatHoldsIt)
{
	Split s = split(GetParam().chunks, true);
	EXPECT_EQ(s.lines, GetParam().lines);
	EXPECT_TRUE(s.finished);
}

// The 0x04 itself becomes a blank, and its line runs to a line feed from the same read if there is
// one: "x\x04y\nzz\n" gives "x y" and drops zz. Without that line feed the line ends at the 0x04,
// and is given only if it holds a letter or digit: "last\x04" gives "last ", but " ,.\x04" gives
// nothing.
INSTANTIATE_TEST_SUITE_P(Eot, EndOfTransmission, testing::Values(
    EotCase{"AfterLastLineInOneRead", {"data\n\x04"}, {"data"}},
    EotCase{"AfterLastLineInItsOwnRead", {"data\n", "\x04"}, {"data"}},
    EotCase{"FollowedByTextAndLineFeed", {"data\n\x04more\n"}, {"data", " more"}},
    EotCase{"EndingALineWithARecord", {"one\nlast\x04"}, {"one", "last "}},
    EotCase{"EndingALineWithoutLettersOrDigits", {"one\n", " ,.\x04"}, {"one"}},
    EotCase{"TextAfterItsLineIsDropped", {"x\x04y\nzz\n"}, {"x y"}},
    EotCase{"LaterReadsAreNotTaken", {"a\x04\n", "b\n"}, {"a "}},
    EotCase{"InsideAnOverlongLine", {repeat(1500) + "\x04zz"},
        {repeat(1023), repeat(477) + " "}},
    EotCase{"BytesAfterItAreDropped", {"one\n\x04junk"}, {"one"}},
    EotCase{"EndsItsLineBeforeWhatFollows", {"two\x04junk"}, {"two "}},
    EotCase{"LineFeedInALaterReadComesTooLate", {"two\x04junk", "\n"}, {"two "}}),
    [](const testing::TestParamInfo<EotCase> &info) { return info.param.name; });

struct Collected {
	Lines lines;
};

// The context must be the Collected handed to receiveLines. The text is copied, so the line
// pointer is not needed after the call.
void collect(const char *line, bool, void *context)
{
	static_cast<Collected *>(context)->lines.emplace_back(line);
}

// The rest of a line torn before the run is dropped up to its line feed,
// however it is split into reads and however long it is.
TEST(Splitting, RestOfATornLineIsDropped)
{
	// The 1500 bytes exceed the buffer, so skipping has to last over several fills. In the last
	// case the first line feed ends the skipping and the second is an empty line of its own.
	const std::vector<std::pair<std::string, Lines>> cases = {
	    {"002 mGal,7\nL01 next\nL02\n", {"L01 next", "L02"}},
	    {"\nL01\n", {"L01"}},
	    {repeat(1500) + "\nL01\n", {"L01"}},
	    {repeat(1024) + "\n\n", {""}},
	};
	for (const auto &[bytes, lines] : cases) {
		for (std::size_t size : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
			Pipe pipe;
			RecordBuffer buffer = {};
			// Set before the first read, as for a run that starts in the middle of a line; it must
			// be false again once the line feed has passed.
			buffer.skippingLine = true;
			LineArea line;
			Lines got;
			for (const std::string &chunk : inChunksOf(bytes, size)) {
				pipe.put(chunk);
				while (receiveBytes(pipe.read, &buffer) > 0)
					while (takeLine(&buffer, line, false))
						got.emplace_back(line.data());
			}
			EXPECT_EQ(got, lines) << bytes.substr(0, 20) << " in reads of " << size;
			EXPECT_FALSE(buffer.skippingLine);
		}
	}
}

// The device gone in the middle of a line: its beginning goes, and the
// next bytes begin a line of their own, not a later piece.
TEST(Splitting, UnfinishedLineDroppedBeginsAFreshLine)
{
	Pipe pipe;
	RecordBuffer buffer = {};
	LineArea line;
	pipe.put(repeat(1030) + "N2 42");
	while (receiveBytes(pipe.read, &buffer) > 0)
		while (takeLine(&buffer, line, false))
			;
	// 1030 and 5 characters make 1035; the first 1023 left as a full piece, so 12 remain to be
	// dropped.
	EXPECT_EQ(dropUnfinishedLine(&buffer), 12);
	pipe.put("N5 4217.005\n");
	ASSERT_GT(receiveBytes(pipe.read, &buffer), 0);
	ASSERT_EQ(takeLine(&buffer, line, false), 1);
	EXPECT_STREQ(line.data(), "N5 4217.005");
	EXPECT_FALSE(buffer.continued);
}

TEST(ReceiveLoop, EndsAtTheEot)
{
	// The write end stays open, so no end of file can end this loop, only the 0x04. One write
	// holds all the bytes, which lets the line feed after it complete " after".
	Pipe pipe;
	pipe.put("one\ntwo\n\x04" "after\n");
	RecordBuffer buffer = {};
	SerialPort port = descriptorPort(pipe.read);
	Collected got;
	EXPECT_EQ(receiveLines(&port, &buffer, ReceiveMode{true, false, nullptr}, collect, &got, nullptr),
	    ReceiveEnd::transmission);
	EXPECT_EQ(got.lines, (Lines{"one", "two", " after"}));
}

TEST(ReceiveLoop, CanEndAtEndOfFileKeepingTheLastLine)
{
	Pipe pipe;
	pipe.put("one\n\x04two\nthree");
	// Must come before receiveLines, which here returns at end of file. The 0x04 is only a blank
	// in this mode, and "three" is handed over without a line feed.
	pipe.closeWrite();
	RecordBuffer buffer = {};
	SerialPort port = descriptorPort(pipe.read);
	Collected got;
	EXPECT_EQ(receiveLines(&port, &buffer, ReceiveMode{false, true, nullptr}, collect, &got, nullptr),
	    ReceiveEnd::endOfFile);
	EXPECT_EQ(got.lines, (Lines{"one", " two", "three"}));
}

// The two vectors run in step: continued[i] tells whether lines[i] is a later piece of the line
// before it.
struct Pieces {
	Lines lines;
	std::vector<bool> continued;
};

void collectPiece(const char *line, bool continued, void *context)
{
	static_cast<Pieces *>(context)->lines.emplace_back(line);
	static_cast<Pieces *>(context)->continued.push_back(continued);
}

TEST(ReceiveLoop, MarksTheLaterPiecesOfAnOverlongLine)
{
	Pipe pipe;
	// 2500 is cut into 1023, 1023 and 454, and only the second and third of these are marked as
	// continued.
	pipe.put(repeat(2500, 'L') + "\nshort\n" + repeat(1023, 'M') + "\nend");
	pipe.closeWrite();
	RecordBuffer buffer = {};
	SerialPort port = descriptorPort(pipe.read);
	Pieces got;
	receiveLines(&port, &buffer, ReceiveMode{false, true, nullptr}, collectPiece, &got, nullptr);
	// 1023 characters and their line feed fill the buffer exactly: one line.
	EXPECT_EQ(got.lines, (Lines{repeat(1023, 'L'), repeat(1023, 'L'), repeat(454, 'L'),
	    "short", repeat(1023, 'M'), "end"}));
	EXPECT_EQ(got.continued, (std::vector<bool>{false, true, true, false, false, false}));
}

// Many kilobytes waiting at once, as a pseudo-terminal or a USB adapter
// gives them (the loop reads 16 KiB ahead of the buffer): the lines are
// those that reads of the buffer's free tail cut, pieces included.
TEST(ReceiveLoop, ReadAheadCutsTheLinesThatReadsOfTheBufferCut)
{
	std::string bytes;
	// The lengths climb by 37 and wrap at 1500, so some lines fit the buffer and others are cut
	// into pieces.
	for (int i = 0; bytes.size() < 40000; i++)
		bytes += "L" + std::to_string(i) + " " + repeat(static_cast<std::size_t>(i * 37 % 1500), 'x') +
		    "\n";
	Split expected = split({bytes}, false);
	// Guards the comparison below, which would also hold if both sides had come out empty.
	ASSERT_GT(expected.lines.size(), 50u);
	Pipe pipe;
	pipe.put(bytes);
	pipe.closeWrite();
	RecordBuffer buffer = {};
	SerialPort port = descriptorPort(pipe.read);
	Collected got;
	EXPECT_EQ(receiveLines(&port, &buffer, ReceiveMode{false, true, nullptr}, collect, &got, nullptr),
	    ReceiveEnd::endOfFile);
	EXPECT_EQ(got.lines, expected.lines);
}

TEST(ReceiveBytes, ReportsAnErrorOnceUntilBytesArrive)
{
	RecordBuffer record = {};
	RecordBuffer *buffer = &record;
	Pipe pipe;
	int writeOnly = pipe.write;  // reading it fails with EBADF

	testing::internal::CaptureStderr();
	// The first failure prints its message and the second is silent. The EAGAIN in between neither
	// prints nor rearms the message; only the two bytes that arrive do, so the last failure prints
	// again, making two messages in all.
	EXPECT_EQ(receiveBytes(writeOnly, buffer), -1);
	EXPECT_EQ(receiveBytes(writeOnly, buffer), -1);
	EXPECT_EQ(receiveBytes(pipe.read, buffer), -1);  // empty: EAGAIN, silent
	EXPECT_EQ(receiveBytes(writeOnly, buffer), -1);
	pipe.put("xy");
	EXPECT_EQ(receiveBytes(pipe.read, buffer), 2);
	EXPECT_EQ(receiveBytes(writeOnly, buffer), -1);
	std::string err = testing::internal::GetCapturedStderr();

	std::string once = std::string("main: ") + std::strerror(EBADF) + "\n";
	EXPECT_EQ(err, once + once);
	// The failed read after the two bytes must leave them in the buffer.
	EXPECT_EQ(buffer->fill, 2);
}

struct RecordCase {
	const char *text;
	int result;
};

// Goes through std::string because GoogleTest prints a bare char pointer with its address, which
// would differ between runs.
void PrintTo(const RecordCase &c, std::ostream *os)
{
	*os << testing::PrintToString(std::string(c.text));
}

class IsRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(IsRecord, FindsALetterOrDigit)
{
	// Compared as a number, so a hit must be exactly 1, not just nonzero.
	EXPECT_EQ(isRecord(GetParam().text), GetParam().result) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, IsRecord, testing::Values(
    RecordCase{"", 0},
    RecordCase{"   ", 0},
    RecordCase{".,;:!?-+*/()", 0},
    RecordCase{"\x7f~", 0},
    RecordCase{"\xe9\xc4\xb5", 0},  // letters in Latin-1, not in the POSIX locale
    RecordCase{" 7", 1},
    RecordCase{"x", 1},
    RecordCase{"--Z", 1},
    RecordCase{"0", 1}));

}  // namespace
