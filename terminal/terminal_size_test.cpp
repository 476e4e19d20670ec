// The terminal console whose screen follows the terminal's size, on a pty
// read by libvterm: the model is the terminal's size at start and after
// every resize, the whole terminal is drawn, and the program is told.
#include <gtest/gtest.h>

#include <string>

#include "fmtinput/console/terminal_console.h"
#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

using enum NamedColor;

constexpr TerminalOptions kFollow{.screen_size = ScreenSize::kFollowTerminal};

// Draws, for the screen's size: the size and the resizes told so far on
// row 1, a corner mark in each corner and a field of 0 on 7 ending in the
// last column of the last row.
void DrawSized(Console& console, int resizes) {
  console.SetColor(kWhite, kBlack);
  console.ClearScreen();
  const int rows = console.Rows();
  const int columns = console.Columns();
  console.MoveCursor(1, 1);
  console.Print("<" + std::to_string(rows) + "x" + std::to_string(columns) + " resized " +
                std::to_string(resizes));
  console.MoveCursor(1, columns);
  console.Print(">");
  console.MoveCursor(rows, 1);
  console.Print("[");
  console.SetColor(kBlack, kWhite);
  console.MoveCursor(rows, columns - 4);
  console.Print("field");
  console.SetColor(kWhite, kBlack);
  console.ShowCursorAt(rows, static_cast<int>(columns - 4), CursorShape::kUnderline);
}

// Lays itself out again after every resize; "e" ends the program.
int SizedUntilEnd() {
  try {
    TerminalConsole console(0, 1, kFollow);
    int resizes = 0;
    DrawSized(console, resizes);
    for (;;) {
      const Console::Input input = console.ReadInput();
      if (input.kind == Console::Input::Kind::kResize) DrawSized(console, ++resizes);
      if (input.kind == Console::Input::Kind::kKey && input.key == Key::Char('e')) return 0;
    }
  } catch (const TerminalError&) {
    return 99;
  }
}

// The terminal shows DrawSized's screen for its size, told `resizes` times.
bool ShowsSized(const PtyTerminal& term, int resizes) {
  const int rows = term.rows();
  const int columns = term.cols();
  const std::string head = "<" + std::to_string(rows) + "x" + std::to_string(columns) +
                           " resized " + std::to_string(resizes);
  return term.RowText(1).substr(0, head.size() + 1) == head + " " &&
         term.Cell(1, columns).chars == U">" && term.Cell(rows, 1).chars == U"[" &&
         term.RowText(rows).substr(static_cast<size_t>(columns - 5)) == "field" &&
         term.Cell(rows, columns).bg_index == 7 && term.CursorRow() == rows &&
         term.CursorCol() == columns - 4 && term.CursorVisible();
}

TEST(TerminalConsoleFollowingSize, TheWholeTerminalIsDrawn) {
  PtyTerminal term(40, 120);
  term.SpawnFunction(&SizedUntilEnd);
  ASSERT_TRUE(term.WaitFor([&] { return ShowsSized(term, 0); })) << term.ScreenText();
  EXPECT_EQ(term.ScrolledLines(), 0) << "the last cell written scrolls nothing";
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Wider than a thousand columns, as a tmux window or a small font on a wall
// of monitors can be: the whole terminal is the screen still.
TEST(TerminalConsoleFollowingSize, ATerminalOfThousandsOfColumnsIsDrawnWhole) {
  PtyTerminal term(20, 2500);
  term.SpawnFunction(&SizedUntilEnd);
  ASSERT_TRUE(term.WaitFor([&] { return ShowsSized(term, 0); })) << term.RowText(1).substr(0, 40);
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(TerminalConsoleFollowingSize, EveryResizeIsFollowedAndTold) {
  PtyTerminal term(25, 80);
  term.SpawnFunction(&SizedUntilEnd);
  ASSERT_TRUE(term.WaitFor([&] { return ShowsSized(term, 0); })) << term.ScreenText();
  const struct {
    int rows, columns;
  } kSizes[] = {{40, 120}, {10, 40}, {3, 30}, {40, 160}, {25, 80}};
  int resizes = 0;
  for (const auto& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    term.Resize(size.rows, size.columns);
    ++resizes;
    ASSERT_TRUE(term.WaitFor([&] { return ShowsSized(term, resizes); })) << term.ScreenText();
    EXPECT_EQ(term.ScreenText().find("needs"), std::string::npos) << "no notice: the screen fits";
  }
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

// A program that draws once and never looks at resizes: what fitted stays,
// drawn in full on the new size.
TEST(TerminalConsoleFollowingSize, WhatFitsIsKeptAcrossAResize) {
  PtyTerminal term(20, 100);
  term.SpawnFunction([] {
    try {
      TerminalConsole console(0, 1, kFollow);
      console.MoveCursor(2, 5);
      console.Print("kept");
      console.MoveCursor(2, 95);
      console.Print("cut");
      console.ShowCursorAt(2, 9, CursorShape::kUnderline);
      while (console.ReadKey() != Key::Char('e')) {
      }
      return console.Rows() == 12 && console.Columns() == 50 ? 0 : 1;
    } catch (const TerminalError&) {
      return 99;
    }
  });
  ASSERT_TRUE(term.WaitForText(2, "cut")) << term.ScreenText();
  term.Resize(12, 50);
  ASSERT_TRUE(term.WaitFor([&] {
    return term.RowText(2) == "    kept" + std::string(42, ' ') && term.CursorCol() == 9;
  })) << term.ScreenText();
  term.Resize(30, 120);  // what was cut does not come back
  ASSERT_TRUE(term.WaitFor([&] { return term.CursorRow() == 2 && term.ScreenText().size() > 0; }));
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.RowText(2), "    kept" + std::string(112, ' '));
  term.Resize(12, 50);
  ASSERT_TRUE(term.WaitForQuiet());
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

// An inline region wider than 80 columns: the model grows to hold it.
TEST(TerminalConsoleInline, ARegionWiderThanEightyColumns) {
  PtyTerminal term(25, 160);
  term.SpawnFunction([] {
    try {
      TerminalConsole console(0, 1,
                              TerminalOptions{.inline_region = true, .rows = 2, .columns = 150});
      console.MoveCursor(2, 1);
      console.Print(std::string(149, '-') + "|");
      console.ShowCursorAt(2, 150, CursorShape::kUnderline);
      while (console.ReadKey() != Key::Char('e')) {
      }
      return console.Columns() == 150 ? 0 : 1;
    } catch (const TerminalError&) {
      return 99;
    }
  });
  ASSERT_TRUE(term.WaitForText(2, std::string(149, '-') + "|")) << term.ScreenText();
  EXPECT_EQ(term.CursorCol(), 150);
  term.Send("e");
  EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
}  // namespace fmtinput
