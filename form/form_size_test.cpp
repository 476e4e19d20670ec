// Forms on screens of any size: the help and status lines on the last two
// rows, fields that scroll when they do not fit, a resize that keeps the
// current field in view and what was typed, the notice of a screen too
// small, and the rows left blank by a program that ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/keys.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using enum NamedColor;

using namespace test_key;

constexpr Key kCancel = kCtrlX;
const std::string kMoreAbove = "\u2191 more above";
const std::string kMoreBelow = "\u2193 more below";

// `count` three-digit fields "f1", "f2", ... labelled "Field 1: ", one a
// row from row 2.
Form Numbered(int count) {
  Form form;
  form.last_row = static_cast<int>(1 + count);
  for (int i = 1; i <= count; ++i) {
    form.fields.push_back({.name = "f" + std::to_string(i),
                           .label = "Field " + std::to_string(i) + ": ",
                           .row = static_cast<int>(1 + i),
                           .column = 3,
                           .field = {.format = "999"}});
  }
  return form;
}

// The field label "Field n: " shown on the cursor's row.
std::string CurrentLabel(const MemoryConsole& console) {
  const std::string row = Row(console, console.CursorRow());
  return row.substr(0, row.find(':') + 1);
}

TEST(FormOnAnySize, TheLinesAreTheLastTwoRowsOfAnySize) {
  const struct { int rows, columns; } kSizes[] = {{25, 80}, {40, 120}, {12, 40}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    MemoryConsole console(size.rows, size.columns);
    Form form = Numbered(2);
    form.help = "the help";
    form.fields[0].required = true;
    console.PushKey(kEnter);  // refused: a message on the status line
    console.PushKey(kCancel);
    std::vector<std::string> lines;
    console.OnKeyRead([&](const MemoryConsole& c) {
      lines.push_back(Row(c, size.rows - 1) + "|" + Row(c, size.rows));
      EXPECT_EQ(c.TransientRows(), (std::vector<int>{static_cast<int>(size.rows - 1), size.rows}));
    });
    EXPECT_EQ(RunForm(console, form).end, FormEnd::kCancelled);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"the help|", "the help|Field 1: a value is required"}));
    EXPECT_TRUE(console.TransientRows().empty()) << "the form is over";
  }
}

TEST(FormOnAnySize, AbsoluteAndBottomCountedLinesAndNone) {
  const struct {
    int help_row, status_row;
    int want_help, want_status;  // on a 30-row screen; 0: not drawn
  } kCases[] = {{-2, -1, 29, 30}, {20, 21, 20, 21}, {-30, 0, 1, 0}, {0, -5, 0, 26}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.help_row) + "," + std::to_string(c.status_row));
    MemoryConsole console(30, 80);
    Form form = Numbered(1);
    form.fields[0].row = 5;
    form.help = "HELP";
    form.help_row = c.help_row;
    form.status_row = c.status_row;
    form.fields[0].required = true;
    console.PushKey(kEnter);
    console.PushKey(kCancel);
    RunForm(console, form);
    for (int row = 1; row <= 30; ++row) {
      if (row == 5) continue;
      std::string want;
      if (row == c.want_help) want = "HELP";
      if (row == c.want_status) want = "Field 1: a value is required";
      EXPECT_EQ(Row(console, row), want) << "row " << row;
    }
  }
  // A line counted from the bottom beyond the screen as it is now is not
  // drawn (the screen may grow to it); beyond any screen it is an error.
  MemoryConsole console(30, 80);
  Form form = Numbered(1);
  form.help_row = -31;
  console.PushKey(kCancel);
  EXPECT_EQ(RunForm(console, form).end, FormEnd::kCancelled);
  for (int row = 1; row <= 30; ++row) EXPECT_NE(Row(console, row), "HELP") << row;
  form.help_row = -(Screen::kMaxRows + 1);
  EXPECT_THROW(RunForm(console, form), std::invalid_argument);
}

