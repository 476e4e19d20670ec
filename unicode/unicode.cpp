#include "fmtinput/unicode/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <string>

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

Utf8Piece Utf8Reader::NextMultiByte() {
  Utf8Decoder decoder;
  const size_t begin = at_;
  while (at_ < text_.size()) {
    switch (decoder.Feed(static_cast<uint8_t>(text_[at_]))) {
      case Utf8Decoder::Step::kNeedMore: ++at_; break;
      case Utf8Decoder::Step::kChar: ++at_; return {begin, at_ - begin, decoder.Char(), false};
      case Utf8Decoder::Step::kInvalid: ++at_; return {begin, 1, 0, true};
      // The byte at at_ is not part of the piece: it is read afresh next.
      case Utf8Decoder::Step::kBroken: return {begin, at_ - begin, 0, true};
    }
  }
  return {begin, at_ - begin, 0, true};  // cut short by the end
}

std::optional<size_t> FindInvalidUtf8(std::string_view utf8) {
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) return piece.begin;
  }
  return std::nullopt;
}

std::optional<std::u32string> DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) return std::nullopt;
    out.push_back(piece.character);
  }
  return out;
}

std::u32string DecodeUtf8Lossy(std::string_view utf8, bool& dropped) {
  std::u32string out;
  out.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) {
      dropped = true;
    } else {
      out.push_back(piece.character);
    }
  }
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

EncodingError::EncodingError(std::string_view what, std::string_view problem, size_t offset)
    : std::invalid_argument(std::string(what) + ": " + std::string(problem) + " at byte " +
                            std::to_string(offset + 1)) {}

namespace {

// Calls `check` with every character of a UTF-8 text and the byte (0-based)
// where it begins; throws EncodingError naming `what` for malformed UTF-8.
template <class Check>
void ForEachCharacter(std::string_view utf8, std::string_view what, Check check) {
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (piece.broken) throw EncodingError(what, "malformed UTF-8", piece.begin);
    check(piece.character, piece.begin);
  }
}

// The columns of a character of a text, or EncodingError when it cannot be
// shown.
int ShownWidth(char32_t code, std::string_view what, size_t offset) {
  const int width = CharWidth(code);
  if (width < 0) throw EncodingError(what, CodePointName(code) + " cannot be shown", offset);
  return width;
}

}  // namespace

std::u32string Utf8ToFieldCharacters(std::string_view utf8, std::string_view what) {
  // Printable ASCII, the common case of formats and values, is one column a
  // character as it is: no decoding and no width to look up.
  const auto printable_ascii = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (std::all_of(utf8.begin(), utf8.end(), printable_ascii)) return {utf8.begin(), utf8.end()};
  std::u32string out;
  out.reserve(utf8.size());
  ForEachCharacter(utf8, what, [&](char32_t code, size_t offset) {
    if (ShownWidth(code, what, offset) != 1)
      throw EncodingError(what, CodePointName(code) + " is not one column wide", offset);
    out.push_back(code);
  });
  return out;
}

int Utf8TextColumns(std::string_view utf8, std::string_view what) {
  int columns = 0;
  ForEachCharacter(
      utf8, what, [&](char32_t code, size_t offset) { columns += ShownWidth(code, what, offset); });
  return columns;
}

}  // namespace fmtinput
