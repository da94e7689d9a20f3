// The fuzzer's input as a file, for the targets whose readers take a
// path: one temporary file per process, rewritten for every input.
#ifndef TESTS_FUZZ_FUZZ_FILE_H
#define TESTS_FUZZ_FUZZ_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The path of the file that now holds data; ends the run if it cannot.
inline const std::string &fuzzFile(const char *name, const uint8_t *data, size_t size)
{
	static std::string path = [name] {
		std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
		int fd = mkstemp(pattern.data());
		if (fd < 0)
			std::abort();
		close(fd);
		return pattern;
	}();
	std::FILE *f = std::fopen(path.c_str(), "wb");
	if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
		std::abort();
	return path;
}

#endif
