#include "serial/record_buffer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

static int readReporting(int fd, char *area, int size, RecordBuffer *buffer);
static void cleanByte(char *byte);
static void cutLine(RecordBuffer *buffer, LineArea &line, int length,
                    int removed);

int receiveBytes(int fd, RecordBuffer *buffer)
{
	if (buffer->fill >= recordSize)
		return 0;
	int n = readReporting(fd, buffer->data + buffer->fill, recordSize - buffer->fill, buffer);
	if (n > 0)
		buffer->fill += n;
	return n;
}

int receiveAhead(int fd, ReadAhead *ahead, RecordBuffer *buffer, int *readSize)
{
	*readSize = 0;
	if (ahead->start == ahead->end) {
		int n = readReporting(fd, ahead->data, static_cast<int>(sizeof ahead->data), buffer);
		if (n <= 0)
			return n;
		ahead->start = 0;
		ahead->end = *readSize = n;
	}
	int moved = std::min(ahead->end - ahead->start, recordSize - buffer->fill);
	std::memcpy(buffer->data + buffer->fill, ahead->data + ahead->start,
	    static_cast<size_t>(moved));
	buffer->fill += moved;
	ahead->start += moved;
	return moved;
}

// One read of at most size bytes into area; a failure other than EAGAIN
// is reported with perror("main"), once until bytes come again.
static int readReporting(int fd, char *area, int size, RecordBuffer *buffer)
{
	ssize_t n = read(fd, area, static_cast<size_t>(size));
	if (n < 0) {
		int error = errno;
		if (error != EAGAIN) {
			if (error != buffer->lastError)
				std::perror("main");
			buffer->lastError = error;
		}
		return -1;
	}
	if (n > 0)
		buffer->lastError = 0;
	return static_cast<int>(n);
}

int takeLine(RecordBuffer *buffer, LineArea &line, bool watchEot)
{
	if (buffer->finished)
		return 0;
	if (buffer->skippingLine) {
		const void *end = std::memchr(buffer->data, '\n',
		    static_cast<size_t>(buffer->fill));
		// With "ab\ncd" held, 3 bytes go and "cd" stays; without a line feed all go and
		// skippingLine stays set for the next read.
		int dropped = end == nullptr ? buffer->fill :
		    static_cast<int>(static_cast<const char *>(end) - buffer->data) + 1;
		std::memmove(buffer->data, buffer->data + dropped,
		    static_cast<size_t>(buffer->fill - dropped));
		buffer->fill -= dropped;
		buffer->scanned = 0;
		buffer->skippingLine = end == nullptr;
	}
	for (; buffer->scanned < buffer->fill; buffer->scanned++) {
		char *byte = &buffer->data[buffer->scanned];
		// Tested before cleanByte, which would turn the line feed, and likewise an EOT, into a
		// blank.
		if (*byte == '\n') {
			cutLine(buffer, line, buffer->scanned, buffer->scanned + 1);
			if (buffer->endSeen)
				buffer->finished = true;
			return 1;
		}
		if (watchEot && *byte == endOfTransmission && !buffer->endSeen) {
			buffer->endSeen = true;
			buffer->endAt = buffer->scanned;
		}
		cleanByte(byte);
	}
	// No line feed after the EOT in the bytes held: the EOT ends its line.
	if (buffer->endSeen)
		return finishLine(buffer, line);
	if (buffer->fill == recordSize) {
		// Of 1024 bytes 1023 go out, leaving room for the terminator; the last stays, already
		// cleaned, with fill and scanned both 1.
		cutLine(buffer, line, maxLineLength, maxLineLength);
		// Set after cutLine, which moves the old value into continued and clears it.
		buffer->pieceCut = true;
		return 1;
	}
	return 0;
}

int dropUnfinishedLine(RecordBuffer *buffer)
{
	int dropped = buffer->fill;
	buffer->fill = 0;
	buffer->scanned = 0;
	buffer->pieceCut = false;
	return dropped;
}

int finishLine(RecordBuffer *buffer, LineArea &line)
{
	buffer->finished = true;
	for (; buffer->scanned < buffer->fill; buffer->scanned++)
		cleanByte(&buffer->data[buffer->scanned]);
	int end = buffer->endSeen ? buffer->endAt + 1 : buffer->fill;
	// An EOT in the last place of a full buffer makes end 1024; the cap then cuts off only its
	// blank.
	int length = end < maxLineLength ? end : maxLineLength;
	cutLine(buffer, line, length, buffer->fill);
	return isRecord(line.data());
}

int isRecord(const char *text)
{
	for (; *text != '\0'; text++) {
		if (std::isalnum(static_cast<unsigned char>(*text)))
			return 1;
	}
	return 0;
}

// Control bytes and bytes from 0x80 up (negative as signed char) become
// blanks; DEL stays.
static void cleanByte(char *byte)
{
	// The cast makes 0xB0 count as -80 even where plain char is unsigned.
	if (static_cast<signed char>(*byte) <= 31)
		*byte = ' ';
}

// Copies the first length bytes held into line and drops the first removed
// bytes (the line and its line feed, if any) from the buffer.
static void cutLine(RecordBuffer *buffer, LineArea &line, int length,
                    int removed)
{
	std::memcpy(line.data(), buffer->data, static_cast<size_t>(length));
	line[static_cast<size_t>(length)] = '\0';
	// The two ranges can overlap, so memcpy would not do.
	std::memmove(buffer->data, buffer->data + removed,
	    static_cast<size_t>(buffer->fill - removed));
	buffer->fill -= removed;
	buffer->scanned = buffer->scanned > removed ? buffer->scanned - removed : 0;
	buffer->continued = buffer->pieceCut;
	buffer->pieceCut = false;
}
