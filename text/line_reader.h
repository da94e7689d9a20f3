/*
 * Lines of a file descriptor through a buffer of fixed size, so that
 * memory stays the same whatever the input: the readers of logs, of DC
 * files and of the library's text files.  A line comes whole with its
 * line feed, or cut into pieces of a length the reader chooses when it
 * is longer, so that no line can make the buffer grow.
 *
 * Header-only, so that any library of the suite may use it without a
 * link dependency.
 */
#ifndef TEXT_LINE_READER_H
#define TEXT_LINE_READER_H

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <unistd.h>

struct LineReader {
	int fd;
	std::span<char> buffer;   // more than longest bytes
	std::size_t longest;      // the longest piece, line feed included
	// Called before every read, which may wait for the input to grow
	// (a live log, a terminal): to write out what is held back.  The
	// pieces handed out since the last read are still in place while it
	// runs, so it may write pieces it was given.
	void (*beforeRead)(void *context) = nullptr;
	void *context = nullptr;
	std::size_t start = 0;    // the unread part of the buffer
	std::size_t end = 0;
	bool endOfFile = false;
	int readError = 0;        // errno of a failed read
};

enum class LinePiece {
	line,      // a whole line, with its line feed unless it ends the input
	overlong,  // the first longest bytes of a longer line, no line feed
	end,       // the end of the input
	failed,    // reading failed; readError says why
};

/*
 * Reads more input behind the unread part, which moves to the front of
 * the buffer, retrying a read that a signal interrupted.  False at the end
 * of the input (endOfFile) or on a read error (readError), and at once
 * once either has been met.
 */
inline bool fillLineReader(LineReader *r)
{
	if (r->endOfFile || r->readError != 0)
		return false;
	if (r->beforeRead != nullptr)
		r->beforeRead(r->context);
	std::size_t kept = r->end - r->start;
	std::memmove(r->buffer.data(), r->buffer.data() + r->start, kept);
	r->start = 0;
	r->end = kept;
	for (;;) {
		ssize_t n = read(r->fd, r->buffer.data() + r->end, r->buffer.size() - r->end);
		if (n > 0) {
			r->end += static_cast<std::size_t>(n);
			return true;
		}
		if (n == 0) {
			r->endOfFile = true;
			return false;
		}
		if (errno != EINTR) {
			r->readError = errno;
			return false;
		}
	}
}

/*
 * The next piece of the input in *piece: a line up to and including its
 * line feed, or the first longest bytes of a longer line, the rest of
 * which comes in the pieces that follow.  The piece lasts until the next
 * call.
 */
[[gnu::always_inline]] inline LinePiece nextLinePiece(LineReader *r, std::string_view *piece)
{
	for (;;) {
		const char *unread = r->buffer.data() + r->start;
		std::size_t available = r->end - r->start;
		const void *newline = std::memchr(unread, '\n', available);
		std::size_t length = newline != nullptr ? static_cast<std::size_t>(
		    static_cast<const char *>(newline) - unread) + 1 : 0;
		if (newline != nullptr && length <= r->longest) {
			*piece = {unread, length};
			r->start += length;
			return LinePiece::line;
		}
		if (available >= r->longest) {
			*piece = {unread, r->longest};
			r->start += r->longest;
			return LinePiece::overlong;
		}
		if (!fillLineReader(r)) {
			if (r->readError != 0)
				return LinePiece::failed;
			if (r->start == r->end)
				return LinePiece::end;
			*piece = {r->buffer.data() + r->start, r->end - r->start};
			r->start = r->end;
			return LinePiece::line;
		}
	}
}

#endif
