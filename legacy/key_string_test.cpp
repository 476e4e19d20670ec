// The Key's legacy form: every key the PC has a code for keeps that code,
// and every KeyString comes back from its Key.
#include "fmtinput/legacy/key_string.h"

#include <gtest/gtest.h>

#include <string>

namespace fmtinput {
namespace {

// Leaving mods out means no modifier, which NamedScanCode answers from the plain column and
// ControlCode answers with a single byte for Enter, Tab, Esc and Backspace.
constexpr Key Named(KeyCode code, Modifiers mods = Modifiers::kNone) {
  return Key::Named(code, mods);
}
// Rows join two of these with | to get a combination that matches no single case in
// NamedScanCode's switch, so it falls to the default and gives code 0.
constexpr Modifiers kShift = Modifiers::kShift, kCtrl = Modifiers::kCtrl, kAlt = Modifiers::kAlt;

// The PC's code table, written out once more here: this is the test that
// holds KeyStringOf to the codes programs written for the PC expect.
TEST(KeyStringOf, KeysTakeThePcCodes) {
  // Two results look alike but differ: ExtendedKey(0) is a key that was consumed but has no code,
  // while "" is a character the code page cannot hold, which the legacy console's read loops skip.
  // A new row must pick the right one.
  const struct {
    Key key;
    // A std::string keeps its length, so the zero byte that starts an extended key is compared
    // like the rest; a plain C string would end there.
    std::string key_string;
  } kCases[] = {
      {Named(KeyCode::kHome), ExtendedKey(71)},
      {Named(KeyCode::kUp), ExtendedKey(72)},
      {Named(KeyCode::kPgUp), ExtendedKey(73)},
      {Named(KeyCode::kLeft), ExtendedKey(75)},
      {Named(KeyCode::kBegin), ExtendedKey(76)},
      {Named(KeyCode::kRight), ExtendedKey(77)},
      {Named(KeyCode::kEnd), ExtendedKey(79)},
      {Named(KeyCode::kDown), ExtendedKey(80)},
      {Named(KeyCode::kPgDn), ExtendedKey(81)},
      {Named(KeyCode::kIns), ExtendedKey(82)},
      {Named(KeyCode::kDel), ExtendedKey(83)},
      {Named(KeyCode::kF1), ExtendedKey(59)},
      {Named(KeyCode::kF10), ExtendedKey(68)},
      {Named(KeyCode::kF11), ExtendedKey(static_cast<char>(133))},
      {Named(KeyCode::kF12), ExtendedKey(static_cast<char>(134))},
      {Named(KeyCode::kEnter), "\r"},
      {Named(KeyCode::kTab), "\t"},
      {Named(KeyCode::kEsc), "\x1b"},
      {Named(KeyCode::kBackspace), "\b"},
      {Named(KeyCode::kBackspace, kCtrl), "\x7f"},
      {Named(KeyCode::kTab, kShift), ExtendedKey(15)},
      {Named(KeyCode::kTab, kAlt), ExtendedKey(static_cast<char>(165))},
      {Named(KeyCode::kEnter, kAlt), ExtendedKey(28)},
      {Named(KeyCode::kBackspace, kAlt), ExtendedKey(14)},
      {Named(KeyCode::kEsc, kAlt), ExtendedKey(1)},
      {Named(KeyCode::kUp, kCtrl), ExtendedKey(static_cast<char>(141))},
      {Named(KeyCode::kDown, kCtrl), ExtendedKey(static_cast<char>(145))},
      {Named(KeyCode::kLeft, kCtrl), ExtendedKey(115)},
      {Named(KeyCode::kRight, kCtrl), ExtendedKey(116)},
      {Named(KeyCode::kEnd, kCtrl), ExtendedKey(117)},
      {Named(KeyCode::kPgDn, kCtrl), ExtendedKey(118)},
      {Named(KeyCode::kHome, kCtrl), ExtendedKey(119)},
      {Named(KeyCode::kPgUp, kCtrl), ExtendedKey(static_cast<char>(132))},
      {Named(KeyCode::kBegin, kCtrl), ExtendedKey(static_cast<char>(143))},
      {Named(KeyCode::kIns, kCtrl), ExtendedKey(static_cast<char>(146))},
      {Named(KeyCode::kDel, kCtrl), ExtendedKey(static_cast<char>(147))},
      {Named(KeyCode::kHome, kAlt), ExtendedKey(static_cast<char>(151))},
      {Named(KeyCode::kUp, kAlt), ExtendedKey(static_cast<char>(152))},
      {Named(KeyCode::kPgUp, kAlt), ExtendedKey(static_cast<char>(153))},
      {Named(KeyCode::kLeft, kAlt), ExtendedKey(static_cast<char>(155))},
      {Named(KeyCode::kRight, kAlt), ExtendedKey(static_cast<char>(157))},
      {Named(KeyCode::kEnd, kAlt), ExtendedKey(static_cast<char>(159))},
      {Named(KeyCode::kDown, kAlt), ExtendedKey(static_cast<char>(160))},
      {Named(KeyCode::kPgDn, kAlt), ExtendedKey(static_cast<char>(161))},
      {Named(KeyCode::kIns, kAlt), ExtendedKey(static_cast<char>(162))},
      {Named(KeyCode::kDel, kAlt), ExtendedKey(static_cast<char>(163))},
      {Named(KeyCode::kF1, kShift), ExtendedKey(84)},
      {Named(KeyCode::kF10, kShift), ExtendedKey(93)},
      {Named(KeyCode::kF1, kCtrl), ExtendedKey(94)},
      {Named(KeyCode::kF10, kCtrl), ExtendedKey(103)},
      {Named(KeyCode::kF1, kAlt), ExtendedKey(104)},
      {Named(KeyCode::kF10, kAlt), ExtendedKey(113)},
      {Named(KeyCode::kF11, kShift), ExtendedKey(static_cast<char>(135))},
      {Named(KeyCode::kF12, kShift), ExtendedKey(static_cast<char>(136))},
      {Named(KeyCode::kF11, kCtrl), ExtendedKey(static_cast<char>(137))},
      {Named(KeyCode::kF12, kCtrl), ExtendedKey(static_cast<char>(138))},
      {Named(KeyCode::kF11, kAlt), ExtendedKey(static_cast<char>(139))},
      {Named(KeyCode::kF12, kAlt), ExtendedKey(static_cast<char>(140))},
      {Key::Alt('q'), ExtendedKey(16)},
      {Key::Alt('p'), ExtendedKey(25)},
      {Key::Alt('a'), ExtendedKey(30)},
      {Key::Alt('l'), ExtendedKey(38)},
      {Key::Alt('z'), ExtendedKey(44)},
      {Key::Alt('m'), ExtendedKey(50)},
      {Key::Alt('X'), ExtendedKey(45)},  // Alt+Shift: the same code
      {Key::Alt('1'), ExtendedKey(120)},
      {Key::Alt('0'), ExtendedKey(static_cast<char>(129))},
      {Key::Alt('!'), ExtendedKey(120)},
      {Key::Alt('-'), ExtendedKey(static_cast<char>(130))},
      {Key::Alt('+'), ExtendedKey(static_cast<char>(131))},
      {Key::Alt('['), ExtendedKey(26)},
      {Key::Alt('}'), ExtendedKey(27)},
      {Key::Alt(';'), ExtendedKey(39)},
      {Key::Alt('"'), ExtendedKey(40)},
      {Key::Alt('~'), ExtendedKey(41)},
      {Key::Alt('\\'), ExtendedKey(43)},
      {Key::Alt(','), ExtendedKey(51)},
      {Key::Alt('>'), ExtendedKey(52)},
      {Key::Alt('/'), ExtendedKey(53)},
      {Key::Ctrl(' '), ExtendedKey(3)},
      {Key::Ctrl('a'), "\x01"},
      {Key::Ctrl('X'), "\x18"},
      {Key::Ctrl('z'), "\x1a"},
      {Key::Ctrl('\\'), "\x1c"},
      {Key::Ctrl('_'), "\x1f"},
      {Key::Char('a'), "a"},
      {Key::Char(' '), " "},
      {Key::Char(U'\u00E9'), "\x82"},
      {Key::Char(U'\u00A0'), "\xff"},
      {Key::Char(U'\u2502'), "\xb3"},
      // What the PC has no code for: consumed, acted on by nobody.
      {Named(KeyCode::kUp, kShift), ExtendedKey(0)},
      {Named(KeyCode::kDel, kShift), ExtendedKey(0)},
      {Named(KeyCode::kUp, kCtrl | kShift), ExtendedKey(0)},
      {Named(KeyCode::kUp, Modifiers::kMeta), ExtendedKey(0)},
      {Named(KeyCode::kBegin, kAlt), ExtendedKey(0)},
      {Named(KeyCode::kTab, kCtrl), ExtendedKey(0)},
      {Named(KeyCode::kEnter, kShift), ExtendedKey(0)},
      {Key::Alt(' '), ExtendedKey(0)},
      {Key::Alt(U'\u00E9'), ExtendedKey(0)},
      {Key::Char('a', kCtrl | kAlt), ExtendedKey(0)},
      {Key::Ctrl('3'), ExtendedKey(0)},
      {Key::Unknown(), ExtendedKey(0)},
      // A character the code page lacks has no KeyString: dropped there.
      {Key::Char(U'\u20AC'), ""},
      {Key::Char(U'\u0141'), ""},
      {Key::Char(U'\U0001F600'), ""},
      {Key::Char(U'\u263A'), ""},  // the glyph of 0x01 is no Ctrl+A
  };
  for (const auto& c : kCases) {
    // The rows share one expectation, so a failure needs the key's name to tell which row it came
    // from.
    SCOPED_TRACE(KeyName(c.key));
    // Worked through the tables: Alt+X is lowered to x, found at index 1 of the row starting at
    // 44, and gives 45. Alt+0 is at index 9 of the digits, so 120 + 9 = 129.
    EXPECT_EQ(KeyStringOf(c.key), c.key_string);
  }
}

// Every KeyString a program can be handed comes back unchanged from its
// Key: the legacy calls built on Keys hand out what they handed out before.
TEST(KeyOf, EveryKeyStringComesBack) {
  // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
  // never end. Each value is tried twice, as a lone byte and as a scan code.
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    // The count constructor makes byte 0 a string of one zero character, not an empty string,
    // which KeyOf would take for an unknown key.
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(KeyStringOf(KeyOf(one)), one);
    const std::string extended = ExtendedKey(static_cast<char>(byte));
    // A code that belongs to no key, such as 5, survives because Key::Unknown carries it and
    // KeyStringOf writes it out again. The trip starts from the string because keys may share one:
    // Alt+1 and Alt+! both give 120, and KeyOf answers Alt+1.
    EXPECT_EQ(KeyStringOf(KeyOf(extended)), extended);
  }
}

// The round trip above would also hold for extended keys if KeyOf called every one of them
// unknown, so the keys themselves are pinned here.
TEST(KeyOf, KeyStringsAreTheKeysTheyStandFor) {
  // Where several keys share a string, the row names the one KeyOf picks: the first character of a
  // symbol entry (131 is Alt+=, not Alt++) and the lower-case letter for Ctrl (0x18 is 'a' + 24 -
  // 1, x). The last row starts like the Up key but has three bytes, so its length alone makes it
  // unknown; it needs the explicit count, or the literal would end at its first zero byte.
  const struct {
    std::string key_string;
    Key key;
  } kCases[] = {
      {"\r", Named(KeyCode::kEnter)},
      {"\t", Named(KeyCode::kTab)},
      {"\x1b", Named(KeyCode::kEsc)},
      {"\b", Named(KeyCode::kBackspace)},
      {"\x7f", Named(KeyCode::kBackspace, kCtrl)},
      {"\x18", Key::Ctrl('x')},
      {"\n", Key::Ctrl('j')},
      {"\x1d", Key::Ctrl(']')},
      {"x", Key::Char('x')},
      {"\x82", Key::Char(U'\u00E9')},
      {"\xff", Key::Char(U'\u00A0')},
      {ExtendedKey(scan::kLeft), Named(KeyCode::kLeft)},
      {ExtendedKey(3), Key::Ctrl(' ')},
      {ExtendedKey(15), Named(KeyCode::kTab, kShift)},
      {ExtendedKey(45), Key::Alt('x')},
      {ExtendedKey(static_cast<char>(131)), Key::Alt('=')},
      {ExtendedKey(static_cast<char>(141)), Named(KeyCode::kUp, kCtrl)},
      {ExtendedKey(5), Key::Unknown(5)},
      {ExtendedKey(0), Key::Unknown()},
      {"", Key::Unknown()},
      {"ab", Key::Unknown()},
      {std::string("\0\x48x", 3), Key::Unknown()},
  };
  for (const auto& c : kCases) {
    // PrintToString escapes control and zero bytes, so the trace stays readable for strings that
    // are mostly unprintable.
    SCOPED_TRACE(testing::PrintToString(c.key_string));
    EXPECT_EQ(KeyOf(c.key_string), c.key);
  }
}

}  // namespace
}  // namespace fmtinput
