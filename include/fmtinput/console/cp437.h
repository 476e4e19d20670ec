// Code page 437, the character set of the legacy call and the demo, as far
// as the core needs it: the glyph each byte shows (the editor's code page 437
// rules draw a field's bytes with it) and the byte of a typed character (for
// the KeyStrings and a code page 437 field's pastes). The whole-text
// conversions of the legacy program are the legacy adapter's
// (<fmtinput/legacy/cp437_text.h>). Also the checks of UTF-8 texts for the
// Unicode doors: what may stand in a field's cells, and how many columns a
// label takes.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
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

// A UTF-8 text that cannot be shown where it is to go: not valid UTF-8, or
// holding a character that cannot be shown there (one that code page 437
// lacks, a control character, one that does not fit a field's cell).
// what() names the text, the character (as U+XXXX) and its place.
struct EncodingError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The code page 437 bytes of a UTF-8 text as far as the code page has them,
// as the keyboard would type them: every character through UnicodeToCp437
// (U+00A0 as byte 255), the characters it lacks and malformed UTF-8 left
// out. `dropped` is set true when anything was left out, and left alone
// otherwise. For pastes handed to code page 437 callers.
std::string Utf8ToCp437Lossy(std::string_view utf8, bool& dropped);
// The characters of a UTF-8 text that is to stand in a field's cells (a
// format, a value): every one printable and one column wide. Throws
// EncodingError naming `what` for malformed UTF-8, a character that cannot
// be shown (a control or format character) or one that is not one column
// wide (a wide CJK character or emoji, a combining mark), with its byte
// (1-based).
std::u32string Utf8ToFieldCharacters(std::string_view utf8, std::string_view what = "text");

// The columns a UTF-8 text takes on the screen, for the texts drawn beside
// the fields (labels, prompts, help, messages): every printable character
// may stand in it, a wide one counts two columns, a combining mark none.
// Throws EncodingError naming `what` for malformed UTF-8 or a character
// that cannot be shown (a control or format character), with its byte.
int Utf8TextColumns(std::string_view utf8, std::string_view what = "text");

}  // namespace fmtinput

#pragma GCC visibility pop
