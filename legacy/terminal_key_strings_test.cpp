// The keys and pastes a terminal sends, as the legacy calls hand them out.
// The terminal backend's key decoder reads a terminal's bytes into Keys and
// pastes into UTF-8 (its tests, terminal/key_decoder*_test.cpp, check that
// half); here is the other half: each of those keys as its KeyString, a
// character code page 437 lacks as none (the legacy reader drops it), and
// each of those pastes as code page 437 text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fmtinput/console/keys.h"
#include "fmtinput/legacy/cp437.h"
#include "fmtinput/legacy/key_string.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {
namespace {

constexpr Modifiers kShift = Modifiers::kShift, kAlt = Modifiers::kAlt, kCtrl = Modifiers::kCtrl,
                    kMeta = Modifiers::kMeta;
constexpr Key Named(KeyCode code, Modifiers mods = Modifiers::kNone) {
  return Key::Named(code, mods);
}
std::string Ext(int scan_code) { return ExtendedKey(static_cast<char>(scan_code)); }

// Every key the decoder's tables expect, with the KeyString a PC program
// was handed for it.
TEST(TerminalKeyStrings, EveryDecodedKeyTakesItsPcCode) {
  const struct {
    Key key;
    std::string key_string;
  } kCases[] = {
      // Editing and function keys.
      {Named(KeyCode::kHome), Ext(71)},
      {Named(KeyCode::kUp), Ext(72)},
      {Named(KeyCode::kPgUp), Ext(73)},
      {Named(KeyCode::kLeft), Ext(75)},
      {Named(KeyCode::kBegin), Ext(76)},
      {Named(KeyCode::kRight), Ext(77)},
      {Named(KeyCode::kEnd), Ext(79)},
      {Named(KeyCode::kDown), Ext(80)},
      {Named(KeyCode::kPgDn), Ext(81)},
      {Named(KeyCode::kIns), Ext(82)},
      {Named(KeyCode::kDel), Ext(83)},
      {Named(KeyCode::kTab, kShift), Ext(15)},
      {Named(KeyCode::kF1), Ext(59)},
      {Named(KeyCode::kF2), Ext(60)},
      {Named(KeyCode::kF3), Ext(61)},
      {Named(KeyCode::kF4), Ext(62)},
      {Named(KeyCode::kF5), Ext(63)},
      {Named(KeyCode::kF6), Ext(64)},
      {Named(KeyCode::kF7), Ext(65)},
      {Named(KeyCode::kF8), Ext(66)},
      {Named(KeyCode::kF9), Ext(67)},
      {Named(KeyCode::kF10), Ext(68)},
      {Named(KeyCode::kF11), Ext(133)},
      {Named(KeyCode::kF12), Ext(134)},
      // With Ctrl, Alt or Shift.
      {Named(KeyCode::kUp, kCtrl), Ext(141)},
      {Named(KeyCode::kDown, kCtrl), Ext(145)},
      {Named(KeyCode::kRight, kCtrl), Ext(116)},
      {Named(KeyCode::kLeft, kCtrl), Ext(115)},
      {Named(KeyCode::kHome, kCtrl), Ext(119)},
      {Named(KeyCode::kEnd, kCtrl), Ext(117)},
      {Named(KeyCode::kPgUp, kCtrl), Ext(132)},
      {Named(KeyCode::kPgDn, kCtrl), Ext(118)},
      {Named(KeyCode::kIns, kCtrl), Ext(146)},
      {Named(KeyCode::kDel, kCtrl), Ext(147)},
      {Named(KeyCode::kBegin, kCtrl), Ext(143)},
      {Named(KeyCode::kUp, kAlt), Ext(152)},
      {Named(KeyCode::kDown, kAlt), Ext(160)},
      {Named(KeyCode::kRight, kAlt), Ext(157)},
      {Named(KeyCode::kLeft, kAlt), Ext(155)},
      {Named(KeyCode::kHome, kAlt), Ext(151)},
      {Named(KeyCode::kEnd, kAlt), Ext(159)},
      {Named(KeyCode::kPgUp, kAlt), Ext(153)},
      {Named(KeyCode::kPgDn, kAlt), Ext(161)},
      {Named(KeyCode::kIns, kAlt), Ext(162)},
      {Named(KeyCode::kDel, kAlt), Ext(163)},
      {Named(KeyCode::kF1, kShift), Ext(84)},
      {Named(KeyCode::kF4, kShift), Ext(87)},
      {Named(KeyCode::kF5, kShift), Ext(88)},
      {Named(KeyCode::kF11, kShift), Ext(135)},
      {Named(KeyCode::kF12, kShift), Ext(136)},
      {Named(KeyCode::kF1, kCtrl), Ext(94)},
      {Named(KeyCode::kF3, kCtrl), Ext(96)},
      {Named(KeyCode::kF10, kCtrl), Ext(103)},
      {Named(KeyCode::kF11, kCtrl), Ext(137)},
      {Named(KeyCode::kF12, kCtrl), Ext(138)},
      {Named(KeyCode::kF1, kAlt), Ext(104)},
      {Named(KeyCode::kF10, kAlt), Ext(113)},
      {Named(KeyCode::kF11, kAlt), Ext(139)},
      {Named(KeyCode::kF12, kAlt), Ext(140)},
      // Alt and a byte's key.
      {Key::Alt('q'), Ext(16)},
      {Key::Alt('Q'), Ext(16)},
      {Key::Alt('p'), Ext(25)},
      {Key::Alt('a'), Ext(30)},
      {Key::Alt('l'), Ext(38)},
      {Key::Alt('x'), Ext(45)},
      {Key::Alt('X'), Ext(45)},
      {Key::Alt('z'), Ext(44)},
      {Key::Alt('m'), Ext(50)},
      {Key::Alt('1'), Ext(120)},
      {Key::Alt('9'), Ext(128)},
      {Key::Alt('0'), Ext(129)},
      {Key::Alt('!'), Ext(120)},
      {Key::Alt('-'), Ext(130)},
      {Key::Alt('='), Ext(131)},
      {Key::Alt(';'), Ext(39)},
      {Key::Alt('\''), Ext(40)},
      {Key::Alt('`'), Ext(41)},
      {Key::Alt('~'), Ext(41)},
      {Key::Alt('\\'), Ext(43)},
      {Key::Alt(','), Ext(51)},
      {Key::Alt('.'), Ext(52)},
      {Key::Alt('/'), Ext(53)},
      {Key::Alt('{'), Ext(26)},
      {Named(KeyCode::kEnter, kAlt), Ext(28)},
      {Named(KeyCode::kTab, kAlt), Ext(165)},
      {Named(KeyCode::kBackspace, kAlt), Ext(14)},
      {Named(KeyCode::kEsc, kAlt), Ext(1)},
      // Single bytes.
      {Named(KeyCode::kBackspace), "\b"},
      {Named(KeyCode::kBackspace, kCtrl), "\x7f"},
      {Named(KeyCode::kEnter), "\r"},
      {Named(KeyCode::kTab), "\t"},
      {Named(KeyCode::kEsc), "\x1b"},
      {Key::Ctrl('j'), "\n"},
      {Key::Ctrl('a'), "\x01"},
      {Key::Ctrl('x'), "\x18"},
      {Key::Ctrl('z'), "\x1a"},
      {Key::Ctrl('\\'), "\x1c"},
      {Key::Ctrl(']'), "\x1d"},
      {Key::Ctrl('_'), "\x1f"},
      {Key::Ctrl(' '), Ext(3)},  // NUL: the PC's Ctrl+2, never a lone zero byte
      // What the PC has no code for: an extended key nobody acts on, never
      // the plain key.
      {Named(KeyCode::kUp, kShift), Ext(0)},
      {Named(KeyCode::kLeft, kShift), Ext(0)},
      {Named(KeyCode::kHome, kShift), Ext(0)},
      {Named(KeyCode::kEnd, kShift), Ext(0)},
      {Named(KeyCode::kDel, kShift), Ext(0)},
      {Named(KeyCode::kUp, kCtrl | kShift), Ext(0)},
      {Named(KeyCode::kRight, kCtrl | kAlt), Ext(0)},
      {Named(KeyCode::kUp, kCtrl | kAlt), Ext(0)},
      {Named(KeyCode::kUp, kShift | kAlt), Ext(0)},
      {Named(KeyCode::kUp, kMeta), Ext(0)},
      {Named(KeyCode::kUp, kShift | kAlt | kCtrl | kMeta), Ext(0)},
      {Named(KeyCode::kPgDn, kCtrl | kShift), Ext(0)},
      {Named(KeyCode::kIns, kCtrl | kShift), Ext(0)},
      {Named(KeyCode::kF1, kCtrl | kShift), Ext(0)},
      {Named(KeyCode::kTab, kShift | kCtrl), Ext(0)},
      {Named(KeyCode::kTab, kShift | kAlt), Ext(0)},
      {Named(KeyCode::kBackspace, kAlt | kCtrl), Ext(0)},
      {Named(KeyCode::kF3, kCtrl | kAlt), Ext(0)},
      {Key::Alt(' '), Ext(0)},
      {Key::Char('a', kAlt | kCtrl), Ext(0)},
      {Key::Alt(U'\u00E9'), Ext(0)},
      {Key::Alt(U'\u20AC'), Ext(0)},
      {Key::Unknown(), Ext(0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(KeyName(c.key));
    EXPECT_EQ(KeyStringOf(c.key), c.key_string);
  }
}

// A typed character is its code page 437 byte, or nothing where the code
// page lacks it: the legacy reader then drops the key. The glyphs the code
// page shows for control codes give no byte, so that a typed smiley is no
// Ctrl+A, an arrow no Esc.
TEST(TerminalKeyStrings, TypedCharactersAreTheirCodePageBytes) {
  const struct {
    const char* name;
    char32_t character;
    std::string key_string;  // "": none, the key is dropped
    // clang-format off
  } kCases[] = {
      {"e acute", U'\u00E9', "\x82"},        {"u umlaut", U'\u00FC', "\x81"},
      {"n tilde", U'\u00F1', "\xa4"},        {"pound", U'\u00A3', "\x9c"},
      {"one half", U'\u00BD', "\xab"},       {"no-break space", U'\u00A0', "\xff"},
      {"box vertical", U'\u2502', "\xb3"},   {"full block", U'\u2588', "\xdb"},
      {"identical to", U'\u2261', "\xf0"},   {"peseta", U'\u20A7', "\x9e"},
      {"euro: not in the code page", U'\u20AC', ""},
      {"a ogonek: not in the code page", U'\u0105', ""},
      {"L stroke: not in the code page", U'\u0141', ""},
      {"CJK: not in the code page", U'\u540D', ""},
      {"emoji: not in the code page", U'\U0001F600', ""},
      {"the highest code point", U'\U0010FFFF', ""},
      {"smiley glyph is not Ctrl+A", U'\u263A', ""},
      {"left arrow glyph is not Esc", U'\u2190', ""},
      {"inverse bullet glyph is not Backspace", U'\u25D8', ""},
      {"C1 control", U'\u009B', ""},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyStringOf(Key::Char(c.character)), c.key_string);
  }
  for (char32_t c = U' '; c <= U'~'; ++c) {
    SCOPED_TRACE(testing::Message() << "ASCII " << uint32_t{c});
    EXPECT_EQ(KeyStringOf(Key::Char(c)), std::string(1, static_cast<char>(c)));
  }
}

// Every glyph of the upper half, typed, gives back its byte: the keyboard
// and the screen agree on the table.
TEST(TerminalKeyStrings, EveryUpperHalfGlyphTypesItsByte) {
  for (int byte = 0x80; byte <= 0xFE; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    EXPECT_EQ(KeyStringOf(Key::Char(Cp437ToUnicode(static_cast<uint8_t>(byte)))),
              std::string(1, static_cast<char>(byte)));
  }
}

// A KeyString is one byte other than zero, or a zero byte and a scan code.
bool IsValidKeyString(const std::string& key) {
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0';
}

// Whatever key comes, with whatever modifiers, the legacy reader is handed a
// well-formed KeyString, or none for a plain character the code page lacks.
// (U+0000 alone is a lone zero byte, the inverse of KeyOf's; no terminal key
// is that character: NUL comes as Ctrl+Space.)
TEST(TerminalKeyStrings, EveryKeyIsAValidKeyStringOrNone) {
  for (unsigned mods = 0; mods < 16; ++mods) {
    const auto with = static_cast<Modifiers>(mods);
    SCOPED_TRACE(testing::Message() << "modifiers " << mods);
    for (auto code = static_cast<unsigned>(KeyCode::kEnter);
         code <= static_cast<unsigned>(KeyCode::kF12); ++code) {
      const Key key = Key::Named(static_cast<KeyCode>(code), with);
      ASSERT_TRUE(IsValidKeyString(KeyStringOf(key))) << KeyName(key);
    }
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x3000 ? 1 : 0x101)) {
      const Key key = Key::Char(c, with);
      const std::string key_string = KeyStringOf(key);
      if (key_string.empty() && with == Modifiers::kNone && !UnicodeToCp437(c)) continue;
      ASSERT_TRUE(IsValidKeyString(key_string)) << KeyName(key);
    }
  }
  EXPECT_EQ(KeyStringOf(Key::Unknown()), Ext(0));
}

