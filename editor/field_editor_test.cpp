
#include "fmtinput/editor/field_editor.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "fmtinput/console/console.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "test_keys.h"

namespace fmtinput {
namespace {

using namespace test_keys;

// "77.24" aligned to the decimal format "999.99 ", as the set-up does it.
const std::string kAligned = " 77240";

// A field opened on a value as the editor's set-up opens it, with the bell
// counted.
struct Field {
  Field(std::string_view format, std::string_view value, int case_mode = 1)
      : editor(CodePage437Editor(format, PrefillField(value, format), CaseModeOf(case_mode),
                                 [this] { ++bells; })) {}

  // Runs keys as the key cycle does.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) editor.HandleKey(KeyOf(key));
  }
  std::string text() const { return CharactersToBytes(editor.field_text()); }

  int bells = 0;
  FieldEditor editor;
};

TEST(FieldEditor, WorkedExamplesOnThePhoneField) {
  // Every row starts from the field '(555) 012-3456' in overtype mode.
  struct Case {
    int start;
    std::vector<std::string> keys;
    std::string field;
    int cursor;
    std::string result;
    int bells;
  };
  const Case kCases[] = {
      {2, {kRight, kRight}, kPhoneField, 4, "5550123456", 0},
      {4, {kRight}, kPhoneField, 7, "5550123456", 0},  // over ')' and the space
      {7, {kLeft}, kPhoneField, 4, "5550123456", 0},
      {2, {kLeft}, kPhoneField, 2, "5550123456", 0},
      {2, {kEnd}, kPhoneField, 14, "5550123456", 0},
      {8, {kEnd}, kPhoneField, 14, "5550123456", 0},
      {14, {kEnd}, kPhoneField, 14, "5550123456", 0},
      {14, {kRight}, kPhoneField, 14, "5550123456", 0},
      {2, {kHome}, kPhoneField, 2, "5550123456", 0},
      {9, {kHome}, kPhoneField, 2, "5550123456", 0},
      {14, {kHome}, kPhoneField, 2, "5550123456", 0},
      {3, {"1"}, "(515) 012-3456", 4, "5150123456", 0},
      {3, {"1", kEsc}, kPhoneField, 2, "5550123456", 0},
      {2, {kIns, "1"}, "(155) 501-2345", 3, "1555012345", 0},
      {7, {kIns, "9"}, "(555) 901-2345", 8, "5559012345", 0},  // the last '6' is lost
      {14, {kIns, "9"}, kPhoneField, 14, "5550123456", 1},
      {8, {kBackspace}, "(555) 0 2-3456", 7, "5550 23456", 0},
      {2, {kBackspace}, "( 55) 012-3456", 2, "550123456", 0},
      {2, {kDelChar}, kPhoneField, 2, "5550123456", 0},  // refused at a digit position
      {7, {kDel}, "(555) 123-456 ", 7, "555123456", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", expected " + c.field);
    Field f(kPhoneFormat, "5550123456");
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
    std::string format;
    int start;
    int expected;
  };
  const Case kCases[] = {
      {"(999) 999-9999", 2, 2},                // on a placeholder: stays
      {"(999) 999-9999", 1, 2},                // on a literal: right to the next placeholder
      {"(999) 999-9999", 5, 7},                // across ')' and the space
      {"(999) 999-9999", 15, 14},              // one past the end: the last placeholder
      {"(999) 999-9999", 0, 2},                // below 1 counts as 1
      {"999-9999  seven digit phone", 9, 8},   // a literal with no placeholder after it
      {"999-9999  seven digit phone", 27, 8},  // the last position, a literal
      {"999-9999  seven digit phone", 28, 8},
      {"ACC NO:@99-9999", 1, 8},
      {"999.99 ", 4, 5},  // '.' is a literal: the cursor never rests on it
      {"999.99 ", 7, 6},
      {"@", 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " from " + std::to_string(c.start));
    Field f(c.format, "");
    f.editor.MoveCursorTo(c.start);
    EXPECT_EQ(f.editor.cursor_pos(), c.expected);
  }
}

TEST(FieldEditor, WhatAKeyDoesDependsOnThePlaceholderClass) {
  struct Case {
    std::string format;
    std::string value;
    int start;
    std::string key;
    std::string field;
    int cursor;
  };
  const Case kCases[] = {
      {"99", "12", 2, kBackspace, "1 ", 1},  // digit position: Backspace acts
      {"99", "12", 2, kDelChar, "12", 2},    // ... DEL does not
      {"##", "ab", 2, kBackspace, "a ", 1},  // free position: both act
      {"##", "ab", 2, kDelChar, "a ", 1},
      {"99", "12", 1, kBackspace, "12", 1},  // at position 1 not even the cell is blanked
      {"##", "ab", 1, kDelChar, "ab", 1},
      {"@@", "ab", 2, kBackspace, "ab", 2},  // letter, yes/no and space-only
      {"**", "YN", 2, kBackspace, "YN", 2},  // positions: neither acts
      {"~~", "ab", 2, kBackspace, "ab", 2},
      {"@@", "ab", 2, kDelChar, "ab", 2},
      {"~~", "ab", 2, kEsc, "ab", 1},  // Esc works at every position
      {"~~", "ab", 2, " ", "a ", 2},   // the space is the one key '~' takes
      {"~~", "ab", 1, "~", "ab", 1},
      {"39", "11", 1, "4", "11", 1},  // a digit is an upper limit
      {"39", "11", 1, "3", "31", 2},
      {"39", "11", 1, "!", "!1", 2},     // ... with no lower bound
      {"##", "ab", 1, "\x01", "ab", 1},  // control codes are accepted, do nothing
      {"##", "ab", 1, "\xC8", "ab", 1},  // so are codes 128-255
      {"##", "ab", 1, "\r", "ab", 1},    // Enter and Tab that did not exit
      {"##", "ab", 1, "\t", "ab", 1},
      {"##", "ab", 1, ExtendedKey(scan::kUp), "ab", 1},
      {"##", "ab", 1, ExtendedKey(59), "ab", 1},  // F1: not an editing key
      {"##", "ab", 1, "", "ab", 1},
      {"##", "ab", 1, "abc", "ab", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " at " + std::to_string(c.start) + " key code " +
                 (c.key.empty() ? std::string("none")
                                : std::to_string(static_cast<unsigned char>(c.key.back()))));
    Field f(c.format, c.value);
    f.editor.MoveCursorTo(c.start);
    f.Keys({c.key});
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(f.editor.cursor_pos(), c.cursor);
    EXPECT_EQ(f.bells, 0);
  }
}

TEST(FieldEditor, CaseModeConvertsAcceptedLettersOnly) {
  // The key is typed on the first placeholder of a field opened on "Y";
  // `stored` is what that cell then holds.
  struct Case {
    int case_mode;
    std::string key;
    std::string stored;
    std::string format = "(Y/N):*";
  };
  // clang-format off
  const Case kCases[] = {
      {1, "y", "Y"}, {1, "N", "N"}, {2, "Y", "y"}, {2, "n", "n"},
      {0, "y", "y"}, {0, "Y", "Y"}, {3, "y", "y"}, {-1, "N", "N"},
      // The ends of the alphabet, and the characters just outside it, which
      // only a free position accepts.
      {1, "a", "A", "@@@"}, {1, "z", "Z", "@@@"}, {1, "`", "`", "###"}, {1, "{", "{", "###"},
      {2, "A", "a", "@@@"}, {2, "Z", "z", "@@@"}, {2, "@", "@", "###"}, {2, "[", "[", "###"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE("CaseMode " + std::to_string(c.case_mode) + " key " + c.key + " in " + c.format);
    Field f(c.format, "Y", c.case_mode);
    f.Keys({c.key});
    // The literals before the cell, the cell, then blanks: the value "Y"
    // filled only the cell that the key overwrites.
    const size_t cell = c.format.find_first_of("*@#");
    EXPECT_EQ(f.text(),
              c.format.substr(0, cell) + c.stored + std::string(c.format.size() - cell - 1, ' '));
  }
  Field refused("(Y/N):*", "Y");
  refused.Keys({"x"});
  EXPECT_EQ(refused.text(), "(Y/N):Y");
}

TEST(FieldEditor, InsertModeInADecimalFormatOverwrites) {
  // Re-packing would move digits across the decimal point, so insert mode
  // there overwrites the cell and moves on, and never rings the bell.
  struct Case {
    std::vector<std::string> keys;
    std::string field;
    int cursor;
  };
  const Case kCases[] = {
      {{kIns, "5"}, "577.24 ", 2},
      {{kIns, kRight, "3"}, " 37.24 ", 3},
      {{kIns, kRight, kRight, kRight, "1", "2"}, " 77.12 ", 6},  // across the '.'

      {{kIns, kEnd, "8"}, " 77.28 ", 6},  // the last placeholder: no bell
      {{kIns, kEnd, "8", "9"}, " 77.29 ", 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field);
    Field f("999.99 ", kAligned);
    ASSERT_EQ(f.text(), " 77.24 ");
    const FieldEditor& e = f.editor;
    f.Keys(c.keys);
    EXPECT_TRUE(e.insert_mode());
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(e.cursor_pos(), c.cursor);
    EXPECT_EQ(f.bells, 0);
  }
  // The same key at the last placeholder of a format without '.' rings.
  Field whole("999999", "77 24 ");
  whole.Keys({kIns, kEnd, "8"});
  EXPECT_EQ(whole.bells, 1);
}

TEST(FieldEditor, DelInADecimalFormatLeavesAVacantCell) {
  Field f("999.99 ", kAligned);
  f.Keys({kRight, kDel});
  EXPECT_EQ(f.text(), " " + kVacant + "7.24 ");
  EXPECT_EQ(f.editor.cursor_pos(), 2);
  EXPECT_EQ(FieldResult(f.text(), "999.99 "), "7.24");
  f.Keys({"3"});  // typing over the mark replaces it
  EXPECT_EQ(f.text(), " 37.24 ");
}

TEST(FieldEditor, InsertRepacksAndClosesUpLeadingBlanks) {
  struct Case {
    std::string value;
    std::string format;
    std::vector<std::string> keys;
    std::string field;
    int cursor;
    int bells;
  };
  const std::string kSeven = "999-9999  seven digit phone";
  const std::string kAcc = "ACC NO:@99-9999";
  const Case kCases[] = {
      // The cut comes before the blanks close up: the '7' is lost.
      {"   5550147", kPhoneFormat, {kRight, kRight, kRight, kIns, "9"}, "(955) 501-4   ", 8, 0},
      // A refused insertion at the last position still re-packs.
      {"   5550147", kPhoneFormat, {kEnd, kIns, "9"}, "(555) 014-7   ", 14, 1},
      {"   5550147", kPhoneFormat, {kEnd, kDel}, "(555) 014-    ", 14, 0},
      // Trailing literals: the last placeholder is not the last position.
      {"5550147", kSeven, {kEnd, kIns, "9"}, "555-0149  seven digit phone", 8, 0},
      // Characters move into placeholders whose class would refuse them.
      {"K318206", kAcc, {kHome, kIns, "q"}, "ACC NO:QK3-1820", 9, 0},
      {"quendal t vorax", std::string(15, '@'), {kBackspace}, "quendal t vorax", 1, 0},
      {"quendal t vorax", std::string(15, '@'), {kDel}, "uendal t vorax ", 1, 0},
      {"quendal t vorax", std::string(15, '@'), {kIns, "x"}, "Xquendal t vora", 2, 0},
      // With no literal in front, the blank that leads the left part goes
      // before the cut, so the field keeps its last character.
      {"quendal t vorax",
       std::string(15, '@'),
       {" ", kRight, kRight, kIns, "x"},
       "ueXndal t vorax",
       5,
       0},
      // Backspace in insert mode blanks and moves nothing.
      {"5550123456",
       kPhoneFormat,
       {kIns, kRight, kRight, kRight, kRight, kBackspace},
       "(555) 0 2-3456",
       7,
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format + " with " + c.value + " expecting " + c.field);
    Field f(c.format, c.value);
    f.Keys(c.keys);
    EXPECT_EQ(f.text(), c.field);
    EXPECT_EQ(f.editor.cursor_pos(), c.cursor);
    EXPECT_EQ(f.bells, c.bells);
  }
}

TEST(FieldEditor, EscRestoresThePrefilledFieldAndKeepsTheMode) {
  Field f(kPhoneFormat, "5550123456");
  f.Keys({"1", kRight, kIns, "2", kDel, kBackspace});
  ASSERT_NE(f.text(), kPhoneField);
  f.Keys({kEsc});
  EXPECT_EQ(f.text(), kPhoneField);
  EXPECT_EQ(f.editor.cursor_pos(), 2);
  EXPECT_TRUE(f.editor.insert_mode());
  f.Keys({"7", kEsc, kEsc});  // the copy stays the first field, however often
  EXPECT_EQ(f.text(), kPhoneField);
  EXPECT_EQ(CharactersToBytes(f.editor.restore_copy()), kPhoneField);
}

TEST(FieldEditor, InsToggles) {
  Field f("###", "");
  EXPECT_FALSE(f.editor.insert_mode());
  f.Keys({kIns});
  EXPECT_TRUE(f.editor.insert_mode());
  f.Keys({kIns});
  EXPECT_FALSE(f.editor.insert_mode());
}

TEST(FieldEditor, LeftFromTheFirstPlaceholderStays) {
  // Left from the first placeholder walks to 0 and back to the same cell,
  // whatever literals lie before it.
  Field f("ACC NO:@99-9999", "K318206");
  f.Keys({kHome, kLeft});
  EXPECT_EQ(f.editor.cursor_pos(), 8);
  f.editor.MoveCursorTo(8);
  f.editor.HandleKey(KeyOf(kLeft));
  EXPECT_EQ(f.editor.cursor_pos(), 8);
}

TEST(FieldEditor, TheCursorEndsEveryKeyOnAPlaceholder) {
  // Typing at the last placeholder and Right there step past the end inside
  // the key; the key hands the cursor back on the last placeholder.
  Field f("999", "123");
  f.editor.MoveCursorTo(3);
  f.editor.HandleKey(KeyOf("4"));
  EXPECT_EQ(f.editor.cursor_pos(), 3);
  f.editor.HandleKey(KeyOf(kRight));
  EXPECT_EQ(f.editor.cursor_pos(), 3);
  EXPECT_EQ(f.text(), "124");
}

TEST(FieldEditor, KeysActOnAPlaceholderEvenWhenTheCursorWasLeftOnALiteral) {
  // A cursor placed on a literal or past the end goes onto a placeholder, so
  // no key can overwrite a literal or write past the end of the field.
  Field f(kPhoneFormat, "5550123456");
  f.editor.MoveCursorTo(1);
  f.editor.HandleKey(KeyOf("7"));
  EXPECT_EQ(f.text(), "(755) 012-3456");
  f.editor.MoveCursorTo(15);
  f.editor.HandleKey(KeyOf("8"));
  EXPECT_EQ(f.text(), "(755) 012-3458");
  f.editor.MoveCursorTo(20);
  f.editor.HandleKey(KeyOf(kDel));
  EXPECT_EQ(f.text(), "(755) 012-345 ");
}

TEST(FieldEditor, AFormatWithoutPlaceholdersIgnoresEveryKey) {
  for (const std::string format : {"(Y/N)", ""}) {
    SCOPED_TRACE("format '" + format + "'");
    Field f(format, "");
    EXPECT_FALSE(f.editor.HasPlaceholder());
    for (const std::string& key :
         {std::string("a"), kBackspace, kEsc, kLeft, kRight, kHome, kEnd, kIns, kDel}) {
      f.editor.HandleKey(KeyOf(key));
    }
    EXPECT_EQ(f.text(), format);
    EXPECT_EQ(f.editor.cursor_pos(), 1);
    EXPECT_FALSE(f.editor.insert_mode());
  }
}

TEST(FieldEditor, AFieldTextOfTheWrongLengthIsFittedToTheFormat) {
  FieldEditor shorter = CodePage437Editor("9999", "12", CaseMode::kUpper, {});
  EXPECT_EQ(CharactersToBytes(shorter.field_text()), "12  ");
  EXPECT_EQ(CharactersToBytes(shorter.restore_copy()), "12  ");
  FieldEditor longer = CodePage437Editor("9999", "123456", CaseMode::kUpper, {});
  longer.HandleKey(KeyOf(ExtendedKey(scan::kEnd)));
  longer.HandleKey(KeyOf("9"));
  EXPECT_EQ(CharactersToBytes(longer.field_text()), "1239");
}

TEST(FieldEditor, InsertAtTheLastPositionWithoutABellCallbackIsSilent) {
  FieldEditor editor = CodePage437Editor("999", "123", CaseMode::kUpper, {});
  editor.MoveCursorTo(3);
  editor.HandleKey(KeyOf(ExtendedKey(scan::kIns)));
  editor.HandleKey(KeyOf("4"));
  EXPECT_EQ(CharactersToBytes(editor.field_text()), "123");
  EXPECT_EQ(editor.cursor_pos(), 3);
}

// The widest field, 32767 positions: the cursor + 1 does not fit in 16 bits.
class WidestField : public ::testing::Test {
 protected:
  static std::string Format(char last) { return std::string(kMaxFieldLength - 1, '#') + last; }
};

TEST_F(WidestField, TypingAtTheLastPlaceholderStaysThere) {
  Field f(Format('#'), "");
  ASSERT_EQ(f.editor.field_length(), kMaxFieldLength);
  f.Keys({kEnd, "1", "2"});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength);
  EXPECT_EQ(f.text().back(), '2');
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
  Field f(Format('A'), "");
  f.Keys({kEnd});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  f.Keys({kRight});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  f.Keys({"7"});
  EXPECT_EQ(f.editor.cursor_pos(), kMaxFieldLength - 1);
  EXPECT_EQ(f.text().substr(f.text().size() - 2), "7A");
}

TEST_F(WidestField, ALongerFormatIsCutToTheWidestField) {
  const std::string format(40000, '#');
  EXPECT_EQ(FieldFormat(format).size(), static_cast<size_t>(kMaxFieldLength));
  Field f(format, std::string(40000, 'v'));
  EXPECT_EQ(f.editor.field_length(), kMaxFieldLength);
  EXPECT_TRUE(f.text() == std::string(kMaxFieldLength, 'v'));
  f.Keys({kEnd, kDel});
  EXPECT_TRUE(f.text() == std::string(kMaxFieldLength - 1, 'v') + ' ');
}

TEST(PrefillField, DealsTheDataOutOverThePlaceholders) {
  struct Case {
    std::string data;
    std::string format;
    std::string field;
  };
  const Case kCases[] = {
      {"5550123456", "(999) 999-9999", "(555) 012-3456"},
      {"555", "(999) 999-9999", "(555)    -    "},
      {"(555) 012-3456", "(999) 999-9999", "((55) 5) -012-"},  // unchecked, as plain data
      {" 77240", "999.99 ", " 77.24 "},  // the last character finds no placeholder
      {"409", "before 999 integer", "before 409 integer"},
      {"abc", "(Y/N)", "(Y/N)"},
      {"abc", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(PrefillField(c.data, c.format), c.field);
  }
}

TEST(FieldResult, KeepsDataAndDecimalPointsDropsSeparatorsAndVacantCells) {
  struct Case {
    std::string field;
    std::string format;
    std::string result;
  };
  const Case kCases[] = {
      {"(555) 0 2-3456", "(999) 999-9999", "5550 23456"},  // inner spaces stay
      {" 77.24 ", "999.99 ", "77.24"},                     // the format's '.' is data
      {" " + kVacant + "7.24 ", "999.99 ", "7.24"},
      {"(   )    -    ", "(999) 999-9999", ""},
      {"quendal t vorax", std::string(15, '@'), "quendal t vorax"},
      {"1-/12/87", "19/39/99", "1-1287"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(FieldResult(c.field, c.format), c.result);
  }
}

// The opt-in behaviours, each beside the plain rule: every case runs with
// the options off, where the field must do what it always did, and with the
// option on.
struct OptionCase {
  std::string format;
  std::string value;
  std::vector<std::string> keys;
  std::string plain;  // field text and cursor with every option off
  int plain_cursor;
  std::string opted;  // the same with the option on
  int opted_cursor;
};

// The field as the set-up opens it (the value aligned in a decimal format),
// then the keys; returns the field text and the cursor.
std::pair<std::string, int> RunWithOptions(const OptionCase& c, FieldOptions options) {
  const std::string value =
      IsDecimalFormat(c.format) ? AlignToDecimalFormat(c.value, c.format) : c.value;
  FieldEditor editor =
      CodePage437Editor(c.format, PrefillField(value, c.format), CaseMode::kAsTyped, {}, options);
  for (const std::string& key : c.keys) editor.HandleKey(KeyOf(key));
  return {CharactersToBytes(editor.field_text()), editor.cursor_pos()};
}

void CheckOption(const std::vector<OptionCase>& cases, FieldOptions on) {
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.format + " from '" + c.value + "', plain " + c.plain + ", opted " + c.opted);
    EXPECT_EQ(RunWithOptions(c, {}), std::make_pair(c.plain, c.plain_cursor));
    EXPECT_EQ(RunWithOptions(c, on), std::make_pair(c.opted, c.opted_cursor));
  }
}

TEST(FieldOptions, DigitsOnlyLeavesDigitPositionsTheDigitsAndTheSpace) {
  CheckOption(
      {
          // The punctuation below '0' that the plain rule lets in: '-', '/', '!'.
          {"19/39/99", "061287", {"-"}, "-6/12/87", 2, "06/12/87", 1},
          {"19/39/99", "061287", {"1", "-"}, "1-/12/87", 4, "16/12/87", 2},
          {"19/39/99", "061287", {"0", "/"}, "0//12/87", 4, "06/12/87", 2},
          {"999", "", {"!"}, "!  ", 2, "   ", 1},
          // What both rules take and refuse alike: the digits up to the limit, the
          // space, nothing above the limit, no letter.
          {"19/39/99", "061287", {"1", "9"}, "19/12/87", 4, "19/12/87", 4},
          {"19/39/99", "061287", {" "}, " 6/12/87", 2, " 6/12/87", 2},
          {"19/39/99", "061287", {"5", "a"}, "06/12/87", 1, "06/12/87", 1},
          // Backspace still acts at a digit position.
          {"19/39/99", "061287", {kRight, kBackspace}, "0 /12/87", 1, "0 /12/87", 1},
          // Other classes are not digit positions: a free one still takes '-'.
          {"#99", "", {"-"}, "-  ", 2, "-  ", 2},
          {"@99", "", {"-"}, "   ", 1, "   ", 1},
      },
      {.digits_only = true});
}

TEST(FieldOptions, BackspaceEverywhereActsAtEveryPlaceholderClass) {
  CheckOption(
      {
          // Letter, yes/no and space-only positions, where the plain rule refuses it.
          {"@@@@", "abcd", {kEnd, kBackspace}, "abcd", 4, "abc ", 3},
          {"(Y/N):*", "Y", {kBackspace}, "(Y/N):Y", 7, "(Y/N): ", 7},  // nothing on its left
          {"~~", "", {kEnd, kBackspace}, "  ", 2, "  ", 1},
          {"ACC NO:@99-9999",
           "K318206",
           {kRight, kBackspace, kBackspace},
           "ACC NO:K 1-8206",
           8,
           "ACC NO:  1-8206",
           8},
          // DEL goes with it; the plain rule lets it act only at free positions.
          {"999", "123", {kEnd, kDelChar}, "123", 3, "12 ", 2},
          {"@@@", "abc", {kEnd, kDelChar}, "abc", 3, "ab ", 2},
          // Where the plain rule already acts, nothing changes.
          {"999", "123", {kEnd, kBackspace}, "12 ", 2, "12 ", 2},
          {"###", "abc", {kEnd, kDelChar}, "ab ", 2, "ab ", 2},
          {"@@@", "abc", {kBackspace}, "abc", 1, "abc", 1},  // at position 1, nothing
      },
      {.backspace_everywhere = true});
}

TEST(FieldOptions, DecimalPointJumpsPastThePointAligningTheIntegerPart) {
  // An empty value opens as ".00": the set-up pads the fraction with zeros.
  CheckOption(
      {
          {"99999.99", "", {"1", "2", "."}, "12.  .00", 4, "   12.00", 7},
          {"99999.99", "", {"1", "2", ".", "5"}, "12.5 .00", 5, "   12.50", 8},
          {"99999.99", "", {"."}, ".    .00", 2, "     .00", 7},
          // Typed over a value: what stands right of the cursor in the integer
          // part has not been typed, and goes.
          {"99999.99", "123.45", {kHome, "7", "."}, "7.123.45", 3, "    7.45", 7},
          {"99999.99", "", {"1", "2", "3", kLeft, kLeft, "."}, "1.3  .00", 3, "    1.00", 7},
          // From the fraction the whole integer part is typed: it is aligned.
          {"99999.99", "123.45", {kEnd, "."}, "  123.4.", 8, "  123.45", 7},
          {"99999.99",
           "",
           {"1", "2", kRight, kRight, kRight, kRight, "."},
           "12   .0.",
           8,
           "   12.00",
           7},
          // Literals among the integer places are skipped; a vacated cell counts
          // as blank. (The opening alignment counts the ',' as an integer place,
          // so the empty value's zeros stand one place right: the set-up's own
          // way, the same with the option off.)
          {"99,999.99", "", {"1", "2", "3", "4", "."}, "12,34.. 0", 8, " 1,234. 0", 8},
          {"99999.99",
           "123.45",
           {kHome, kRight, kRight, kDel, kEnd, kLeft, "."},
           "  " + kVacant + "23..5",
           8,
           "   23.45",
           7},
          // No place after the point: the cursor goes to the last placeholder.
          {"999.", "", {"1", "."}, "1. .", 3, "  1.", 3},
          // A format without a point: '.' is a character like any other.
          {"###", "", {"."}, ".  ", 2, ".  ", 2},
      },
      {.decimal_point_jumps = true});
}

TEST(FieldOptions, TheDecimalPointJumpsEvenWhereDigitsOnlyRefusesIt) {
  const OptionCase c{"99999.99", "", {"1", "-", ".", "5"}, "1-.5 .00", 5, "    1.50", 8};
  EXPECT_EQ(RunWithOptions(c, {}), std::make_pair(c.plain, c.plain_cursor));
  EXPECT_EQ(RunWithOptions(c, {.digits_only = true, .decimal_point_jumps = true}),
            std::make_pair(c.opted, c.opted_cursor));
}

}  // namespace
}  // namespace fmtinput
