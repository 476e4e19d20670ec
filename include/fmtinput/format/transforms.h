// Transforms between raw values (data characters only) and formatted text
// (the data laid into a format string). Pure functions: each returns a new
// text and leaves its arguments unchanged. Each works on texts of bytes and
// on code points (the editor's characters) alike: one implementation serves
// both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Reshapes a default value for a decimal format so that its integer part ends
// and its fraction begins where the format has its decimal point: the integer
// part right-aligned with leading spaces, the fraction padded with '0'. The
// value's own '.' is dropped (the format shows its own).
//
// A value that does not fit is never turned into a different-looking number:
//  - a fraction longer than the format's is cut at its right end (the digits
//    of least weight go);
//  - an integer part longer than the format's cannot be shown without
//    losing its leading digits, and any cut would read as another number
//    (1234.5 in 999.99 would read 123.45 or 234.50). Its FL places are
//    filled with '*' instead, the overflow mark of fixed-width numeric
//    output, and the fraction is aligned as usual: '1234.5' gives "***50".
// If format has no '.', value is returned unchanged.
std::string AlignToDecimalFormat(std::string_view value, std::string_view format);
std::u32string AlignToDecimalFormat(std::u32string_view value, std::u32string_view format);

// text without any character equal to c. A c that is not exactly one
// character removes nothing.
std::string StripChar(std::string_view text, std::string_view c);
// text without any character equal to c.
std::u32string StripChar(std::u32string_view text, char32_t c);

// Merges value into format: separator positions copy the format character,
// every other position takes the next character of the value (trimmed of
// spaces at both ends), or a space when the value has run out. The result has
// exactly the length of format; surplus value characters are dropped.
std::string ApplyFormat(std::string_view value, std::string_view format);
std::u32string ApplyFormat(std::u32string_view value, std::u32string_view format);

// Lays data into format: every position whose format character `fixed`
// holds for keeps that character; every other position takes the next
// character of data as it is (no trim, no class check), or a space once data
// has run out. The result has the length of format. ApplyFormat is this with
// IsSeparator on the trimmed value; the editor's prefill uses IsLiteral.
std::string LayIntoFormat(std::string_view data, std::string_view format,
                          bool (*fixed)(std::string_view));
std::u32string LayIntoFormat(std::u32string_view data, std::u32string_view format,
                             bool (*fixed)(char32_t));

// Removes leading, respectively trailing, spaces (code 32 only).
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);
std::u32string TrimLeft(std::u32string_view text);
std::u32string TrimRight(std::u32string_view text);
std::u32string Trim(std::u32string_view text);

}  // namespace fmtinput

#pragma GCC visibility pop
