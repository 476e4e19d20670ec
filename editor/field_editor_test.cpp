// The editing keys on one field: what each key does at each placeholder
// class, insert mode's re-packing, the cursor's rules, the widest field, the
// opening text and the result, and the opt-in behaviours beside the plain
// rules, all under the Unicode rules on texts of code points.
#include "fmtinput/editor/field_editor.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/unicode/unicode.h"
#include "testing/keys.h"

namespace fmtinput {
namespace {

using test_key::kBackspace;
using test_key::kCtrlBackspace;
using test_key::kDel;
using test_key::kEnd;
using test_key::kEnter;
using test_key::kEsc;
using test_key::KeyStep;
using test_key::kF1;
using test_key::kHome;
using test_key::kIns;
using test_key::kLeft;
using test_key::kRight;
using test_key::kTab;
using test_key::kUp;
using test_key::Typed;

const std::u32string kPhoneFormat = U"(999) 999-9999";
const std::u32string kPhoneField = U"(555) 012-3456";
// "77.24" aligned to the decimal format "999.99 ", as the set-up does it.
const std::u32string kAligned = U" 77240";
const std::u32string kVacant(1, kVacantCharacter);

// A text as UTF-8, for a trace.
std::string Utf8(std::u32string_view text) { return EncodeUtf8(text); }

// A field opened on a value as the editor's set-up opens it, with the bell
// counted.
struct Field {
  Field(std::u32string_view format, std::u32string_view value,
        CaseMode case_mode = CaseMode::kUpper)
      : editor(format, PrefillField(value, format), case_mode, [this] { ++bells; }) {}

  // Runs keys as the key cycle does.
  void Keys(const std::vector<KeyStep>& keys) {
    for (const Key& key : test_key::KeysOf(keys)) editor.HandleKey(key);
  }
  const std::u32string& text() const { return editor.field_text(); }

