// The key vocabulary: the Key value that every layer passes (a named key or
// a character, with modifiers), the keys that can end the editing of a
// field, and, at the legacy edge, the KeyString.
//
// A KeyString is how the legacy adapter (LegacyConsole::PollKey and
// WaitKey, FormattedInput) hands a key over: one character for an ordinary
// key (a code page 437 byte, or a control code), or two for an extended
// key: a zero byte and the key's PC scan code. KeyStringOf and KeyOf translate between the
// two; the PC's code table lives there and nowhere else.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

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

// What a key is when it is not a character.
enum class KeyCode : uint8_t {
  kUnknown,    // a key this vocabulary has no name for (see Key::character)
  kCharacter,  // a character: Key::character holds its code point
  kEnter,
  kTab,
  kBackspace,
  kEsc,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kBegin,  // keypad 5 without Num Lock
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Modifier keys held with a key, a set of bits. The values are xterm's
// modifier bits (its parameter is 1 + the bits).
enum class Modifiers : uint8_t {
  kNone = 0,
  kShift = 1,
  kAlt = 2,
  kCtrl = 4,
  kMeta = 8,
};
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr Modifiers operator&(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
// True when every modifier of `wanted` is in `set`.
constexpr bool HasModifiers(Modifiers set, Modifiers wanted) { return (set & wanted) == wanted; }

// One key press: a named key or a character, with the modifiers held.
//
// Characters are Unicode code points, whatever the code page: a typed 'é' is
// U+00E9, a typed '€' U+20AC. A control byte from a terminal is Ctrl and the
// character that types it (byte 24 is Ctrl+x, {U'x', kCtrl}), letters in
// lower case; NUL is Ctrl+Space. The bytes that have keys of their own are
// those keys: 8 and 127 Backspace and Ctrl+Backspace, 9 Tab, 13 Enter, 27
// Esc. Alt+letter keeps the letter's case as typed (Alt+Shift+q is Alt+Q).
struct Key {
  KeyCode code = KeyCode::kUnknown;
  // kCharacter: the code point. kUnknown: the PC scan code the key came
  // with as a KeyString (KeyOf), 0 when it came from no PC code. Otherwise 0.
  char32_t character = 0;
  Modifiers mods = Modifiers::kNone;

  // The character `c` typed with `mods`.
  static constexpr Key Char(char32_t c, Modifiers mods = Modifiers::kNone) {
    return {KeyCode::kCharacter, c, mods};
  }
  // Ctrl and the character: Ctrl('X') is Ctrl+x, as a terminal reports it.
  static constexpr Key Ctrl(char32_t c) {
    return Char(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c, Modifiers::kCtrl);
  }
  static constexpr Key Alt(char32_t c) { return Char(c, Modifiers::kAlt); }
  // A named key (not kCharacter, not kUnknown) with `mods`.
  static constexpr Key Named(KeyCode code, Modifiers mods = Modifiers::kNone) {
    return {code, 0, mods};
  }
  // A key without a name; `scan_code` is the PC code it came with, if any.
  static constexpr Key Unknown(uint8_t scan_code = 0) {
    return {KeyCode::kUnknown, scan_code, Modifiers::kNone};
  }

  constexpr bool IsCharacter() const { return code == KeyCode::kCharacter; }
  // True for the named key `named` without modifiers.
  constexpr bool Is(KeyCode named) const { return code == named && mods == Modifiers::kNone; }

  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// How messages and tests name a key: "Enter", "Shift+Up", "Ctrl+X", "Alt+F4",
// "a", "é", "Space", "U+0085" for a character that does not show, "Unknown"
// (with its scan code, "Unknown (scan code 5)", when it came with one).
std::string KeyName(const Key& key);
// Lets GoogleTest print a Key by its name.
void PrintTo(const Key& key, std::ostream* os);

// The legacy KeyString of a key, byte for byte what a PC keyboard gives:
// a character as its code page 437 byte ("" for a character the code page
// lacks: at the legacy edge such a key is dropped); Ctrl+letter as its
// control byte; Backspace 8, Ctrl+Backspace 127, Tab 9, Enter 13, Esc 27;
// every other key as a zero byte and its PC scan code (the table in
// keys.cpp: Ctrl+Space 3, Alt+Esc 1, Shift+Tab 15, Alt+letters by the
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

// The keys that can end the editing of a field. The numbers are the exit
// codes FormattedInput reports; kNone (0) means the field is still open.
enum class ExitKey : int16_t {
  kNone = 0,
  kUp = 1,
  kPgUp = 2,
  kDown = 3,
  kPgDn = 4,
  kEnter = 5,
  kTab = 6,
};

// The exit key a key is (Enter, Tab, Up, PgUp, Down, PgDn without modifiers),
// or kNone for every other key.
constexpr ExitKey ExitKeyOf(const Key& key) {
  if (key.mods != Modifiers::kNone) return ExitKey::kNone;
  switch (key.code) {
    case KeyCode::kUp: return ExitKey::kUp;
    case KeyCode::kPgUp: return ExitKey::kPgUp;
    case KeyCode::kDown: return ExitKey::kDown;
    case KeyCode::kPgDn: return ExitKey::kPgDn;
    case KeyCode::kEnter: return ExitKey::kEnter;
    case KeyCode::kTab: return ExitKey::kTab;
    default: return ExitKey::kNone;
  }
}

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

// A set of exit keys: the ones a field lets the user leave it with.
class ExitKeys {
 public:
  constexpr ExitKeys() = default;
  constexpr ExitKeys(std::initializer_list<ExitKey> keys) {
    for (ExitKey k : keys) Add(k);
  }
  // All six exit keys.
  static constexpr ExitKeys All() {
    return {ExitKey::kUp,   ExitKey::kPgUp,  ExitKey::kDown,
            ExitKey::kPgDn, ExitKey::kEnter, ExitKey::kTab};
  }

  // Adds a key; kNone is never a member.
  constexpr ExitKeys& Add(ExitKey k) {
    bits_ = static_cast<uint8_t>(bits_ | Bit(k));
    return *this;
  }
  constexpr bool Contains(ExitKey k) const { return (bits_ & Bit(k)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }

  friend constexpr bool operator==(ExitKeys, ExitKeys) = default;

 private:
  static constexpr unsigned Bit(ExitKey k) {
    const auto n = static_cast<int>(k);
    return n >= 1 && n <= 6 ? 1u << n : 0u;
  }
  uint8_t bits_ = 0;
};

}  // namespace fmtinput

#pragma GCC visibility pop
