// Code page 437, the character set of the legacy call and the demo: the
// glyph each byte shows and the byte of a typed character. The whole-text
// conversions are <fmtinput/legacy/cp437_text.h>, the field's rules under
// the code page <fmtinput/legacy/cp437_field.h>.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fmtinput/unicode/unicode.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The Unicode character that shows byte `byte` on the screen. Every byte has
// a visible glyph, the control codes included (0x01 is U+263A, 0x1B U+2190,
// 0x7F U+2302), so a text can never reach a terminal as a control code.
// Bytes 0 and 255 give U+0020: both are shown as a blank cell.
char32_t Cp437ToUnicode(uint8_t byte);

// The code page 437 byte of a typed character, or nullopt when the code page
// has no such character. ASCII (U+0000-U+007F) maps to itself; the upper half
// maps back from its glyphs (U+00A0 gives 0xFF), and a few look-alikes that
// people type for the same letter give that byte too (U+03B2 beta gives 0xE1
// like U+00DF, U+03BC mu 0xE6 like U+00B5, U+2126 ohm 0xEA, U+2211 n-ary sum
// 0xE4, U+2208 element-of 0xEE, U+03D5 and U+2205 0xED). The glyphs of the
// control codes (U+263A for 0x01, U+2190 for 0x1B, U+2302 for 0x7F, ...)
// give nullopt: a typed smiley must never act as Ctrl+A, nor a typed arrow
// as Esc.
std::optional<uint8_t> UnicodeToCp437(char32_t code);

// The code page 437 bytes of a UTF-8 text as far as the code page has them,
// as the keyboard would type them: every character through UnicodeToCp437
// (U+00A0 as byte 255), the characters it lacks and malformed UTF-8 left
// out. `dropped` is set true when anything was left out, and left alone
// otherwise. For pastes handed to code page 437 callers.
std::string Utf8ToCp437Lossy(std::string_view utf8, bool& dropped);
}  // namespace fmtinput

#pragma GCC visibility pop
