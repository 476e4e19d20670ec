// The keys of the core's tests, as the core's own Keys: the named keys that
// fields and forms use, and the keys that type a text.
#pragma once

#include <string_view>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput::test_key {

inline constexpr Key kEnter = Key::Named(KeyCode::kEnter);
inline constexpr Key kTab = Key::Named(KeyCode::kTab);
inline constexpr Key kEsc = Key::Named(KeyCode::kEsc);
inline constexpr Key kBackspace = Key::Named(KeyCode::kBackspace);
inline constexpr Key kLeft = Key::Named(KeyCode::kLeft);
inline constexpr Key kRight = Key::Named(KeyCode::kRight);
inline constexpr Key kHome = Key::Named(KeyCode::kHome);
inline constexpr Key kEnd = Key::Named(KeyCode::kEnd);
inline constexpr Key kIns = Key::Named(KeyCode::kIns);
inline constexpr Key kDel = Key::Named(KeyCode::kDel);
inline constexpr Key kUp = Key::Named(KeyCode::kUp);
inline constexpr Key kDown = Key::Named(KeyCode::kDown);
inline constexpr Key kPgUp = Key::Named(KeyCode::kPgUp);
inline constexpr Key kPgDn = Key::Named(KeyCode::kPgDn);
inline constexpr Key kBegin = Key::Named(KeyCode::kBegin);
inline constexpr Key kF1 = Key::Named(KeyCode::kF1);
inline constexpr Key kF2 = Key::Named(KeyCode::kF2);
inline constexpr Key kF3 = Key::Named(KeyCode::kF3);
inline constexpr Key kF4 = Key::Named(KeyCode::kF4);
inline constexpr Key kF5 = Key::Named(KeyCode::kF5);
inline constexpr Key kF6 = Key::Named(KeyCode::kF6);
inline constexpr Key kF7 = Key::Named(KeyCode::kF7);
inline constexpr Key kF8 = Key::Named(KeyCode::kF8);
inline constexpr Key kF9 = Key::Named(KeyCode::kF9);
inline constexpr Key kF10 = Key::Named(KeyCode::kF10);
inline constexpr Key kF11 = Key::Named(KeyCode::kF11);
inline constexpr Key kF12 = Key::Named(KeyCode::kF12);
inline constexpr Key kCtrlX = Key::Ctrl(U'x');
inline constexpr Key kCtrlBackspace = Key::Named(KeyCode::kBackspace, Modifiers::kCtrl);

// `key` with `mods` held as well: With(kUp, Modifiers::kCtrl) is Ctrl+Up.
constexpr Key With(Key key, Modifiers mods) {
  key.mods = key.mods | mods;
  return key;
}

// The character key that types `c`.
constexpr Key Typed(char32_t c) { return Key::Char(c); }

// The character keys that type `text`, in order.
inline std::vector<Key> Typed(std::u32string_view text) {
  std::vector<Key> keys;
  keys.reserve(text.size());
  for (const char32_t c : text) keys.push_back(Key::Char(c));
  return keys;
}

// A step of a key script: a key, or a text typed as one key per character
// (UTF-8: "Ada", "José"), so that a script reads {"Ada", kEnter, "555"}.
struct KeyStep {
  KeyStep(Key key) : keys{key} {}  // NOLINT(google-explicit-constructor)
  KeyStep(const char* utf8)        // NOLINT(google-explicit-constructor)
      : keys(Typed(DecodeUtf8(utf8).value())) {}
  std::vector<Key> keys;
};

// The keys of a script, in order.
inline std::vector<Key> KeysOf(const std::vector<KeyStep>& script) {
  std::vector<Key> keys;
  for (const KeyStep& step : script) keys.insert(keys.end(), step.keys.begin(), step.keys.end());
  return keys;
}

}  // namespace fmtinput::test_key