  int bells = 0;
  FieldEditor editor;
};

TEST(FieldEditor, WorkedExamplesOnThePhoneField) {
  // Every row starts from the field '(555) 012-3456' in overtype mode.
  struct Case {
    int start;
    std::vector<KeyStep> keys;
    std::u32string field;
    int cursor;
    std::u32string result;
    int bells;
  };
  const Case kCases[] = {
      {2, {kRight, kRight}, kPhoneField, 4, U"5550123456", 0},
      {4, {kRight}, kPhoneField, 7, U"5550123456", 0},  // over ')' and the space
      {7, {kLeft}, kPhoneField, 4, U"5550123456", 0},
      {2, {kLeft}, kPhoneField, 2, U"5550123456", 0},
      {2, {kEnd}, kPhoneField, 14, U"5550123456", 0},
      {8, {kEnd}, kPhoneField, 14, U"5550123456", 0},
      {14, {kEnd}, kPhoneField, 14, U"5550123456", 0},
      {14, {kRight}, kPhoneField, 14, U"5550123456", 0},
      {2, {kHome}, kPhoneField, 2, U"5550123456", 0},
      {9, {kHome}, kPhoneField, 2, U"5550123456", 0},
      {14, {kHome}, kPhoneField, 2, U"5550123456", 0},
      {3, {"1"}, U"(515) 012-3456", 4, U"5150123456", 0},
      {3, {"1", kEsc}, kPhoneField, 2, U"5550123456", 0},
      {2, {kIns, "1"}, U"(155) 501-2345", 3, U"1555012345", 0},
      {7, {kIns, "9"}, U"(555) 901-2345", 8, U"5559012345", 0},  // the last '6' is lost
      {14, {kIns, "9"}, kPhoneField, 14, U"5550123456", 1},
      {8, {kBackspace}, U"(555) 0 2-3456", 7, U"5550 23456", 0},
      {2, {kBackspace}, U"( 55) 012-3456", 2, U"550123456", 0},
      {2, {kCtrlBackspace}, kPhoneField, 2, U"5550123456", 0},  // refused at a digit position
      {7, {kDel}, U"(555) 123-456 ", 7, U"555123456", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", expected " + Utf8(c.field));
    Field f(kPhoneFormat, U"5550123456");
    ASSERT_EQ(f.text(), kPhoneField);
    f.editor.MoveCursorTo(c.start);
    f.Keys(c.keys);
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(f.editor.cursor_pos(), c.cursor);
    EXPECT_EQ(FieldResult(f.text(), kPhoneFormat), c.result);
    EXPECT_EQ(f.bells, c.bells);
  }
}

TEST(FieldEditor, MoveCursorToFindsAPlaceholder) {
  struct Case {
    std::u32string format;
    int start;
    int expected;
  };
  const Case kCases[] = {
      {U"(999) 999-9999", 2, 2},                // on a placeholder: stays
      {U"(999) 999-9999", 1, 2},                // on a literal: right to the next placeholder
      {U"(999) 999-9999", 5, 7},                // across ')' and the space
      {U"(999) 999-9999", 15, 14},              // one past the end: the last placeholder
      {U"(999) 999-9999", 0, 2},                // below 1 counts as 1
      {U"999-9999  seven digit phone", 9, 8},   // a literal with no placeholder after it
      {U"999-9999  seven digit phone", 27, 8},  // the last position, a literal
      {U"999-9999  seven digit phone", 28, 8},
      {U"ACC NO:@99-9999", 1, 8},
      {U"999.99 ", 4, 5},  // '.' is a literal: the cursor never rests on it
      {U"999.99 ", 7, 6},
      {U"@", 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.format) + " from " + std::to_string(c.start));
    Field f(c.format, U"");
    f.editor.MoveCursorTo(c.start);
    EXPECT_EQ(f.editor.cursor_pos(), c.expected);
  }
}

TEST(FieldEditor, WhatAKeyDoesDependsOnThePlaceholderClass) {
  struct Case {
    std::u32string format;
    std::u32string value;
    int start;
    Key key;
    std::u32string field;
    int cursor;
    int bells = 0;
  };
  const Case kCases[] = {
      {U"99", U"12", 2, kBackspace, U"1 ", 1},      // digit position: Backspace acts
      {U"99", U"12", 2, kCtrlBackspace, U"12", 2},  // ... Ctrl+Backspace (DEL) does not
      {U"##", U"ab", 2, kBackspace, U"a ", 1},      // free position: both act
      {U"##", U"ab", 2, kCtrlBackspace, U"a ", 1},
      {U"99", U"12", 1, kBackspace, U"12", 1},  // at position 1 not even the cell is blanked
      {U"##", U"ab", 1, kCtrlBackspace, U"ab", 1},
      {U"@@", U"ab", 2, kBackspace, U"ab", 2},  // letter, yes/no and space-only
      {U"**", U"YN", 2, kBackspace, U"YN", 2},  // positions: neither acts
      {U"~~", U"ab", 2, kBackspace, U"ab", 2},
      {U"@@", U"ab", 2, kCtrlBackspace, U"ab", 2},
      {U"~~", U"ab", 2, kEsc, U"ab", 1},         // Esc works at every position
      {U"~~", U"ab", 2, Typed(U' '), U"a ", 2},  // the space is the one key '~' takes
      {U"~~", U"ab", 1, Typed(U'~'), U"ab", 1},
      {U"39", U"11", 1, Typed(U'4'), U"11", 1},  // a digit is an upper limit
      {U"39", U"11", 1, Typed(U'3'), U"31", 2},
      {U"39", U"11", 1, Typed(U'!'), U"!1", 2},  // ... with no lower bound
      // A control code is no character to type: refused with the bell.
      {U"##", U"ab", 1, Key::Ctrl(U'a'), U"ab", 1, 1},
      {U"##", U"ab", 1, kEnter, U"ab", 1},  // Enter and Tab that did not exit
      {U"##", U"ab", 1, kTab, U"ab", 1},
      {U"##", U"ab", 1, kUp, U"ab", 1},
      {U"##", U"ab", 1, kF1, U"ab", 1},  // not an editing key
      {U"##", U"ab", 1, Key::Unknown(), U"ab", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.format) + " at " + std::to_string(c.start) + " key " + KeyName(c.key));
    Field f(c.format, c.value);
    f.editor.MoveCursorTo(c.start);
    f.Keys({c.key});
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(f.editor.cursor_pos(), c.cursor);
    EXPECT_EQ(f.bells, c.bells);
  }
}