// A paste as a code page 437 caller takes it: what the code page has, and
// whether anything was left out (by the code page, or before, by the
// decoder).
TEST(TerminalKeyStrings, PastesAreTheirCodePageText) {
  const struct {
    const char* name;
    std::string utf8;
    bool dropped_before;
    std::string cp437;
    bool dropped;
  } kCases[] = {
      {"what the code page lacks is dropped", "\xc3\xa9\xe2\x82\xac\xc3\xbc", false, "\x82\x81",
       true},
      {"accents, euro, L stroke", "Jos\xc3\xa9 \xe2\x82\xac \xc5\x81", false, "Jos\x82  ", true},
      {"four bytes", "\xf0\x9f\x98\x80!", false, "!", true},
      {"an upper-half glyph", "\xe2\x96\x91", false, "\xb0", false},
      {"control bytes and ESCs as they are",
       "a\rb\tc\n\x1b\x1b"
       "d\x1b[Ae\x1b",
       false,
       "a\rb\tc\n\x1b\x1b"
       "d\x1b[Ae\x1b",
       false},
      {"Backspace bytes", "\b\x7f", false, "\b\x7f", false},
      {"dropped by the decoder already", "abc", true, "abc", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bool dropped = c.dropped_before;
    EXPECT_EQ(Utf8ToCp437Lossy(c.utf8, dropped), c.cp437);
    EXPECT_EQ(dropped, c.dropped);
  }
}

}  // namespace
}  // namespace fmtinput
