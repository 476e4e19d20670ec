// The key vocabulary: the Key value that every layer passes (a named key or
// a character, with modifiers), the filter a reader of keys may pass, and
// the keys that can end the editing of a field. The legacy adapter's
// KeyString form is fmtinput/legacy/key_string.h; nothing here knows it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// What a key is when it is not a character.
enum class KeyCode : uint8_t {
  kUnknown,    // a key this vocabulary has no name for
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
// Characters are Unicode code points: a typed 'é' is
// U+00E9, a typed '€' U+20AC. A control byte from a terminal is Ctrl and the
// character that types it (byte 24 is Ctrl+x, {U'x', kCtrl}), letters in
// lower case; NUL is Ctrl+Space. The bytes that have keys of their own are
// those keys: 8 and 127 Backspace and Ctrl+Backspace, 9 Tab, 13 Enter, 27
// Esc. Alt+letter keeps the letter's case as typed (Alt+Shift+q is Alt+Q).
struct Key {
  KeyCode code = KeyCode::kUnknown;
  // kCharacter: the code point. kUnknown: the code the key's source gave
  // it, kept for that source (the legacy adapter keeps its KeyString's
  // code here, so that the KeyString comes back), 0 for none. Otherwise 0.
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
  // A key without a name; `source_code` is the code its source gave it,
  // if any.
  static constexpr Key Unknown(char32_t source_code = 0) {
    return {KeyCode::kUnknown, source_code, Modifiers::kNone};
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
// (with its source's code, "Unknown (code 5)", when it came with one).
std::string KeyName(const Key& key);

// Which keys a reader takes: a reader whose field cannot hold every
// character (a narrower character set than Unicode) passes one to the
// console's reads, which then count only its keys as key presses and ring
// for a paste that holds characters it does not take.
class KeyFilter {
 public:
  virtual ~KeyFilter() = default;
  // True for a key the reader takes.
  virtual bool Takes(const Key& key) const = 0;
};

// The keys that can end the editing of a field; kNone means the field is
// still open.
enum class ExitKey : uint8_t {
  kNone,
  kUp,
  kPgUp,
  kDown,
  kPgDn,
  kEnter,
  kTab,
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
    return k == ExitKey::kNone ? 0u : 1u << static_cast<unsigned>(k);
  }
  uint8_t bits_ = 0;
};

}  // namespace fmtinput

#pragma GCC visibility pop