TEST(FieldEditor, CaseModeConvertsAcceptedLettersOnly) {
  // The key is typed on the first placeholder of a field opened on "Y";
  // `stored` is what that cell then holds.
  struct Case {
    CaseMode case_mode;
    char32_t key;
    char32_t stored;
    std::u32string format = U"(Y/N):*";
  };
  constexpr CaseMode kUpper = CaseMode::kUpper;
  constexpr CaseMode kLower = CaseMode::kLower;
  constexpr CaseMode kAsTyped = CaseMode::kAsTyped;
  // clang-format off
  const Case kCases[] = {
      {kUpper, U'y', U'Y'}, {kUpper, U'N', U'N'}, {kLower, U'Y', U'y'}, {kLower, U'n', U'n'},
      {kAsTyped, U'y', U'y'}, {kAsTyped, U'Y', U'Y'}, {kAsTyped, U'N', U'N'},
      // The ends of the alphabet, and the characters just outside it, which
      // only a free position accepts.
      {kUpper, U'a', U'A', U"@@@"}, {kUpper, U'z', U'Z', U"@@@"},
      {kUpper, U'`', U'`', U"###"}, {kUpper, U'{', U'{', U"###"},
      {kLower, U'A', U'a', U"@@@"}, {kLower, U'Z', U'z', U"@@@"},
      {kLower, U'@', U'@', U"###"}, {kLower, U'[', U'[', U"###"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE("case mode " + std::to_string(static_cast<int>(c.case_mode)) + " key " +
                 KeyName(Typed(c.key)) + " in " + Utf8(c.format));
    Field f(c.format, U"Y", c.case_mode);
    f.Keys({Typed(c.key)});
    // The literals before the cell, the cell, then blanks: the value "Y"
    // filled only the cell that the key overwrites.
    const size_t cell = c.format.find_first_of(U"*@#");
    EXPECT_EQ(f.text(), c.format.substr(0, cell) + c.stored +
                            std::u32string(c.format.size() - cell - 1, U' '));
  }
  Field refused(U"(Y/N):*", U"Y");
  refused.Keys({"x"});
  EXPECT_EQ(refused.text(), U"(Y/N):Y");
}

TEST(FieldEditor, InsertModeInADecimalFormatOverwrites) {
  // Re-packing would move digits across the decimal point, so insert mode
  // there overwrites the cell and moves on, and never rings the bell.
  struct Case {
    std::vector<KeyStep> keys;
    std::u32string field;
    int cursor;
  };
  const Case kCases[] = {
      {{kIns, "5"}, U"577.24 ", 2},
      {{kIns, kRight, "3"}, U" 37.24 ", 3},
      {{kIns, kRight, kRight, kRight, "1", "2"}, U" 77.12 ", 6},  // across the '.'

      {{kIns, kEnd, "8"}, U" 77.28 ", 6},  // the last placeholder: no bell
      {{kIns, kEnd, "8", "9"}, U" 77.29 ", 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.field));
    Field f(U"999.99 ", kAligned);
    ASSERT_EQ(f.text(), U" 77.24 ");
    const FieldEditor& e = f.editor;
    f.Keys(c.keys);
    EXPECT_TRUE(e.insert_mode());
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(e.cursor_pos(), c.cursor);
    EXPECT_EQ(f.bells, 0);
  }
  // The same key at the last placeholder of a format without '.' rings.
  Field whole(U"999999", U"77 24 ");
  whole.Keys({kIns, kEnd, "8"});
  EXPECT_EQ(whole.bells, 1);
}

TEST(FieldEditor, DelInADecimalFormatLeavesAVacantCell) {
  Field f(U"999.99 ", kAligned);
  f.Keys({kRight, kDel});
  EXPECT_EQ(f.text(), U" " + kVacant + U"7.24 ");
  EXPECT_EQ(f.editor.cursor_pos(), 2);
  EXPECT_EQ(FieldResult(f.text(), U"999.99 "), U"7.24");
  f.Keys({"3"});  // typing over the mark replaces it
  EXPECT_EQ(f.text(), U" 37.24 ");
}

