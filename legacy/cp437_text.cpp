/*
 * Translates text between UTF-8 and code page 437 bytes, passing values below 0x80 through
 * unchanged both ways. Towards the code page, the whole text is checked for well-formedness before
 * any character is looked up, and the first problem ends the call with an EncodingError. The way
 * back accepts every byte.
 */
#include "fmtinput/legacy/cp437_text.h"

#include <cstdint>
#include <optional>
#include <string>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

[[noreturn]] void ThrowEncoding(std::string_view what, std::string_view problem, size_t offset) {
  throw EncodingError(std::string(what) + ": " + std::string(problem) + " at byte " +
                      std::to_string(offset + 1));
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8, std::string_view what) {
  if (const std::optional<size_t> bad = FindInvalidUtf8(utf8)) {
    ThrowEncoding(what, "malformed UTF-8", *bad);
  }
  std::string out;
  out.reserve(utf8.size());
  const std::u32string characters = DecodeUtf8(utf8).value();  // valid: checked above
  size_t start = 0;  // the byte where `code` begins, for the message
  for (const char32_t code : characters) {
    // Decoding lost the byte offsets, so each character's UTF-8 length is worked out again: in
    // "ab€" the euro sign starts at offset 2, reported as byte 3.
    const size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else {
      // U+00A0 is refused before the lookup, although Cp437ToUtf8 yields it for 0xFF.
      const std::optional<uint8_t> byte = code == 0xA0 ? std::nullopt : UnicodeToCp437(code);
      if (!byte) ThrowEncoding(what, CodePointName(code) + " is not in code page 437", start);
      out.push_back(static_cast<char>(*byte));
    }
    start += length;
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else if (byte == 0xFF) {
      AppendUtf8(out, U'\u00A0');
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

}  // namespace fmtinput
