// Drawing on the screen model: UTF-8 text measured in columns, characters
// put one a cell, and wide characters that are never split.
#include "fmtinput/console/console.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/unicode/unicode.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using enum NamedColor;

// The widths of the cells from `column` on, as long as `count`: 1 for a
// narrow character, 2 and 0 for the two halves of a wide one.
std::vector<int> Widths(const Screen& screen, int row, int column, int count) {
  std::vector<int> widths;
  for (int c = column; c < column + count; ++c) {
    widths.push_back(screen.At(row, static_cast<int>(c)).width);
  }
  return widths;
}

// Each case runs on its own console and checks one print five ways: the characters, the cell
// widths, the cursor, the colours and the cell just past the text. Widths add up to the cursor's
// advance, so "名前:" at column 1 takes 2+0+2+0+1 = 5 columns and leaves the cursor at 6.
TEST(ConsolePrint, TextIsMeasuredInColumns) {
  struct Case {
    const char* what;
    std::string text;
    int column;               // where the text starts, on row 3
    std::string shown;        // the cells from there on, UTF-8
    // The length of this list also sets how many cells are compared, so a wide character needs
    // both its 2 and its 0 here.
    std::vector<int> widths;  // of those cells
    // A full row leaves the cursor at 81, one past the last column: nothing wraps to row 4.
    int cursor_after;
  };
  const Case kCases[] = {
      {"letters beyond ASCII", "Größe", 1, "Größe", {1, 1, 1, 1, 1}, 6},
      {"a sign beyond Latin-1", "Preis (€)", 1, "Preis (€)", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
      {"wide characters take two cells", "名前:", 1, "名前:", {2, 0, 2, 0, 1}, 6},
      {"a combining mark stays with its base, in NFC", "e\u0301x", 1, "\u00E9x", {1, 1}, 3},
      {"vowel signs and a virama stay with their letters", "नमस्ते", 1, "नमस्ते", {1, 1, 1, 1}, 5},
      {"a mark with no base goes on a dotted circle", "\u0301a", 1, "\u25CC\u0301a", {1, 1}, 3},
      {"an emoji ZWJ sequence is one cluster as wide as its first emoji",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467x",
       1,
       "\U0001F468\u200D\U0001F469\u200D\U0001F467x",
       {2, 0, 1},
       4},
      {"a flag is one cluster two columns wide",
       "\U0001F1EB\U0001F1F7x",
       1,
       "\U0001F1EB\U0001F1F7x",
       {2, 0, 1},
       4},
      {"a spacing vowel sign widens its letter", "नाम", 1, "नाम", {2, 0, 1}, 4},
      {"a VS16 leaves a narrow base narrow", "\u2714\uFE0Fx", 1, "\u2714\uFE0Fx", {1, 1}, 3},
      {"a control character shows as U+FFFD", "a\x1b[2Jb", 1, "a\uFFFD[2Jb", {1, 1, 1, 1, 1, 1}, 7},
      {"a bidirectional control shows as U+FFFD", "a\u202Eb", 1, "a\uFFFDb", {1, 1, 1}, 4},
      {"a malformed byte shows as U+FFFD",
       "a\xFF"
       "b",
       1,
       "a\uFFFDb",
       {1, 1, 1},
       4},
      {"a character cut short by the end", "a\xE5\x90", 1, "a\uFFFD", {1, 1}, 3},
      {"a character broken by the next one",
       "\xE5"
       "b",
       1,
       "\uFFFDb",
       {1, 1},
       3},
      {"text past the right edge is dropped", "abcd", 78, "abc", {1, 1, 1}, 81},
      {"a wide character in the last column leaves it blank", "x名y", 79, "x ", {1, 1}, 81},
      {"a wide character ending in the last column", "名y", 79, "名", {2, 0}, 81},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    console.SetColor(kCyan, kRed);
    console.MoveCursor(3, c.column);
    console.Print(c.text);
    const int count = static_cast<int>(c.widths.size());
    EXPECT_EQ(Cells(console.screen(), 3, c.column, count), c.shown);
    EXPECT_EQ(Widths(console.screen(), 3, c.column, count), c.widths);
    EXPECT_EQ(console.CursorColumn(), c.cursor_after);
    // The range takes in the right halves of wide characters and the blank left where a wide one
    // did not fit, so those cells must carry the print colours too.
    for (int column = c.column; column < c.column + count; ++column) {
      EXPECT_EQ(console.screen().At(3, column).fg, kCyan);
      EXPECT_EQ(console.screen().At(3, column).bg, kRed);
    }
    // Text that reaches the right edge has no next cell to read: "abcd" at 78 shows three cells,
    // and 78 + 3 = 81 is off the screen.
    if (c.column + count <= Screen::kDefaultColumns) {
      EXPECT_EQ(console.screen().At(3, static_cast<int>(c.column + count)), Cell{})
          << "the cell after the text is untouched";
    }
  }
}

// A wide character may not survive as one half. Writing 文 at column 2 covers the right half of 名
// and the left half of 前, so columns 1 and 4 become blanks of width 1 while x in column 5 stays.
TEST(ConsolePrint, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  struct Case {
    const char* what;
    int column;
    std::string text;
    bool cells;  // written with PrintCells, one cell a character
    std::string shown;
    std::vector<int> widths;
  };
  // Each starts from "名前x" at column 1: 名 in 1-2, 前 in 3-4, x in 5.
  const Case kCases[] = {
      {"the right half", 2, "a", false, " a前x", {1, 1, 2, 0, 1}},
      {"the left half", 3, "b", false, "名b x", {2, 0, 1, 1, 1}},
      {"a wide one over the right half and the next left half",
       2,
       "文",
       false,
       " 文 x",
       {1, 2, 0, 1, 1}},
      {"a whole pair", 1, "cd", false, "cd前x", {1, 1, 2, 0, 1}},
      {"a cell's character over a right half", 4, "é", true, "名 éx", {2, 0, 1, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    console.SetColor(kBlack, kWhite);
    // No cursor move comes first: a new console prints from row 1, column 1, which the columns in
    // the cases rely on.
    console.Print("名前x");
    console.SetColor(kWhite, kBlack);
    console.MoveCursor(1, c.column);
    if (c.cells) {
      // PrintCells takes code points, not UTF-8, so a case's text has to be well formed for
      // value() to succeed.
      console.PrintCells(DecodeUtf8(c.text).value());
    } else {
      console.Print(c.text);
    }
    EXPECT_EQ(Cells(console.screen(), 1, 1, 5), c.shown);
    EXPECT_EQ(Widths(console.screen(), 1, 1, 5), c.widths);
    // The same string must match for the whole row, so nothing may appear to the right of column
    // 5.
    EXPECT_EQ(Row(console, 1), c.shown);
  }
}

TEST(ConsolePrint, PrintCellsPutsEachCharacterInOneCellUnmeasured) {
  MemoryConsole console;
  console.PrintCells(U"\u00E9\u00A3\u2190\u263A  \u2302");
  EXPECT_EQ(Cells(console.screen(), 1, 1, 7), "é£\u2190\u263A  \u2302");
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(Widths(console.screen(), 1, 1, 7), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(console.CursorColumn(), 8);
  console.MoveCursor(1, 79);
  console.PrintCells(U"abc");  // what falls past the last column is dropped
  EXPECT_EQ(Cells(console.screen(), 1, 79, 2), "ab");
}

TEST(ConsolePrint, RowTextIsTheRowInUtf8) {
  MemoryConsole console;
  console.Print("Größe 名前 €");
  // The text fills 5 + 1 + 4 + 1 + 1 = 12 columns, as 名前 takes four. RowText pads with the
  // remaining 68 blanks and adds nothing for right halves.
  EXPECT_EQ(console.screen().RowText(1), "Größe 名前 €" + std::string(80 - 12, ' '));
}

TEST(ConsolePrint, ANarrowerScreenDropsAWideCharacterItWouldSplit) {
  Screen screen;
  // The pairs are built by hand: a lead cell of width 2, then a cell with character 0 and width 0.
  screen.At(1, 3) = Cell{U'名', kBlack, kWhite, 2};
  screen.At(1, 4) = Cell{0, kBlack, kWhite, 0};
  screen.At(2, 2) = Cell{U'前', kBlack, kWhite, 2};
  screen.At(2, 3) = Cell{0, kBlack, kWhite, 0};
  // Three columns remain. The cut falls between the halves of 名 in 3-4, while 前 in 2-3 still fits
  // whole.
  screen.Resize(5, 3);
  // The lead cell turns into an ordinary blank but keeps its colours.
  EXPECT_EQ(screen.At(1, 3), (Cell{U' ', kBlack, kWhite, 1}));
  EXPECT_EQ(screen.RowText(2), " 前");
}

// A program's own catch of std::exception sees the memory console's end,
// with the status asked for.
TEST(MemoryConsoleExit, IsAStdExceptionWithTheStatus) {
  MemoryConsole console;
  try {
    console.Exit(3);
  } catch (const std::exception& error) {
    const auto* ended = dynamic_cast<const ProgramEnded*>(&error);
    // An assertion that stops the test, because the next line dereferences the pointer, which is
    // null for any other exception type.
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->status, 3);
    EXPECT_NE(std::string(error.what()), "");
    EXPECT_TRUE(console.screen().cursor.visible);
    return;
  }
  // Reached only when Exit comes back without throwing, since the handler returns.
  FAIL() << "Exit returned";
}

}  // namespace
}  // namespace fmtinput
