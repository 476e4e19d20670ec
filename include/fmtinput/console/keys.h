// The key vocabulary: the Key value that every layer passes (a named key or
// a character, with modifiers) and the keys that can end the editing of a
// field. The legacy adapter's KeyString form, with the PC's scan codes, is
// fmtinput/legacy/key_string.h; nothing here knows it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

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
  // with (from the legacy adapter's KeyOf), 0 when it came from no PC code.
  // Otherwise 0.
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

// The key a control byte (0-31) is as Ctrl and the character that types it,
// letters in lower case: 1 to 26 Ctrl+a to Ctrl+z, 27 to 31 Ctrl+[ \ ] ^ _,
// NUL Ctrl+Space. The bytes that have keys of their own (8 Backspace, 9 Tab,
// 13 Enter, 27 Esc) are named by the reader before it asks this.
constexpr Key ControlKey(uint8_t byte) {
  if (byte == 0) return Key::Ctrl(U' ');
  return Key::Ctrl(byte < 27 ? U'a' + byte - 1 : U'@' + byte);
}

// The control byte that Ctrl and `character` type, ControlKey's inverse:
// 1 to 26 for a-z and A-Z, 27 to 31 for [ \ ] ^ _; nullopt for every other
// character (Ctrl+Space, NUL's key, included: it is a key of its own).
constexpr std::optional<uint8_t> ControlByteOf(char32_t character) {
  if (character >= U'a' && character <= U'z') return static_cast<uint8_t>(character - U'a' + 1);
  if (character >= U'A' && character <= U'_') return static_cast<uint8_t>(character & 0x1Fu);
  return std::nullopt;
}

// How messages and tests name a key: "Enter", "Shift+Up", "Ctrl+X", "Alt+F4",
// "a", "é", "Space", "U+0085" for a character that does not show, "Unknown"
// (with its scan code, "Unknown (scan code 5)", when it came with one).
std::string KeyName(const Key& key);
// Lets GoogleTest print a Key by its name.
void PrintTo(const Key& key, std::ostream* os);

// True for a key of the code page 437 repertoire, the keys a legacy reader
// can be handed: every key but a character typed without modifiers that
// code page 437 lacks (such as '\u20AC').
bool IsCodePage437Key(const Key& key);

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
