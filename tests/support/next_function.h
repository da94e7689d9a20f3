// The function that a preloaded library stands in front of, for the
// spies that the tests preload into the loggers.
#ifndef TESTS_NEXT_FUNCTION_H
#define TESTS_NEXT_FUNCTION_H

#include <cstdlib>
#include <dlfcn.h>

// The next definition of name after the preloaded library's own; a
// function that cannot be found ends the process.
template <typename Function>
Function nextFunction(const char *name)
{
	auto function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
	if (function == nullptr)
		std::abort();
	return function;
}

#endif
