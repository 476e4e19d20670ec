// The legacy adapter's form of a key, the KeyString, and the PC scan codes
// it carries: how LegacyConsole::PollKey and WaitKey, and FormattedInput's
// callers, see keys.
//
// A KeyString is one character for an ordinary key (a code page 437 byte,
// or a control code), or two for an extended key: a zero byte and the key's
// PC scan code. KeyStringOf and KeyOf translate between it and the core's
// Key; the PC's code table lives there and nowhere else.
#pragma once

#include <string>
#include <string_view>

#include "fmtinput/console/keys.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Ordinary keys that are control codes.
namespace key {
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
// Ctrl+X: no terminal, multiplexer or line discipline in raw mode takes it,
// and the editor gives it no meaning, so callers can use it as a command.
inline constexpr char kCtrlX = 24;
inline constexpr char kEsc = 27;
inline constexpr char kCtrlBackspace = 127;
}  // namespace key

// Scan codes of the extended keys the editor knows. The terminal's key
// decoder reports many more (function keys, Alt and Ctrl combinations); see
// its table.
namespace scan {
inline constexpr char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                      kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// The KeyString of an extended key with the given scan code.
inline std::string ExtendedKey(char scan_code) { return std::string{'\0', scan_code}; }

// The legacy KeyString of a key, byte for byte what a PC keyboard gives:
// a character as its code page 437 byte ("" for a character the code page
// lacks: at the legacy edge such a key is dropped); Ctrl+letter as its
// control byte; Backspace 8, Ctrl+Backspace 127, Tab 9, Enter 13, Esc 27;
// every other key as a zero byte and its PC scan code (the table in
// key_string.cpp: Ctrl+Space 3, Alt+Esc 1, Shift+Tab 15, Alt+letters by the
// keyboard's rows, Ctrl, Alt and Shift with the cursor and function keys),
// and a zero byte and scan code 0 for a combination the PC has no code for
// (Shift+Up, Ctrl+Shift+anything, Meta, Alt+é).
std::string KeyStringOf(const Key& key);

// The Key of a KeyString, the inverse of KeyStringOf: KeyStringOf(KeyOf(s))
// is s for every one-byte text and every zero byte followed by any byte
// (a scan code without a name here is Key::Unknown of it). Control bytes
// give Ctrl+letter or their named keys, bytes 0x80-0xFF the character their
// code page 437 glyph is (0xFF U+00A0), a lone zero byte U+0000. A text that
// is no KeyString at all (empty, longer, two bytes not led by zero) gives
// Key::Unknown().
Key KeyOf(std::string_view key_string);

// The exit key a KeyString is, or kNone for every other key.
constexpr ExitKey ExitKeyOf(const std::string& key_string) {
  if (key_string.size() == 1) {
    if (key_string[0] == key::kEnter) return ExitKey::kEnter;
    if (key_string[0] == key::kTab) return ExitKey::kTab;
    return ExitKey::kNone;
  }
  if (key_string.size() != 2) return ExitKey::kNone;
  switch (key_string[1]) {
    case scan::kUp: return ExitKey::kUp;
    case scan::kPgUp: return ExitKey::kPgUp;
    case scan::kDown: return ExitKey::kDown;
    case scan::kPgDn: return ExitKey::kPgDn;
    default: return ExitKey::kNone;
  }
}

}  // namespace fmtinput

#pragma GCC visibility pop
