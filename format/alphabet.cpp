#include "fmtinput/format/alphabet.h"

namespace fmtinput {

namespace {

bool IsOneCharIn(std::string_view c, std::string_view set) {
  return c.size() == 1 && set.find(c[0]) != std::string_view::npos;
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsLiteral(std::string_view c) { return IsOneCharIn(c, LiteralSet); }

bool IsSeparator(std::string_view c) { return IsOneCharIn(c, SeparatorSet); }

bool IsLiteralPosition(std::string_view format, int16_t position) {
  if (position < 1 || static_cast<size_t>(position) > format.size()) return true;
  return IsLiteral(format.substr(static_cast<size_t>(position) - 1, 1));
}

bool IsDecimalFormat(std::string_view format) {
  return format.find('.') != std::string_view::npos;
}

int16_t AcceptKey(std::string_view formatChar, std::string_view key) {
  if (formatChar.size() != 1 || key.size() != 1) return 0;
  const auto f = static_cast<unsigned char>(formatChar[0]);
  const auto k = static_cast<unsigned char>(key[0]);
  const char upper = UpperCase(key[0]);
  bool accepted = true;
  if (f >= '0' && f <= '9') {
    accepted = k <= f;
  } else if (f == '@') {
    accepted = (upper >= 'A' && upper <= 'Z') || k == ' ';
  } else if (f == '*') {
    accepted = upper == 'Y' || upper == 'N' || k == ' ';
  } else if (f == '~') {
    accepted = k == ' ';
  }
  return accepted ? static_cast<int16_t>(k) : 0;
}

}  // namespace fmtinput
