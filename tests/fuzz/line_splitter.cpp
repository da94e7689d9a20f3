// The line splitter fed any byte stream in any split into reads, with and
// without watching for EOT.  Every line handed out holds only bytes
// 0x20-0x7F and at most maxLineLength characters, and the lines hold,
// cleaned and in order, every byte received: exactly the lines that cutting
// the whole stream at its line feeds (and long lines every maxLineLength
// characters) gives, up to the line that holds the EOT; that one is a
// prefix of its cleaned text.
//
// Input: a flags byte (bit 0: watch for EOT; bit 1: chosen splits instead
// of the receive loop), then chunks, each a length byte and that many bytes.
#include "serial/receive_loop.h"
#include "serial/record_buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

void collect(const char *line, bool, void *context)
{
	static_cast<Lines *>(context)->emplace_back(line);
}

char cleaned(char c)
{
	return static_cast<signed char>(c) <= 31 ? ' ' : c;
}

// The lines of the whole stream, the reference.  eotLine is the index of
// the first line cut from the segment that holds an EOT (when watched),
// or the number of lines.
Lines referenceLines(const std::string &stream, bool watchEot, std::size_t &eotLine,
                     std::string &eotSegment)
{
	Lines lines;
	eotLine = SIZE_MAX;
	std::size_t start = 0;
	while (start <= stream.size()) {
		std::size_t lf = stream.find('\n', start);
		bool complete = lf != std::string::npos;
		std::string segment = stream.substr(start, complete ? lf - start : std::string::npos);
		if (!complete && segment.empty())
			break;
		std::string clean;
		for (char c : segment)
			clean += cleaned(c);
		bool holdsEot = watchEot && segment.find(endOfTransmission) != std::string::npos;
		if (holdsEot) {
			eotLine = lines.size();
			eotSegment = clean;
		}
		// Pieces of maxLineLength; a complete line of exactly a multiple of
		// it ends with its last piece.
		std::size_t at = 0;
		while (clean.size() - at > static_cast<std::size_t>(maxLineLength)) {
			lines.push_back(clean.substr(at, maxLineLength));
			at += maxLineLength;
		}
		std::string rest = clean.substr(at);
		if (complete || isRecord(rest.c_str()) == 1)
			lines.push_back(rest);
		if (holdsEot || !complete)
			break;
		start = lf + 1;
	}
	if (eotLine == SIZE_MAX)
		eotLine = lines.size();
	return lines;
}

// The receive loop's order of calls, with the reads split as chosen.
void splitReads(const std::vector<std::string> &chunks, int readFd, int writeFd,
                RecordBuffer *buffer, bool watchEot, Lines &got)
{
	LineArea line;
	std::size_t next = 0, pending = 0;
	while (!buffer->finished) {
		if (pending == 0 && next < chunks.size()) {
			const std::string &chunk = chunks[next++];
			if (write(writeFd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
				std::abort();
			pending = chunk.size();
			if (pending == 0)
				continue;
		}
		if (pending == 0) {
			if (finishLine(buffer, line))
				got.emplace_back(line.data());
			break;
		}
		int received = receiveBytes(readFd, buffer);
		if (received <= 0)
			std::abort();
		pending -= static_cast<std::size_t>(received);
		while (takeLine(buffer, line, watchEot))
			got.emplace_back(line.data());
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0 || size > 60000)  // all of it fits in a pipe
		return 0;
	bool watchEot = data[0] & 1;
	bool chosenSplits = data[0] & 2;

	std::vector<std::string> chunks;
	std::string stream;
	for (std::size_t i = 1; i < size;) {
		std::size_t length = data[i++];
		if (length > size - i)
			length = size - i;
		chunks.emplace_back(reinterpret_cast<const char *>(data + i), length);
		stream += chunks.back();
		i += length;
	}

	int fds[2];
	if (pipe(fds) < 0)
		std::abort();
	RecordBuffer buffer = {};
	Lines got;
	if (chosenSplits) {
		splitReads(chunks, fds[0], fds[1], &buffer, watchEot, got);
	} else {
		if (write(fds[1], stream.data(), stream.size()) != static_cast<ssize_t>(stream.size()))
			std::abort();
		close(fds[1]);
		fds[1] = -1;
		SerialPort port = descriptorPort(fds[0]);
		receiveLines(&port, &buffer, ReceiveMode{watchEot, true, nullptr}, collect, &got, nullptr);
	}
	close(fds[0]);
	if (fds[1] >= 0)
		close(fds[1]);

	for (const std::string &line : got) {
		if (line.size() > static_cast<std::size_t>(maxLineLength))
			std::abort();
		for (unsigned char c : line)
			if (c < 0x20 || c > 0x7F)
				std::abort();
	}

	std::size_t eotLine;
	std::string eotSegment;
	Lines expected = referenceLines(stream, watchEot, eotLine, eotSegment);
	if (got.size() < eotLine || got.size() > expected.size() + 1)
		std::abort();
	for (std::size_t i = 0; i < eotLine; i++)
		if (got[i] != expected[i])
			std::abort();
	if (eotLine < expected.size() || got.size() > eotLine) {
		// From the EOT's segment: its cleaned text, cut short at most.
		std::string tail;
		for (std::size_t i = eotLine; i < got.size(); i++)
			tail += got[i];
		if (eotSegment.compare(0, tail.size(), tail) != 0)
			std::abort();
	}
	return 0;
}
