// The fuzzer's input as a file, for the targets whose readers take a
// path: one file in the process's own temporary folder, rewritten for
// every input.
#ifndef TESTS_FUZZ_FUZZ_FILE_H
#define TESTS_FUZZ_FUZZ_FILE_H

#include "scratch_dir.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The path of the file that now holds data; ends the run if it cannot.
inline const std::string &fuzzFile(const char *name, const uint8_t *data, size_t size)
{
	static const std::string path = processScratchDir().file(name);
	std::FILE *f = std::fopen(path.c_str(), "wb");
	if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
		std::abort();
	return path;
}

#endif
