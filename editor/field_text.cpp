/*
 * Turns field text into display copies: masking keeps one character per cell, while UTF-8 may need
 * several bytes per cell.
 */
#include "field_text.h"

#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput::detail {

std::u32string MaskedText(std::u32string_view field_text, std::u32string_view format,
                          char32_t mask) {
  std::u32string shown(field_text);
  for (size_t i = 0; i < shown.size(); ++i) {
    // The size test goes first to guard format[i]; cells past the format count as literals.
    const bool literal = i >= format.size() || IsLiteralChar(format[i]);
    if (!literal && shown[i] != U' ' && shown[i] != kVacantCharacter) shown[i] = mask;
  }
  return shown;
}

std::string FieldTextUtf8(std::u32string_view field_text) {
  std::string utf8;
  // A minimum only: characters beyond ASCII take more bytes.
  utf8.reserve(field_text.size());
  for (const char32_t c : field_text) AppendUtf8(utf8, c == kVacantCharacter ? U' ' : c);
  return utf8;
}

}  // namespace fmtinput::detail
