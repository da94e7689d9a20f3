/*
 * Text from outside (an argument, a line of a file) as a message or a
 * screen may show it: every control character becomes one '?', so that
 * none of its bytes becomes a line break, a colour or another escape
 * sequence on the terminal.
 *
 * The control characters are C0 (0x00-0x1f) and DEL, and C1, which a
 * terminal takes as CSI and its kind: on a terminal in UTF-8, U+0080 to
 * U+009F (0xc2 0x80 to 0xc2 0x9f) and a byte 0x80-0x9f that is no part of
 * a UTF-8 sequence; on a terminal in a code of single bytes (its locale
 * is not UTF-8), every byte 0x80-0x9f, even one inside a UTF-8 sequence.
 * Other bytes are copied.  For a text that must be well-formed UTF-8 (a
 * message Python takes as a str), every byte that is no part of a UTF-8
 * sequence is shown as '?' too.
 *
 * Header-only, so that any library of the suite may use it without a
 * link dependency.
 */
#ifndef TEXT_PRINTABLE_TEXT_H
#define TEXT_PRINTABLE_TEXT_H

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

// Where the text is shown.
enum class ShownOn {
	utf8Terminal,  // a terminal in UTF-8
	byteTerminal,  // a terminal in a code of single bytes
	wellFormed,    // a terminal in UTF-8, the text kept well-formed UTF-8
};

/*
 * Copies text to to, which has room for text.size() bytes, with every
 * control character as one '?' for where it is shown; returns the length
 * written, at most text's.
 */
inline std::size_t copyPrintable(char *to, std::string_view text, ShownOn where)
{
	std::size_t n = 0;
	for (std::size_t i = 0; i < text.size();) {
		auto c = static_cast<unsigned char>(text[i]);
		std::size_t sequence = where == ShownOn::byteTerminal ? 1 : utf8SequenceLength(text.substr(i));
		bool control = c < 0x20 || c == 0x7f ||
		    (sequence == 0 && (where == ShownOn::wellFormed || c <= 0x9f)) ||
		    (where == ShownOn::byteTerminal && c >= 0x80 && c <= 0x9f) ||
		    (sequence == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f);
		if (sequence == 0)
			sequence = 1;
		if (control) {
			to[n++] = '?';
			i += sequence;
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

// Where the user's terminal shows text, by its locale (utf8Locale).
inline ShownOn userTerminal()
{
	return utf8Locale() ? ShownOn::utf8Terminal : ShownOn::byteTerminal;
}

// text as copyPrintable shows it, for a message.
inline std::string printable(std::string_view text, ShownOn where)
{
	std::string shown(text.size(), '\0');
	shown.resize(copyPrintable(shown.data(), text, where));
	return shown;
}

// text as the user's terminal may show it, for a message.
inline std::string printable(std::string_view text)
{
	return printable(text, userTerminal());
}

#endif
