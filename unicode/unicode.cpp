#include "fmtinput/unicode/unicode.h"

#include <utf8proc.h>

#include <cstdio>

namespace fmtinput {

// Leads and their continuations, as the Unicode standard's table of
// well-formed byte sequences has them:
//   00-7F                 one byte
//   C2-DF 80-BF           two
//   E0 A0-BF 80-BF        three (E0 80-9F would be overlong)
//   E1-EC, EE-EF 80-BF x2
//   ED 80-9F 80-BF        (ED A0-BF would be a surrogate)
//   F0 90-BF 80-BF x2     four (F0 80-8F would be overlong)
//   F1-F3 80-BF x3
//   F4 80-8F 80-BF x2     (F4 90 and above would pass U+10FFFF)
// C0, C1 and F5-FF never appear.
Utf8Decoder::Step Utf8Decoder::Feed(uint8_t byte) {
  if (missing_ > 0) {
    if (byte < low_ || byte > high_) {
      missing_ = 0;
      return Step::kBroken;
    }
    char_ = (char_ << 6) | (byte & 0x3Fu);
    low_ = 0x80;
    high_ = 0xBF;
    return --missing_ == 0 ? Step::kChar : Step::kNeedMore;
  }
  if (byte < 0x80) {
    char_ = byte;
    return Step::kChar;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    char_ = byte & 0x1Fu;
    missing_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    char_ = byte & 0x0Fu;
    missing_ = 2;
    if (byte == 0xE0) low_ = 0xA0;
    if (byte == 0xED) high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    char_ = byte & 0x07u;
    missing_ = 3;
    if (byte == 0xF0) low_ = 0x90;
    if (byte == 0xF4) high_ = 0x8F;
  } else {
    return Step::kInvalid;
  }
  return Step::kNeedMore;
}

std::optional<size_t> FindInvalidUtf8(std::string_view utf8) {
  Utf8Decoder decoder;
  size_t start = 0;
  for (size_t at = 0; at < utf8.size(); ++at) {
    if (!decoder.Pending()) start = at;
    switch (decoder.Feed(static_cast<uint8_t>(utf8[at]))) {
      case Utf8Decoder::Step::kChar:
      case Utf8Decoder::Step::kNeedMore: break;
      case Utf8Decoder::Step::kInvalid:
      case Utf8Decoder::Step::kBroken: return start;
    }
  }
  if (decoder.Pending()) return start;
  return std::nullopt;
}

std::optional<std::u32string> DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  Utf8Decoder decoder;
  for (const char c : utf8) {
    switch (decoder.Feed(static_cast<uint8_t>(c))) {
      case Utf8Decoder::Step::kChar: out.push_back(decoder.Char()); break;
      case Utf8Decoder::Step::kNeedMore: break;
      case Utf8Decoder::Step::kInvalid:
      case Utf8Decoder::Step::kBroken: return std::nullopt;
    }
  }
  if (decoder.Pending()) return std::nullopt;
  return out;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  const auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::string CodePointName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

int CharWidth(char32_t code) {
  // Printable ASCII, most of any screen, is one column wide: told without a
  // look-up in the library's tables, which a key would otherwise reach.
  if (code >= 0x20 && code < 0x7F) return 1;
  if (code > 0x10FFFF) return -1;
  const auto c = static_cast<utf8proc_int32_t>(code);
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_CC:  // controls
    case UTF8PROC_CATEGORY_CS:  // surrogates
    case UTF8PROC_CATEGORY_CN:  // unassigned, noncharacters
    case UTF8PROC_CATEGORY_CF:  // format: bidi controls, joiners, soft hyphen
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return -1;
    default: return utf8proc_charwidth(c);
  }
}

bool IsPrintable(char32_t code) { return CharWidth(code) >= 0; }

bool IsLetter(char32_t code) {
  if (code > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return true;
    default: return false;
  }
}

char32_t ToUpper(char32_t code) {
  // utf8proc maps sharp s to capital sharp s (U+1E9E), which Unicode's own
  // case data do not: its upper case is "SS", two characters.
  if (code > 0x10FFFF || code == U'\u00DF') return code;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(code)));
}

char32_t ToLower(char32_t code) {
  if (code > 0x10FFFF) return code;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(code)));
}

std::optional<int> TextWidth(std::string_view utf8) {
  const std::optional<std::u32string> text = DecodeUtf8(utf8);
  if (!text) return std::nullopt;
  int width = 0;
  for (const char32_t c : *text) {
    const int w = CharWidth(c);
    if (w < 0) return std::nullopt;
    width += w;
  }
  return width;
}

}  // namespace fmtinput
