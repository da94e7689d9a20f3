// The angle filters fed any text, against plain oracles:
//  - the numbers read, through a buffer of the size the fuzzer chooses,
//    are those strtod finds at the start of each rest of a word;
//  - each line printed is snprintf's "\t%d %d %lf\n" or "\t%.8lf\n" of
//    the conversion of those numbers, up to the marker, a failure or the
//    end of input, and a failure is its one message line and status 1;
//  - what degsplit prints, fed to degjoin, gives the angles back up to
//    the rounding of the printed seconds and degrees, up to a line that
//    reads as degjoin's marker, -999 0 0.
// The first byte chooses the filter (bit 0) and the reader's buffer size.
#include "angles/angle_filters.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

bool isWhiteSpace(char c)
{
	return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

struct Token {
	NumberRead result;
	std::string text;
	double value;
	bool lineEnds = false;  // only blanks, then a line feed or the end, follow
};

bool lineEndsAt(const std::string &input, std::size_t pos)
{
	while (pos < input.size() && input[pos] != '\n' && isWhiteSpace(input[pos]))
		pos++;
	return pos == input.size() || input[pos] == '\n';
}

// What reading the text must give, number by number, up to the first
// number that cannot be read or the end of the input.
std::vector<Token> expectedNumbers(const std::string &input)
{
	std::vector<Token> tokens;
	std::size_t pos = 0;
	for (;;) {
		while (pos < input.size() && isWhiteSpace(input[pos]))
			pos++;
		if (pos == input.size()) {
			tokens.push_back({NumberRead::endOfInput, "", 0});
			return tokens;
		}
		std::size_t end = pos;
		while (end < input.size() && !isWhiteSpace(input[end]))
			end++;
		if (end - pos > longestWord) {
			tokens.push_back({NumberRead::unreadable, input.substr(pos, longestWord + 1), 0});
			return tokens;
		}
		std::string word = input.substr(pos, end - pos);
		char *numberEnd;
		double value = std::strtod(word.c_str(), &numberEnd);
		auto length = static_cast<std::size_t>(numberEnd - word.c_str());
		if (length == 0) {
			tokens.push_back({NumberRead::unreadable, word, 0});
			return tokens;
		}
		pos += length;
		tokens.push_back({std::isfinite(value) ? NumberRead::number : NumberRead::notFinite,
		    word.substr(0, length), value, lineEndsAt(input, pos)});
	}
}

int memoryFile(const std::string &text)
{
	int fd = memfd_create("angles", 0);
	if (fd < 0 || (!text.empty() &&
	    write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ||
	    lseek(fd, 0, SEEK_SET) != 0)
		std::abort();
	return fd;
}

void checkReader(const std::string &input, const std::vector<Token> &expected,
    std::size_t bufferSize)
{
	std::vector<char> buffer(bufferSize);
	int fd = memoryFile(input);
	NumberReader reader{.name = "input", .input = {.fd = fd, .buffer = buffer, .longest = longestWord}};
	for (const Token &t : expected) {
		std::string_view text;
		double value;
		NumberRead result = readNumber(&reader, &text, &value);
		if (result != t.result)
			std::abort();
		if (result == NumberRead::endOfInput)
			break;
		if (text != t.text)
			std::abort();
		if (result == NumberRead::number && std::memcmp(&value, &t.value, sizeof value) != 0)
			std::abort();
		if (result == NumberRead::notFinite && !(std::isnan(value) ? std::isnan(t.value)
		                                                          : value == t.value))
			std::abort();
	}
	close(fd);
}

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char *fmt, ...)
{
	char line[512];
	va_list ap;
	va_start(ap, fmt);
	std::vsnprintf(line, sizeof line, fmt, ap);
	va_end(ap);
	return line;
}

std::string failure(const Token &t)
{
	std::string shown = printableText(t.text);
	return t.result == NumberRead::unreadable
	    ? format("Cannot read angle \"%s\".\n", shown.c_str())
	    : format("Angle \"%s\" is not a finite number.\n", shown.c_str());
}

struct Run {
	int status = 0;
	std::string out, err;
	std::vector<double> angles;  // the angles printed, for the round trip
};

Run expectedSplit(const std::vector<Token> &tokens)
{
	Run run;
	for (const Token &t : tokens) {
		if (t.result == NumberRead::endOfInput || (t.result == NumberRead::number &&
		    t.value == endMarker))
			break;
		if (t.result != NumberRead::number) {
			run.status = 1;
			run.err = failure(t);
			break;
		}
		DegreesMinutesSeconds dms;
		if (!splitAngle(t.value, &dms)) {
			run.status = 1;
			run.err = format("Angle \"%s\" is out of range.\n", printableText(t.text).c_str());
			break;
		}
		run.out += dms.negative && dms.degrees == 0
		    ? format("\t-0 %d %lf\n", dms.minutes, dms.seconds)
		    : format("\t%d %d %lf\n", dms.degrees, dms.minutes, dms.seconds);
		run.angles.push_back(t.value);
	}
	return run;
}

Run expectedJoin(const std::vector<Token> &tokens)
{
	Run run;
	for (std::size_t i = 0; i < tokens.size(); i += 3) {
		const Token &d = tokens[i];
		if (d.result == NumberRead::endOfInput)
			break;
		// The marker: -999 alone on its line, or with minutes and seconds
		// that are zero, unreadable or missing.
		if (d.result == NumberRead::number && d.value == endMarker &&
		    (d.lineEnds || tokens[i + 1].result != NumberRead::number ||
		        tokens[i + 2].result != NumberRead::number ||
		        (tokens[i + 1].value == 0 && tokens[i + 2].value == 0)))
			break;
		std::string group;
		for (std::size_t k = i; k < i + 3 && run.status == 0; k++) {
			const Token &t = tokens[k];
			if (t.result == NumberRead::endOfInput) {
				run.status = 1;
				run.err = format("Angle \"%s\" is incomplete.\n", printableText(group).c_str());
			} else if (t.result != NumberRead::number) {
				run.status = 1;
				run.err = failure(t);
			}
			group += (k > i ? " " : "") + t.text;
		}
		if (run.status != 0)
			break;
		double r = joinAngle(d.value, tokens[i + 1].value, tokens[i + 2].value);
		if (!std::isfinite(r)) {
			run.status = 1;
			run.err = format("Angle \"%s\" is out of range.\n", printableText(group).c_str());
			break;
		}
		run.out += format("\t%.8lf\n", r);
	}
	return run;
}

Run runFilter(int (*filter)(int, const char *, FILE *, FILE *), const std::string &input)
{
	int in = memoryFile(input);
	char *out = nullptr, *err = nullptr;
	std::size_t outSize = 0, errSize = 0;
	std::FILE *outStream = open_memstream(&out, &outSize);
	std::FILE *errStream = open_memstream(&err, &errSize);
	if (outStream == nullptr || errStream == nullptr)
		std::abort();
	Run run;
	run.status = filter(in, "standard input", outStream, errStream);
	close(in);
	std::fclose(outStream);
	std::fclose(errStream);
	run.out.assign(out, outSize);
	run.err.assign(err, errSize);
	std::free(out);
	std::free(err);
	return run;
}

// Half a unit of the sixth decimal of the seconds, half a unit of the
// eighth decimal of the degrees, and a few units in the last place.
void checkRoundTrip(const Run &split)
{
	Run joined = runFilter(degjoinFilter, split.out);
	if (joined.status != 0 || !joined.err.empty())
		std::abort();
	const char *line = joined.out.c_str();
	const char *splitLine = split.out.c_str();
	for (double angle : split.angles) {
		// An angle that prints as -999 0 0.000000 is degjoin's marker.
		static const char marker[] = "\t-999 0 0.000000\n";
		if (std::strncmp(splitLine, marker, sizeof marker - 1) == 0)
			break;
		splitLine = std::strchr(splitLine, '\n') + 1;
		char *end;
		double back = std::strtod(line, &end);
		if (end == line || *end != '\n')
			std::abort();
		double tolerance = 0.5e-6 / 3600 + 0.5e-8 + 4 * std::fabs(angle) * 2.3e-16;
		if (!(std::fabs(back - angle) <= tolerance))
			std::abort();
		line = end + 1;
	}
	if (*line != '\0')
		std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	bool join = data[0] & 1;
	std::size_t bufferSize = longestWord + 1 + (data[0] >> 1) * 29u;
	std::string input(reinterpret_cast<const char *>(data + 1), size - 1);

	std::vector<Token> tokens = expectedNumbers(input);
	checkReader(input, tokens, bufferSize);

	Run expected = join ? expectedJoin(tokens) : expectedSplit(tokens);
	Run run = runFilter(join ? degjoinFilter : degsplitFilter, input);
	if (run.status != expected.status || run.out != expected.out || run.err != expected.err)
		std::abort();
	if (!join)
		checkRoundTrip(expected);
	return 0;
}
