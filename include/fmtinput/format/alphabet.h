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

// Byte 255: written by the editor over positions that are to vanish.
inline constexpr char VacantMark = '\xFF';

// True when c is exactly one character and it is in LiteralSet.
bool IsLiteral(std::string_view c);

// True when c is exactly one character and it is in SeparatorSet ('.' is not).
bool IsSeparator(std::string_view c);

// The same for one byte of a format.
bool IsLiteralChar(char c);
bool IsSeparatorChar(char c);

// True when position (1-based, at least 1) lies beyond the end of format, or
// the format character there is literal.
bool IsLiteralPosition(std::string_view format, int16_t position);

// True when format contains a '.' anywhere.
bool IsDecimalFormat(std::string_view format);

// The code of the one-character key (as typed) when the placeholder class of
// formatChar accepts it, else 0:
//   '0'..'9'  codes up to that digit's code;  '@' letters and space;
//   '*'       Y, N (either case) and space;   '~' space only;
//   anything else accepts every key.
int16_t AcceptKey(std::string_view formatChar, std::string_view key);

}  // namespace fmtinput

#pragma GCC visibility pop
