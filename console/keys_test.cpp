// The Key value: the exit keys, the control-byte map, and names that read
// well.
#include "fmtinput/console/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace fmtinput {
namespace {

constexpr Key Named(KeyCode code, Modifiers mods = Modifiers::kNone) {
  return Key::Named(code, mods);
}
constexpr Modifiers kShift = Modifiers::kShift, kCtrl = Modifiers::kCtrl, kAlt = Modifiers::kAlt;

// The last four checks are the near misses: Shift stops Tab and Up from being exits, Left is not
// an exit key at all, and Ctrl+M stays distinct from Enter although terminals send the same byte
// for both.
TEST(Key, ExitKeysAreTheSixKeysWithoutModifiers) {
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kEnter)), ExitKey::kEnter);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kTab)), ExitKey::kTab);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kUp)), ExitKey::kUp);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kPgUp)), ExitKey::kPgUp);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kDown)), ExitKey::kDown);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kPgDn)), ExitKey::kPgDn);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kTab, kShift)), ExitKey::kNone);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kUp, kShift)), ExitKey::kNone);
  EXPECT_EQ(ExitKeyOf(Key::Ctrl('m')), ExitKey::kNone);
  EXPECT_EQ(ExitKeyOf(Named(KeyCode::kLeft)), ExitKey::kNone);
}

// A letter is capitalised only under a modifier, so Ctrl('x') gives Ctrl+X while Char('x') stays
// x. The accented letter and the euro sign are expected as their UTF-8 bytes, and U+0085, which
// has no printable form, as its code point.
TEST(KeyName, NamesReadAsOnTheKeyboard) {
  const struct {
    Key key;
    const char* name = nullptr;
  } kCases[] = {
      {Named(KeyCode::kEnter), "Enter"},
      {Named(KeyCode::kUp, kShift), "Shift+Up"},
      {Named(KeyCode::kF4, kAlt), "Alt+F4"},
      {Named(KeyCode::kDel, kCtrl | kAlt), "Ctrl+Alt+Del"},
      {Named(KeyCode::kHome, Modifiers::kMeta), "Meta+Home"},
      {Key::Ctrl('x'), "Ctrl+X"},
      {Key::Alt('Q'), "Alt+Q"},
      {Key::Char('x'), "x"},
      {Key::Char('X'), "X"},
      {Key::Char(' '), "Space"},
      {Key::Char(U'\u00E9'), "\xc3\xa9"},
      {Key::Char(U'\u20AC'), "\xe2\x82\xac"},
      {Key::Char(U'\u0085'), "U+0085"},
      {Key::Unknown(), "Unknown"},
      {Key::Unknown(5), "Unknown (code 5)"},
  };
  // KeyName returns a std::string, so this compares contents, not pointers.
  for (const auto& c : kCases) {
    EXPECT_EQ(KeyName(c.key), c.name);
  }
}

}  // namespace
}  // namespace fmtinput
