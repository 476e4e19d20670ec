// The key vocabulary: how a key reaches a program (a KeyString), the codes of
// the keys the editor and its callers act on, and the keys that can end the
// editing of a field.
//
// A KeyString is one character for an ordinary key (the character typed, or
// a control code), or two for an extended key: a zero byte and the key's PC
// scan code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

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

  // Adds or removes a key; kNone is never a member.
  constexpr ExitKeys& Add(ExitKey k) {
    bits_ = static_cast<uint8_t>(bits_ | Bit(k));
    return *this;
  }
  constexpr ExitKeys& Remove(ExitKey k) {
    bits_ = static_cast<uint8_t>(bits_ & ~Bit(k));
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