// Thirty fields on 25 rows: rows 2 to 23 are the fields' area, the help on
// 24; rows 3 to 22 show fields, 2 and 23 the signs.
TEST(FormOnAnySize, FieldsThatDoNotFitScrollWithTheCurrentOneInView) {
  MemoryConsole console(25, 80);
  const Form form = Numbered(30);
  for (int i = 1; i <= 30; ++i) {
    for (const char digit : std::to_string(100 + i))
      console.PushKey(Typed(static_cast<char32_t>(digit)));
    console.PushKey(kEnter);
  }
  int read = 0;
  console.OnKeyRead([&](const MemoryConsole& c) {
    const int field = read / 4 + 1;  // three digits and Enter a field
    ++read;
    SCOPED_TRACE("field " + std::to_string(field));
    EXPECT_EQ(CurrentLabel(c), "  Field " + std::to_string(field) + ":");
    EXPECT_GE(c.CursorRow(), 3);
    EXPECT_LE(c.CursorRow(), 22);
    EXPECT_EQ(Row(c, 2), field > 20 ? kMoreAbove : "");
    EXPECT_EQ(Row(c, 23), field < 30 ? kMoreBelow : "");
    EXPECT_EQ(Row(c, 24), kFormHelp);
  });
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  for (int i = 1; i <= 30; ++i)
    EXPECT_EQ(result.values.at("f" + std::to_string(i)), std::to_string(100 + i));
  // The last view: fields 11 to 30 on rows 3 to 22.
  EXPECT_EQ(Row(console, 3), "  Field 11: 111");
  EXPECT_EQ(Row(console, 22), "  Field 30: 130");
}

TEST(FormOnAnySize, PgUpScrollsBackToTheFirstField) {
  MemoryConsole console(10, 40);  // fields' area rows 2-8, fields on 3-7
  const Form form = Numbered(12);
  for (int i = 0; i < 11; ++i) console.PushKey(kEnter);
  console.PushKey(kPgUp);
  console.PushKey(kCancel);
  std::vector<std::string> seen;
  console.OnKeyRead([&](const MemoryConsole& c) { seen.push_back(CurrentLabel(c)); });
  RunForm(console, form);
  ASSERT_EQ(seen.size(), 13u);
  EXPECT_EQ(seen[11], "  Field 12:");
  EXPECT_EQ(seen[12], "  Field 1:");
  EXPECT_EQ(Row(console, 2), "");
  EXPECT_EQ(Row(console, 3), "  Field 1:");
  EXPECT_EQ(Row(console, 8), kMoreBelow);
}

TEST(FormOnAnySize, AResizeKeepsTheCurrentFieldInViewAndWhatWasTyped) {
  MemoryConsole console(25, 80);
  const Form form = Numbered(8);
  for (int i = 0; i < 6; ++i) console.PushKey(kEnter);
  console.PushKey(Typed('4'));
  console.PushKey(Typed('2'));
  console.PushResize(8, 60);  // rows 2-6 the area, fields on 3-5
  console.PushKey(Typed('7'));
  console.PushResize(40, 100);
  console.PushKey(kPgDn);
  std::vector<std::string> seen;
  console.OnKeyRead([&](const MemoryConsole& c) {
    seen.push_back(CurrentLabel(c) + "|" + Row(c, c.Rows() - 1).substr(0, 5) + "|" +
                   std::to_string(c.CursorColumn()));
  });
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values.at("f7"), "427");
  ASSERT_EQ(seen.size(), 10u);
  // Field 7's cells from column 3 + 9: the cursor after "42" on column 14,
  // and there still after "427" (the last position).
  EXPECT_EQ(seen[8], "  Field 7:|Enter|14") << "after the first resize";
  EXPECT_EQ(seen[9], "  Field 7:|Enter|14") << "after the second";
  // On 40 rows every field fits again: no sign, each on its own row, the
  // old lines gone.
  EXPECT_EQ(Row(console, 8), "  Field 7: 427");
  EXPECT_EQ(Row(console, 2), "  Field 1:");
  EXPECT_EQ(Row(console, 39), kFormHelp);
  EXPECT_EQ(Row(console, 7), "  Field 6:");
  for (int row = 10; row <= 38; ++row) EXPECT_EQ(Row(console, row), "") << "row " << row;
}