TEST(FieldEditor, InsertRepacksAndClosesUpLeadingBlanks) {
  struct Case {
    std::u32string value;
    std::u32string format;
    std::vector<KeyStep> keys;
    std::u32string field;
    int cursor;
    int bells;
  };
  const std::u32string kSeven = U"999-9999  seven digit phone";
  const std::u32string kAcc = U"ACC NO:@99-9999";
  const std::u32string kLetters(15, U'@');
  const Case kCases[] = {
      // The cut comes before the blanks close up: the '7' is lost.
      {U"   5550147", kPhoneFormat, {kRight, kRight, kRight, kIns, "9"}, U"(955) 501-4   ", 8, 0},
      // A refused insertion at the last position still re-packs.
      {U"   5550147", kPhoneFormat, {kEnd, kIns, "9"}, U"(555) 014-7   ", 14, 1},
      {U"   5550147", kPhoneFormat, {kEnd, kDel}, U"(555) 014-    ", 14, 0},
      // Trailing literals: the last placeholder is not the last position.
      {U"5550147", kSeven, {kEnd, kIns, "9"}, U"555-0149  seven digit phone", 8, 0},
      // Characters move into placeholders whose class would refuse them.
      {U"K318206", kAcc, {kHome, kIns, "q"}, U"ACC NO:QK3-1820", 9, 0},
      {U"quendal t vorax", kLetters, {kBackspace}, U"quendal t vorax", 1, 0},
      {U"quendal t vorax", kLetters, {kDel}, U"uendal t vorax ", 1, 0},
      {U"quendal t vorax", kLetters, {kIns, "x"}, U"Xquendal t vora", 2, 0},
      // With no literal in front, the blank that leads the left part goes
      // before the cut, so the field keeps its last character.
      {U"quendal t vorax", kLetters, {" ", kRight, kRight, kIns, "x"}, U"ueXndal t vorax", 5, 0},
      // Backspace in insert mode blanks and moves nothing.
      {U"5550123456",
       kPhoneFormat,
       {kIns, kRight, kRight, kRight, kRight, kBackspace},
       U"(555) 0 2-3456",
       7,
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.format) + " with " + Utf8(c.value) + " expecting " + Utf8(c.field));
    Field f(c.format, c.value);
    f.Keys(c.keys);
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(f.editor.cursor_pos(), c.cursor);
    EXPECT_EQ(f.bells, c.bells);
  }
}

TEST(FieldEditor, EscRestoresThePrefilledFieldAndKeepsTheMode) {
  Field f(kPhoneFormat, U"5550123456");
  f.Keys({"1", kRight, kIns, "2", kDel, kBackspace});
  ASSERT_NE(f.text(), kPhoneField);
  f.Keys({kEsc});
  EXPECT_EQ(f.text(), kPhoneField);
  EXPECT_EQ(f.editor.cursor_pos(), 2);
  EXPECT_TRUE(f.editor.insert_mode());
  f.Keys({"7", kEsc, kEsc});  // the copy stays the first field, however often
  EXPECT_EQ(f.text(), kPhoneField);
  EXPECT_EQ(f.editor.restore_copy(), kPhoneField);
}

TEST(FieldEditor, InsToggles) {
  Field f(U"###", U"");
  EXPECT_FALSE(f.editor.insert_mode());
  f.Keys({kIns});
  EXPECT_TRUE(f.editor.insert_mode());
  f.Keys({kIns});
  EXPECT_FALSE(f.editor.insert_mode());
}

TEST(FieldEditor, LeftFromTheFirstPlaceholderStays) {
  // Left from the first placeholder walks to 0 and back to the same cell,
  // whatever literals lie before it.
  Field f(U"ACC NO:@99-9999", U"K318206");
  f.Keys({kHome, kLeft});
  EXPECT_EQ(f.editor.cursor_pos(), 8);
  f.editor.MoveCursorTo(8);
  f.editor.HandleKey(kLeft);
  EXPECT_EQ(f.editor.cursor_pos(), 8);
}

