// A test's own folder for its files: made with mkdtemp under TMPDIR (or
// /tmp), so that suites run at the same time never share a name, and
// removed with everything in it when the test is done.
#ifndef TESTS_SUPPORT_SCRATCH_DIR_H
#define TESTS_SUPPORT_SCRATCH_DIR_H

#include <string>

struct ScratchDir {
	std::string path;
	ScratchDir();
	~ScratchDir();
	ScratchDir(const ScratchDir &) = delete;
	ScratchDir &operator=(const ScratchDir &) = delete;
	std::string file(const std::string &name) const { return path + "/" + name; }
};

// The process's own folder, made when first asked for and removed at exit:
// for the files of helpers that outlive one test.
const ScratchDir &processScratchDir();

#endif
