/*
 * Converts text between UTF-8 and code page 437; towards the code page nothing is dropped, as
 * malformed input or a character without a byte throws EncodingError with its offset.
 */
#include "fmtinput/legacy/cp437_text.h"

#include <cstdint>
#include <optional>
#include <string>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

std::string Utf8ToCp437(std::string_view utf8, std::string_view what) {
  // Malformed UTF-8 anywhere is told before a character the code page lacks.
  if (const std::optional<size_t> bad = FindInvalidUtf8(utf8)) {
    throw EncodingError(what, "malformed UTF-8", *bad);
  }
  std::string out;
  out.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    const char32_t code = piece.character;
    // UnicodeToCp437 gives the no-break space byte 255, the vacant mark, so it is refused here.
    const std::optional<uint8_t> byte = code == 0xA0 ? std::nullopt : UnicodeToCp437(code);
    if (!byte) {
      throw EncodingError(what, CodePointName(code) + " is not in code page 437", piece.begin);
    }
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    // Cp437ToUnicode would turn control bytes into glyphs, 0x0D into U+266A.
    if (byte < 0x80) {
      out.push_back(c);
    } else if (byte == 0xFF) {
      // Cp437ToUnicode gives a plain space for 255, indistinguishable from 0x20.
      AppendUtf8(out, U'\u00A0');
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

}  // namespace fmtinput