TEST(FieldEditor, TheCursorEndsEveryKeyOnAPlaceholder) {
  // Typing at the last placeholder and Right there step past the end inside
  // the key; the key hands the cursor back on the last placeholder.
  Field f(U"999", U"123");
  f.editor.MoveCursorTo(3);
  f.editor.HandleKey(Typed(U'4'));
  EXPECT_EQ(f.editor.cursor_pos(), 3);
  f.editor.HandleKey(kRight);
  EXPECT_EQ(f.editor.cursor_pos(), 3);
  EXPECT_EQ(f.text(), U"124");
}

TEST(FieldEditor, KeysActOnAPlaceholderEvenWhenTheCursorWasLeftOnALiteral) {
  // A cursor placed on a literal or past the end goes onto a placeholder, so
  // no key can overwrite a literal or write past the end of the field.
  Field f(kPhoneFormat, U"5550123456");
  f.editor.MoveCursorTo(1);
  f.editor.HandleKey(Typed(U'7'));
  EXPECT_EQ(f.text(), U"(755) 012-3456");
  f.editor.MoveCursorTo(15);
  f.editor.HandleKey(Typed(U'8'));
  EXPECT_EQ(f.text(), U"(755) 012-3458");
  f.editor.MoveCursorTo(20);
  f.editor.HandleKey(kDel);
  EXPECT_EQ(f.text(), U"(755) 012-345 ");
}

TEST(FieldEditor, AFormatWithoutPlaceholdersIgnoresEveryKey) {
  for (const std::u32string format : {U"(Y/N)", U""}) {
    SCOPED_TRACE("format '" + Utf8(format) + "'");
    Field f(format, U"");
    EXPECT_FALSE(f.editor.HasPlaceholder());
    for (const Key& key : {Typed(U'a'), kBackspace, kEsc, kLeft, kRight, kHome, kEnd, kIns, kDel}) {
      f.editor.HandleKey(key);
    }
    EXPECT_EQ(f.text(), format);
    EXPECT_EQ(f.editor.cursor_pos(), 1);
    EXPECT_FALSE(f.editor.insert_mode());
  }
}

TEST(FieldEditor, AFieldTextOfTheWrongLengthIsFittedToTheFormat) {
  const FieldEditor shorter(U"9999", U"12", CaseMode::kUpper, {});
  EXPECT_EQ(shorter.field_text(), U"12  ");
  EXPECT_EQ(shorter.restore_copy(), U"12  ");
  FieldEditor longer(U"9999", U"123456", CaseMode::kUpper, {});
  longer.HandleKey(kEnd);
  longer.HandleKey(Typed(U'9'));
  EXPECT_EQ(longer.field_text(), U"1239");
}

TEST(FieldEditor, InsertAtTheLastPositionWithoutABellCallbackIsSilent) {
  FieldEditor editor(U"999", U"123", CaseMode::kUpper, {});
  editor.MoveCursorTo(3);
  editor.HandleKey(kIns);
  editor.HandleKey(Typed(U'4'));
  EXPECT_EQ(editor.field_text(), U"123");
  EXPECT_EQ(editor.cursor_pos(), 3);
}

// The widest field, 32767 positions: the cursor + 1 does not fit in 16 bits.
class WidestField : public ::testing::Test {
 protected:
  static std::u32string Format(char32_t last) {
    return std::u32string(kMaxFieldLength - 1, U'#') + last;
  }
};

TEST_F(WidestField, TypingAtTheLastPlaceholderStaysThere) {
  Field f(Format(U'#'), U"");
  ASSERT_EQ(f.editor.field_length(), kMaxFieldLength);
  f.Keys({kEnd, "1", "2"});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength);
  EXPECT_EQ(f.text().back(), U'2');
  f.Keys({kRight});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength);
  f.Keys({kLeft});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  f.Keys({kEnd, kIns, "3"});  // no room after the last position
  EXPECT_EQ(f.bells, 1);
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength);
  EXPECT_EQ(f.text().size(), static_cast<size_t>(kMaxFieldLength));
}

