/*
 * Text from outside (an argument, a line of a file) as a message or a
 * screen may show it: every control character becomes one '?', so that
 * none of its bytes becomes a line break, a colour or another escape
 * sequence on the terminal.
 *
 * The control characters are C0 (0x00-0x1f) and DEL, and C1, which a
 * terminal takes as CSI and its kind: in UTF-8, U+0080-U+009F (0xc2 0x80
 * to 0xc2 0x9f), and for a terminal that is not in UTF-8, every byte
 * 0x80-0x9f, even one inside a UTF-8 sequence.  For UTF-8, a byte that
 * is no part of a well-formed sequence is shown as '?' too, so that the
 * text shown is always well-formed UTF-8 (as Python wants a message).
 *
 * Header-only, so that any library of the suite may use it without a
 * link dependency.
 */
#ifndef CLI_PRINTABLE_TEXT_H
#define CLI_PRINTABLE_TEXT_H

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <string_view>

/*
 * The length of the UTF-8 sequence that starts text, when it is one (a
 * lead byte and its continuation bytes, no overlong form, no surrogate,
 * nothing beyond U+10FFFF); 0 otherwise.
 */
inline std::size_t utf8SequenceLength(std::string_view text)
{
	auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
	if (text.empty())
		return 0;
	unsigned char lead = byte(0);
	if (lead < 0x80)
		return 1;
	std::size_t n = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 :
	    lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
	if (n == 0 || text.size() < n)
		return 0;
	for (std::size_t i = 1; i < n; i++)
		if ((byte(i) & 0xc0) != 0x80)
			return 0;
	// The second byte's range that the lead byte allows.
	if ((lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xed && byte(1) > 0x9f) ||
	    (lead == 0xf0 && byte(1) < 0x90) || (lead == 0xf4 && byte(1) > 0x8f))
		return 0;
	return n;
}

/*
 * Copies text to to, which has room for text.size() bytes, with every
 * control character as one '?', for a terminal in UTF-8 (utf8) or in a
 * code of single bytes; returns the length written, at most text's.
 */
inline std::size_t copyPrintable(char *to, std::string_view text, bool utf8)
{
	std::size_t n = 0;
	for (std::size_t i = 0; i < text.size();) {
		auto c = static_cast<unsigned char>(text[i]);
		std::size_t sequence = utf8 ? utf8SequenceLength(text.substr(i)) : 1;
		bool control = c < 0x20 || c == 0x7f || sequence == 0 ||
		    (!utf8 && c >= 0x80 && c <= 0x9f) ||
		    (sequence == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f);
		if (control) {
			to[n++] = '?';
			i += sequence == 0 ? 1 : sequence;
			continue;
		}
		std::memcpy(to + n, text.data() + i, sequence);
		n += sequence;
		i += sequence;
	}
	return n;
}

/*
 * Whether the user's locale (LC_ALL, LC_CTYPE, LANG) speaks UTF-8, as a
 * terminal set up by it does.  Asked of the C library once, the
 * program's own locale left as it was (the programs keep "C").
 */
inline bool utf8Locale()
{
	static const bool utf8 = [] {
		int keptErrno = errno;  // for a caller's err(3) after this
		const char *current = std::setlocale(LC_CTYPE, nullptr);
		std::string kept = current != nullptr ? current : "C";
		bool is = std::setlocale(LC_CTYPE, "") != nullptr &&
		    std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
		std::setlocale(LC_CTYPE, kept.c_str());
		errno = keptErrno;
		return is;
	}();
	return utf8;
}

// text as copyPrintable shows it, for a message.
inline std::string printable(std::string_view text, bool utf8)
{
	std::string shown(text.size(), '\0');
	shown.resize(copyPrintable(shown.data(), text, utf8));
	return shown;
}

// text as the user's terminal may show it (utf8Locale), for a message.
inline std::string printable(std::string_view text)
{
	return printable(text, utf8Locale());
}

#endif