TEST(FormOnAnySize, TooSmallShowsANoticeWhereOnlyTheCancelKeyActs) {
  const struct {
    const char* what;
    int rows, columns;
  } kSizes[] = {{"too low", 4, 80}, {"narrower than the form was", 25, 10}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(size.what);
    {
      SCOPED_TRACE("cancelled behind the notice");
      MemoryConsole console(25, 80);
      console.PushKey(Typed('5'));
      console.PushResize(size.rows, size.columns);
      console.PushKey(Typed('6'));  // dropped
      console.PushKey(kEnter);      // dropped
      console.PushKey(kCancel);
      std::string notice;
      console.OnKeyRead([&](const MemoryConsole& c) {
        if (c.keys_read() == 2) {
          for (int row = 1; row <= c.screen().Rows(); ++row) notice += Row(c, row) + " ";
          EXPECT_FALSE(c.screen().cursor.visible);
          EXPECT_FALSE(c.TransientRows().empty());
        }
      });
      const FormResult result = RunForm(console, Numbered(3));
      EXPECT_EQ(result.end, FormEnd::kCancelled);
      EXPECT_EQ(result.values.at("f1"), "5") << "what was typed is kept";
      EXPECT_NE(notice.find("Ctrl+X"), std::string::npos) << notice;
      for (int row = 1; row <= console.screen().Rows(); ++row) {
        EXPECT_EQ(Row(console, row), "") << "the notice goes with the form, row " << row;
      }
      EXPECT_TRUE(console.TransientRows().empty());
    }
    {
      SCOPED_TRACE("resized back");
      MemoryConsole console(25, 80);
      console.PushKey(Typed('5'));
      console.PushResize(size.rows, size.columns);
      console.PushKey(Typed('6'));  // dropped
      console.PushResize(25, 80);
      console.PushKey(Typed('7'));
      console.PushKey(kPgDn);
      const FormResult result = RunForm(console, Numbered(3));
      EXPECT_EQ(result.end, FormEnd::kSubmitted);
      EXPECT_EQ(result.values.at("f1"), "57");
      EXPECT_EQ(Row(console, 2), "  Field 1: 57");
      EXPECT_EQ(Row(console, 24), kFormHelp);
    }
  }
}

// A title the caller drew above the fields comes back after the notice,
// which took the whole screen.
TEST(FormOnAnySize, WhatLiesAboveTheFieldsComesBackAfterTheNotice) {
  MemoryConsole console(25, 80);
  console.SetColor(kBrightYellow, kBlue);
  console.MoveCursor(1, 3);
  console.Print("Order form \u00e9");
  console.SetColor(kWhite, kBlack);
  console.PushResize(3, 80);  // too low: the notice
  console.PushResize(25, 80);
  console.PushKey(kPgDn);
  EXPECT_EQ(RunForm(console, Numbered(2)).end, FormEnd::kSubmitted);
  EXPECT_EQ(Row(console, 1), "  Order form \u00e9");
  EXPECT_EQ(console.screen().At(1, 3), (Cell{U'O', kBrightYellow, kBlue}));
  EXPECT_EQ(Row(console, 2), "  Field 1:");
}

TEST(FormOnAnySize, ClearLinesBlanksTheHelpAndStatusLinesAtTheEnd) {
  for (const FormEnd end : {FormEnd::kSubmitted, FormEnd::kCancelled}) {
    MemoryConsole console(30, 90);
    Form form = Numbered(2);
    form.clear_lines = true;
    console.PushKey(Typed('1'));
    console.PushKey(end == FormEnd::kSubmitted ? kPgDn : kCancel);
    EXPECT_EQ(RunForm(console, form).end, end);
    EXPECT_EQ(Row(console, 29), "");
    EXPECT_EQ(Row(console, 30), "");
    EXPECT_EQ(Row(console, 2), "  Field 1: 1");
    EXPECT_TRUE(console.TransientRows().empty());
  }
}

}  // namespace
}  // namespace fmtinput