TEST_F(WidestField, ALiteralAtTheLastPositionSendsTheCursorBack) {
  Field f(Format(U'A'), U"");
  f.Keys({kEnd});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  f.Keys({kRight});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  f.Keys({"7"});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  EXPECT_EQ(f.text().substr(f.text().size() - 2), U"7A");
}

TEST_F(WidestField, ALongerFormatIsCutToTheWidestField) {
  const std::u32string format(40000, U'#');
  EXPECT_EQ(FieldFormat(format).size(), static_cast<size_t>(kMaxFieldLength));
  Field f(format, std::u32string(40000, U'v'));
  EXPECT_EQ(f.editor.field_length(), kMaxFieldLength);
  EXPECT_TRUE(f.text() == std::u32string(kMaxFieldLength, U'v'));
  f.Keys({kEnd, kDel});
  EXPECT_TRUE(f.text() == std::u32string(kMaxFieldLength - 1, U'v') + U' ');
}

TEST(PrefillField, DealsTheDataOutOverThePlaceholders) {
  struct Case {
    std::u32string data;
    std::u32string format;
    std::u32string field;
  };
  const Case kCases[] = {
      {U"5550123456", U"(999) 999-9999", U"(555) 012-3456"},
      {U"555", U"(999) 999-9999", U"(555)    -    "},
      {U"(555) 012-3456", U"(999) 999-9999", U"((55) 5) -012-"},  // unchecked, as plain data
      {U" 77240", U"999.99 ", U" 77.24 "},  // the last character finds no placeholder
      {U"409", U"before 999 integer", U"before 409 integer"},
      {U"abc", U"(Y/N)", U"(Y/N)"},
      {U"abc", U"", U""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.format));
    EXPECT_EQ(PrefillField(c.data, c.format), c.field);
  }
}

TEST(FieldResult, KeepsDataAndDecimalPointsDropsSeparatorsAndVacantCells) {
  struct Case {
    std::u32string field;
    std::u32string format;
    std::u32string result;
  };
  const Case kCases[] = {
      {U"(555) 0 2-3456", U"(999) 999-9999", U"5550 23456"},  // inner spaces stay
      {U" 77.24 ", U"999.99 ", U"77.24"},                     // the format's '.' is data
      {U" " + kVacant + U"7.24 ", U"999.99 ", U"7.24"},
      {U"(   )    -    ", U"(999) 999-9999", U""},
      {U"quendal t vorax", std::u32string(15, U'@'), U"quendal t vorax"},
      {U"1-/12/87", U"19/39/99", U"1-1287"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.field));
    EXPECT_EQ(FieldResult(c.field, c.format), c.result);
  }
}

// The opt-in behaviours, each beside the plain rule: every case runs with
// the options off, where the field must do what it always did, and with the
// option on.
struct OptionCase {
  std::u32string format;
  std::u32string value;
  std::vector<KeyStep> keys;
  std::u32string plain;  // field text and cursor with every option off
  int plain_cursor;
  std::u32string opted;  // the same with the option on
  int opted_cursor;
};

// The field as the set-up opens it (the value aligned in a decimal format),
// then the keys; returns the field text and the cursor.
std::pair<std::u32string, int> RunWithOptions(const OptionCase& c, FieldOptions options) {
  const std::u32string value =
      IsDecimalFormat(c.format) ? AlignToDecimalFormat(c.value, c.format) : c.value;
  FieldEditor editor(c.format, PrefillField(value, c.format), CaseMode::kAsTyped, {}, options);
  for (const Key& key : test_key::KeysOf(c.keys)) editor.HandleKey(key);
  return {editor.field_text(), editor.cursor_pos()};
}

void CheckOption(const std::vector<OptionCase>& cases, FieldOptions on) {
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(Utf8(c.format) + " from '" + Utf8(c.value) + "', plain " + Utf8(c.plain) +
                 ", opted " + Utf8(c.opted));
    EXPECT_EQ(RunWithOptions(c, {}), std::make_pair(c.plain, c.plain_cursor));
    EXPECT_EQ(RunWithOptions(c, on), std::make_pair(c.opted, c.opted_cursor));
  }
}

