// What the terminal shows for the legacy program's text, shared by the
// legacy adapter's tests and the demo's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fmtinput/legacy/cp437.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

// What the screen shows for code page 437 bytes drawn with
// LegacyConsole::PrintText: each byte's glyph in UTF-8, bytes 0 and 255 blank.
inline std::string Cp437Shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) AppendUtf8(text, Cp437ToUnicode(static_cast<uint8_t>(byte)));
  return text;
}

}  // namespace fmtinput
