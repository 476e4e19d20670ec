/*
 * Decides which characters of a format are literals and which typed keys a format position takes.
 * The literal and separator sets become byte tables at compile time; the tests for a char, a
 * char32_t and a string all read them, and the position and amount tests build on those.
 * AcceptCharacter asks the literal table only for keys beyond ASCII.
 */
#include "fmtinput/format/alphabet.h"

#include <algorithm>

#include <array>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// Membership of a set for every byte, one look-up instead of a search of
// 70 characters: the editor asks it for every position it passes.
using ByteSet = std::array<bool, 256>;

// The cast keeps the index from 0 to 255 where char is signed.
constexpr ByteSet MakeByteSet(std::string_view set) {
  ByteSet members{};
  for (const char c : set) members[static_cast<unsigned char>(c)] = true;
  return members;
}

constexpr ByteSet kLiterals = MakeByteSet(LiteralSet);
constexpr ByteSet kSeparators = MakeByteSet(SeparatorSet);

}  // namespace

bool IsLiteralChar(char c) { return kLiterals[static_cast<unsigned char>(c)]; }

bool IsSeparatorChar(char c) { return kSeparators[static_cast<unsigned char>(c)]; }

// The bound is tested first, as a larger code point would index past the table.
bool IsLiteralChar(char32_t c) { return c < 128 && kLiterals[c]; }

bool IsSeparatorChar(char32_t c) { return c < 128 && kSeparators[c]; }

bool IsLiteral(std::string_view c) { return c.size() == 1 && IsLiteralChar(c[0]); }

bool IsSeparator(std::string_view c) { return c.size() == 1 && IsSeparatorChar(c[0]); }

// Positions count from 1. One outside the format counts as literal, and that test must precede the
// indexing.
bool IsLiteralPosition(std::string_view format, int position) {
  if (position < 1 || static_cast<size_t>(position) > format.size()) return true;
  return IsLiteralChar(format[static_cast<size_t>(position) - 1]);
}

bool IsLiteralPosition(std::u32string_view format, int position) {
  if (position < 1 || static_cast<size_t>(position) > format.size()) return true;
  return IsLiteralChar(format[static_cast<size_t>(position) - 1]);
}

bool IsDecimalFormat(std::string_view format) { return format.find('.') != std::string_view::npos; }

bool IsDecimalFormat(std::u32string_view format) {
  return format.find(U'.') != std::u32string_view::npos;
}

// An empty format is no amount, as it has no '.'; nor is "&99.99", whose '&' is neither literal
// nor digit.
bool IsAmountFormat(std::u32string_view format) {
  return IsDecimalFormat(format) && std::all_of(format.begin(), format.end(), [](char32_t f) {
           return IsLiteralChar(f) || (f >= U'0' && f <= U'9');
         });
}

// Returns the key unchanged, lower case included, or 0 when it is refused.
char32_t AcceptCharacter(char32_t format_char, char32_t key) {
  const bool digit = format_char >= '0' && format_char <= '9';
  if (key < 128) {
    const char32_t upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    bool accepted = true;
    if (digit) {
      accepted = key <= format_char;
    } else if (format_char == '@') {
      accepted = (upper >= 'A' && upper <= 'Z') || key == ' ';
    } else if (format_char == '*') {
      accepted = upper == 'Y' || upper == 'N' || key == ' ';
    } else if (format_char == '~') {
      accepted = key == ' ';
    }
    return accepted ? key : 0;
  }
  // Beyond ASCII, '@' takes letters, while digit, '*' and '~' positions take nothing.
  if (format_char == '@') return IsLetter(key) ? key : 0;
  const bool free =
      !digit && format_char != '*' && format_char != '~' && !IsLiteralChar(format_char);
  return free && IsPrintable(key) ? key : 0;
}

}  // namespace fmtinput
