/*
 * The POSIX locale's blanks and its letters without case, whatever locale
 * the process has chosen, for the library's readers of files: the library
 * runs in its caller's locale (Python sets LC_CTYPE from the
 * environment), where <cctype> and strncasecmp may class and fold bytes
 * otherwise (a Turkish locale folds 'I' to a dotless i).  The programs
 * keep the C locale and call <cctype> and strncasecmp themselves.
 *
 * Header-only, so that any library of the suite may use it without a
 * link dependency.
 */
#ifndef TEXT_POSIX_CLASSES_H
#define TEXT_POSIX_CLASSES_H

#include <cctype>
#include <clocale>
#include <cstddef>
#include <locale.h>
#include <string_view>
#include <strings.h>

// The POSIX locale as an object, which glibc gives without allocating.
inline locale_t posixLocale()
{
	static const locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
	return posix;
}

// Whether c is in the POSIX locale's space class: the blank, and tab,
// line feed, vertical tab, form feed and carriage return (\t to \r), as
// the standard fixes it; compared here, since the readers of whole files
// ask it of every byte and isspace_l is a call each time.
inline bool isPosixSpace(char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether text begins with word, their letters compared without case.
inline bool startsWithNoCase(std::string_view text, std::string_view word)
{
	return text.size() >= word.size() &&
	    strncasecmp_l(text.data(), word.data(), word.size(), posixLocale()) == 0;
}

// Whether word stands anywhere in text, letters compared without case.
inline bool containsNoCase(std::string_view text, std::string_view word)
{
	for (std::size_t i = 0; i + word.size() <= text.size(); i++)
		if (startsWithNoCase(text.substr(i), word))
			return true;
	return false;
}

#endif
