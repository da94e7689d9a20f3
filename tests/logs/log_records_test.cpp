// The log's loop as a program that holds its records meets it: each
// record handed once, in order, with its line number and its own line end,
// and its text still in place when the loop asks for the held records to
// be written, across the reads of a log many times the loop's buffer.
#include "logs/log_records.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Holder {
	std::vector<std::string> lines;  // the log's, without their line ends
	std::vector<LogRecord> held;
	long handed = 0;
	int flushes = 0;
	int wrong = 0;
};

void hold(void *context, const LogRecord &record)
{
	Holder &h = *static_cast<Holder *>(context);
	h.handed++;
	h.held.push_back(record);
}

void check(void *context, bool)
{
	Holder &h = *static_cast<Holder *>(context);
	h.flushes++;
	for (const LogRecord &r : h.held) {
		const std::string &line = h.lines[static_cast<std::size_t>(r.line - 1)];
		bool crlf = r.line % 3 == 0;
		h.wrong += std::string(r.text) != line || r.end != (crlf ? "\r\n" : "\n") ||
		           r.stamp.second != static_cast<int>((r.line - 1) % 60);
	}
	h.held.clear();
}

TEST(LogRecords, HeldRecordsStayInPlaceUntilWritten)
{
	ScratchDir dir;
	const std::string path = dir.file("day.log");
	Holder h;
	std::string text;
	const long records = 40000;  // about 2 MB, many reads of the buffer
	for (long k = 0; k < records; k++) {
		char line[96];
		std::snprintf(line, sizeof line, "2026-12-22,%02ld:%02ld:%02ld.250000,4217.%03ld mGal ,17",
		              k / 3600 % 24, k / 60 % 60, k % 60, k % 1000);
		h.lines.push_back(line);
		text += line;
		text += (k + 1) % 3 == 0 ? "\r\n" : "\n";
	}
	std::FILE *f = std::fopen(path.c_str(), "w");
	ASSERT_NE(f, nullptr);
	ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
	ASSERT_EQ(std::fclose(f), 0);

	int fd = open(path.c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	int status = readLogRecords(fd, "day.log", {&h, hold, check});
	close(fd);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(h.handed, records);
	EXPECT_EQ(h.wrong, 0);
	EXPECT_TRUE(h.held.empty());
	// Written before each read, not only at the end.
	EXPECT_GT(h.flushes, static_cast<int>(text.size() / (2 * longestLogRecord)));
}

}  // namespace
