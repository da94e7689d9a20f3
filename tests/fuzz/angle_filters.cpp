// The two angle filters fed any text.  They end; they print one line for
// every angle read in full before the marker, an error or the end of input,
// and nothing else; every line printed has its shape ("\t%d %d %lf\n" with
// minutes 0-59 and seconds below 60, or "\t%.8lf\n") and is the conversion
// of the numbers read; a failure is exactly one line on the error stream.
// The first byte chooses the filter.
#include "angles.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isWhiteSpace(char c)
{
	return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0';
}

std::vector<std::string> words(const std::string &text)
{
	std::vector<std::string> result;
	std::size_t i = 0;
	while (i < text.size()) {
		while (i < text.size() && isWhiteSpace(text[i]))
			i++;
		std::size_t start = i;
		while (i < text.size() && !isWhiteSpace(text[i]))
			i++;
		if (i > start)
			result.push_back(text.substr(start, i - start));
	}
	return result;
}

// The word's value when it reads whole as a finite number.
bool number(const std::string &word, double *value)
{
	char *end;
	*value = std::strtod(word.c_str(), &end);
	return end == word.c_str() + word.size() && std::isfinite(*value);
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

// What degsplit must print, and whether it must fail.
std::string expectedSplit(const std::vector<std::string> &ws, bool *fails)
{
	std::string out;
	*fails = false;
	for (const std::string &w : ws) {
		double x;
		DegreesMinutesSeconds dms;
		if (!number(w, &x) || (x != endMarker && !splitAngle(x, &dms))) {
			*fails = true;
			break;
		}
		if (x == endMarker)
			break;
		if (dms.minutes < 0 || dms.minutes > 59 || !(dms.seconds >= 0))
			std::abort();
		std::string line = dms.negative && dms.degrees == 0
		    ? format("\t-%d %d %lf\n", dms.degrees, dms.minutes, dms.seconds)
		    : format("\t%d %d %lf\n", dms.degrees, dms.minutes, dms.seconds);
		if (line.find(" 60.000000") != std::string::npos)
			std::abort();
		out += line;
	}
	return out;
}

// What degjoin must print, and whether it must fail.
std::string expectedJoin(const std::vector<std::string> &ws, bool *fails)
{
	std::string out;
	*fails = false;
	for (std::size_t i = 0; i < ws.size(); i += 3) {
		double v[3];
		if (!number(ws[i], &v[0])) {
			*fails = true;
			break;
		}
		if (v[0] == endMarker)
			break;  // its minutes and seconds are not looked at
		if (i + 2 >= ws.size() || !number(ws[i + 1], &v[1]) || !number(ws[i + 2], &v[2])) {
			*fails = true;
			break;
		}
		double r = joinAngle(v[0], v[1], v[2]);
		if (!std::isfinite(r)) {
			*fails = true;
			break;
		}
		out += format("\t%.8lf\n", r);
	}
	return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	bool join = data[0] & 1;
	std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

	// An empty fmemopen buffer is refused; an empty file is the same input.
	std::FILE *in = text.empty() ? std::tmpfile() : fmemopen(text.data(), text.size(), "r");
	char *out = nullptr, *err = nullptr;
	std::size_t outSize = 0, errSize = 0;
	std::FILE *outStream = open_memstream(&out, &outSize);
	std::FILE *errStream = open_memstream(&err, &errSize);
	if (in == nullptr || outStream == nullptr || errStream == nullptr)
		std::abort();
	int status = join ? degjoinFilter(in, outStream, errStream)
	                  : degsplitFilter(in, outStream, errStream);
	std::fclose(in);
	std::fclose(outStream);
	std::fclose(errStream);

	bool fails;
	std::vector<std::string> ws = words(text);
	std::string expected = join ? expectedJoin(ws, &fails) : expectedSplit(ws, &fails);
	std::string printed(out, outSize), message(err, errSize);
	if (printed != expected || status != (fails ? 1 : 0))
		std::abort();
	if (fails ? (message.empty() || message.find('\n') != message.size() - 1)
	          : !message.empty())
		std::abort();
	std::free(out);
	std::free(err);
	return 0;
}
