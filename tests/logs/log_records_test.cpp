// The log's loop as a program meets it: each record handed once, in
// order, with its line number and its own line end, the records of each
// read together, across the reads of a log many times the loop's buffer.
#include "logs/log_records.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Holder {
	std::vector<std::string> lines;  // the log's, without their line ends
	long handed = 0;
	int calls = 0;
	int wrong = 0;
};

// Each record as the log has it, handed once and in order.
void check(void *context, std::span<const LogRecord> records, bool)
{
	Holder &h = *static_cast<Holder *>(context);
	h.calls++;
	for (const LogRecord &r : records) {
		const std::string &line = h.lines[static_cast<std::size_t>(r.line - 1)];
		bool crlf = r.line % 3 == 0;
		h.wrong += std::string(r.text) != line || r.end != (crlf ? "\r\n" : "\n") ||
		           r.stamp.second != static_cast<int>((r.line - 1) % 60) ||
		           r.line != h.handed + 1;
		h.handed++;
	}
}

TEST(LogRecords, EachReadsRecordsHandedInOrder)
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
	int status = readLogRecords(fd, "day.log", {&h, check});
	close(fd);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(h.handed, records);
	EXPECT_EQ(h.wrong, 0);
	// Handed before each read, not only at the end.
	EXPECT_GT(h.calls, static_cast<int>(text.size() / (2 * longestLogRecord)));
}

}  // namespace