TEST(FieldOptions, DigitsOnlyLeavesDigitPositionsTheDigitsAndTheSpace) {
  CheckOption(
      {
          // The punctuation below '0' that the plain rule lets in: '-', '/', '!'.
          {U"19/39/99", U"061287", {"-"}, U"-6/12/87", 2, U"06/12/87", 1},
          {U"19/39/99", U"061287", {"1", "-"}, U"1-/12/87", 4, U"16/12/87", 2},
          {U"19/39/99", U"061287", {"0", "/"}, U"0//12/87", 4, U"06/12/87", 2},
          {U"999", U"", {"!"}, U"!  ", 2, U"   ", 1},
          // What both rules take and refuse alike: the digits up to the limit, the
          // space, nothing above the limit, no letter.
          {U"19/39/99", U"061287", {"1", "9"}, U"19/12/87", 4, U"19/12/87", 4},
          {U"19/39/99", U"061287", {" "}, U" 6/12/87", 2, U" 6/12/87", 2},
          {U"19/39/99", U"061287", {"5", "a"}, U"06/12/87", 1, U"06/12/87", 1},
          // Backspace still acts at a digit position.
          {U"19/39/99", U"061287", {kRight, kBackspace}, U"0 /12/87", 1, U"0 /12/87", 1},
          // Other classes are not digit positions: a free one still takes '-'.
          {U"#99", U"", {"-"}, U"-  ", 2, U"-  ", 2},
          {U"@99", U"", {"-"}, U"   ", 1, U"   ", 1},
      },
      {.digits_only = true});
}

TEST(FieldOptions, BackspaceEverywhereActsAtEveryPlaceholderClass) {
  CheckOption(
      {
          // Letter, yes/no and space-only positions, where the plain rule refuses it.
          {U"@@@@", U"abcd", {kEnd, kBackspace}, U"abcd", 4, U"abc ", 3},
          {U"(Y/N):*", U"Y", {kBackspace}, U"(Y/N):Y", 7, U"(Y/N): ", 7},  // nothing on its left
          {U"~~", U"", {kEnd, kBackspace}, U"  ", 2, U"  ", 1},
          {U"ACC NO:@99-9999",
           U"K318206",
           {kRight, kBackspace, kBackspace},
           U"ACC NO:K 1-8206",
           8,
           U"ACC NO:  1-8206",
           8},
          // Ctrl+Backspace (DEL) goes with it; the plain rule lets it act only
          // at free positions.
          {U"999", U"123", {kEnd, kCtrlBackspace}, U"123", 3, U"12 ", 2},
          {U"@@@", U"abc", {kEnd, kCtrlBackspace}, U"abc", 3, U"ab ", 2},
          // Where the plain rule already acts, nothing changes.
          {U"999", U"123", {kEnd, kBackspace}, U"12 ", 2, U"12 ", 2},
          {U"###", U"abc", {kEnd, kCtrlBackspace}, U"ab ", 2, U"ab ", 2},
          {U"@@@", U"abc", {kBackspace}, U"abc", 1, U"abc", 1},  // at position 1, nothing
      },
      {.backspace_everywhere = true});
}

