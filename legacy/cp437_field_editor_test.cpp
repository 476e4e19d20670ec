// The editing keys on one field under the code page 437 rules, where they
// are that model's own: control codes and bytes 128-255 taken and doing
// nothing, KeyStrings that name no key, FormattedInput's case mode numbers,
// and byte 255 as the mark of a vacated cell.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/key_string.h"
#include "legacy/test_key_strings.h"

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

TEST(Cp437FieldEditor, WhatAKeyDoesDependsOnThePlaceholderClass) {
  struct Case {
    std::string format;
    std::string value;
    int start;
    std::string key;
    std::string field;
    int cursor;
  };
  const Case kCases[] = {
      {"##", "ab", 1, "\x01", "ab", 1},  // control codes are accepted, do nothing
      {"##", "ab", 1, "\xC8", "ab", 1},  // so are codes 128-255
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

TEST(Cp437FieldEditor, CaseModeConvertsAcceptedLettersOnly) {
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

TEST(Cp437FieldEditor, DelInADecimalFormatLeavesAVacantCell) {
  Field f("999.99 ", kAligned);
  f.Keys({kRight, kDel});
  EXPECT_EQ(f.text(), " " + kVacant + "7.24 ");
  EXPECT_EQ(f.editor.cursor_pos(), 2);
  EXPECT_EQ(FieldResult(f.text(), "999.99 "), "7.24");
  f.Keys({"3"});  // typing over the mark replaces it
  EXPECT_EQ(f.text(), " 37.24 ");
}

TEST(Cp437FieldResult, DropsVacantCells) {
  EXPECT_EQ(FieldResult(" " + kVacant + "7.24 ", "999.99 "), "7.24");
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

TEST(Cp437FieldOptions, DecimalPointJumpsCountsAVacatedCellAsBlank) {
  CheckOption(
      {
          {"99999.99",
           "123.45",
           {kHome, kRight, kRight, kDel, kEnd, kLeft, "."},
           "  " + kVacant + "23..5",
           8,
           "   23.45",
           7},
      },
      {.decimal_point_jumps = true});
}

}  // namespace
}  // namespace fmtinput
