// The format alphabet: which characters of a format string are literal text,
// which are separators, and which keys each placeholder position accepts.
// Everything here is a pure function of its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The literal characters of a format, in their stored order: 18 punctuation
// characters, A-Z, a-z, and the space last (71 in all).
inline constexpr std::string_view LiteralSet =
    "()-/\\[]{}:<>.=+;,?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";

// LiteralSet without '.', 70 characters. A '.' is shown fixed on screen but is
// data in every value that leaves the editor.
inline constexpr std::string_view SeparatorSet =
    "()-/\\[]{}:<>=+;,?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";

// True when c is exactly one character and it is in LiteralSet.
bool IsLiteral(std::string_view c);

// True when c is exactly one character and it is in SeparatorSet ('.' is not).
bool IsSeparator(std::string_view c);

// The same for one byte of a format.
bool IsLiteralChar(char c);
bool IsSeparatorChar(char c);
// The same for one character of a format held as code points. Both sets
// are ASCII, so every character beyond it is a placeholder, a free
// position (as the bytes 128-255 are).
bool IsLiteralChar(char32_t c);
bool IsSeparatorChar(char32_t c);

// True when position (1-based, at least 1) lies beyond the end of format, or
// the format character there is literal.
bool IsLiteralPosition(std::string_view format, int position);
bool IsLiteralPosition(std::u32string_view format, int position);

// True when format contains a '.' anywhere.
bool IsDecimalFormat(std::string_view format);
bool IsDecimalFormat(std::u32string_view format);

// True for an amount's format: a decimal one whose every placeholder is a
// digit position ('0'-'9'). A paste reads a number there, and an empty value
// opens with a zero fraction.
bool IsAmountFormat(std::u32string_view format);

// The key (a character) when the placeholder class of format_char takes it,
// else 0. An ASCII key, control codes included:
//   '0'..'9'  codes up to that digit's code;  '@' letters and space;
//   '*'       Y, N (either case) and space;   '~' space only;
//   anything else takes every key.
// Beyond ASCII a digit position, '*' and '~' take nothing, '@' takes the
// letters (Unicode's category L), and a free position takes every printable
// character. Whether a character fits in one cell is the editor's question,
// not the alphabet's.
char32_t AcceptCharacter(char32_t format_char, char32_t key);

}  // namespace fmtinput

#pragma GCC visibility pop