TEST(FieldOptions, DecimalPointJumpsPastThePointAligningTheIntegerPart) {
  // An empty value opens as ".00": the set-up pads the fraction with zeros.
  CheckOption(
      {
          {U"99999.99", U"", {"1", "2", "."}, U"12.  .00", 4, U"   12.00", 7},
          {U"99999.99", U"", {"1", "2", ".", "5"}, U"12.5 .00", 5, U"   12.50", 8},
          {U"99999.99", U"", {"."}, U".    .00", 2, U"     .00", 7},
          // Typed over a value: what stands right of the cursor in the integer
          // part has not been typed, and goes.
          {U"99999.99", U"123.45", {kHome, "7", "."}, U"7.123.45", 3, U"    7.45", 7},
          {U"99999.99", U"", {"1", "2", "3", kLeft, kLeft, "."}, U"1.3  .00", 3, U"    1.00", 7},
          // From the fraction the whole integer part is typed: it is aligned.
          {U"99999.99", U"123.45", {kEnd, "."}, U"  123.4.", 8, U"  123.45", 7},
          {U"99999.99",
           U"",
           {"1", "2", kRight, kRight, kRight, kRight, "."},
           U"12   .0.",
           8,
           U"   12.00",
           7},
          // Literals among the integer places are skipped; a vacated cell counts
          // as blank. (The opening alignment counts the ',' as an integer place,
          // so the empty value's zeros stand one place right: the set-up's own
          // way, the same with the option off.)
          {U"99,999.99", U"", {"1", "2", "3", "4", "."}, U"12,34.. 0", 8, U" 1,234. 0", 8},
          {U"99999.99",
           U"123.45",
           {kHome, kRight, kRight, kDel, kEnd, kLeft, "."},
           U"  " + kVacant + U"23..5",
           8,
           U"   23.45",
           7},
          // No place after the point: the cursor goes to the last placeholder.
          {U"999.", U"", {"1", "."}, U"1. .", 3, U"  1.", 3},
          // A format without a point: '.' is a character like any other.
          {U"###", U"", {"."}, U".  ", 2, U".  ", 2},
      },
      {.decimal_point_jumps = true});
}

TEST(FieldOptions, TheDecimalPointJumpsEvenWhereDigitsOnlyRefusesIt) {
  const OptionCase c{U"99999.99", U"", {"1", "-", ".", "5"}, U"1-.5 .00", 5, U"    1.50", 8};
  EXPECT_EQ(RunWithOptions(c, {}), std::make_pair(c.plain, c.plain_cursor));
  EXPECT_EQ(RunWithOptions(c, {.digits_only = true, .decimal_point_jumps = true}),
            std::make_pair(c.opted, c.opted_cursor));
}

// The cells a key reports changed are what the terminal is sent: a key at
// the end of a short text in a wide field changes a cell, not the blanks up
// to the field's end, whichever way the text moves. Opened as the command
// opens a field: insert mode, End after the text, Backspace before the
// cursor.
TEST(FieldEditor, AKeyReportsTheCellsUpToTheTextsEndChanged) {
  struct Case {
    std::vector<KeyStep> keys;  // after End
    bool as_run;                // given to HandleKeys at once
    std::u32string text;        // the first cells; blanks follow
    TextSpan changed;
  };
  const Case kCases[] = {
      {{"5"}, false, U"1234567895", {9, 10}},
      {{kBackspace}, false, U"12345678", {8, 9}},
      {{kDel}, false, U"123456789", {9, 10}},
      {{kHome, kDel}, false, U"23456789", {0, 9}},
      {{kHome, "0"}, false, U"0123456789", {0, 10}},
      {{kHome, kDel, kDel, kDel}, true, U"456789", {0, 9}},
      {{kHome, "0", "0"}, true, U"00123456789", {0, 11}},
  };
  const FieldOptions options{
      .end_after_text = true, .insert_fills_last = true, .backspace_before_cursor = true};
  const std::u32string format(40, U'&');
  for (const Case& c : kCases) {
    FieldEditor editor(format, PrefillField(U"123456789", format), CaseMode::kAsTyped, {}, options);
    editor.HandleKey(test_key::kIns);
    editor.HandleKey(test_key::kEnd);
    const std::vector<Key> keys = test_key::KeysOf(c.keys);
    // Home is a key of its own: only what follows it is the change looked at.
    size_t first = 0;
    if (keys.front() == test_key::kHome) editor.HandleKey(keys[first++]);
    editor.TakeChangedSpan();
    if (c.as_run) {
      editor.HandleKeys(std::span<const Key>(keys).subspan(first));
    } else {
      for (size_t k = first; k < keys.size(); ++k) editor.HandleKey(keys[k]);
    }
    SCOPED_TRACE(Utf8(c.text));
    std::u32string expected = c.text;
    expected.resize(format.size(), U' ');
    EXPECT_EQ(editor.field_text(), expected);
    EXPECT_EQ(editor.TakeChangedSpan(), c.changed);
  }
}

}  // namespace
}  // namespace fmtinput
