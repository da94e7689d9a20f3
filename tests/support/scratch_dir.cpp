/*
 * Makes a uniquely named folder on construction, aborting if it cannot, and deletes the whole tree
 * on destruction.
 */
#include "scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

ScratchDir::ScratchDir()
{
	std::error_code error;
	std::filesystem::path tmp = std::filesystem::temp_directory_path(error);
	if (error)
		tmp = "/tmp";
	std::string pattern = (tmp / "fieldsurvey-test.XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr) {
		std::perror(pattern.c_str());
		std::abort();
	}
	path = pattern;
}

ScratchDir::~ScratchDir()
{
	// With an error_code, a failed removal is not thrown out of the destructor.
	std::error_code ignored;
	std::filesystem::remove_all(path, ignored);
}

const ScratchDir &processScratchDir()
{
	static const ScratchDir dir;
	return dir;
}
