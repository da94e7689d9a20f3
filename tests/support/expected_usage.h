// The usage texts as the checks of the installed suite expect them
// (tests/install/expected/PROGRAM-usage.err): one copy of each text for
// every test that looks at it.
#ifndef TESTS_EXPECTED_USAGE_H
#define TESTS_EXPECTED_USAGE_H

#include <string>

// The usage text of program, with the name it was started as (argv[0],
// such as its path) in place of @PROGRAM@ where the text shows it.
std::string expectedUsage(const std::string &program,
                          const std::string &startedAs = {});

#endif
