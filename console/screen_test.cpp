// The screen model's size: chosen at construction, changed by Resize, and
// kept to by every drawing call of the console.
#include "fmtinput/console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/legacy/legacy_console.h"

namespace fmtinput {
namespace {

TEST(Screen, IsEightyByTwentyFiveUnlessChosen) {
  const Screen screen;
  EXPECT_EQ(screen.Rows(), 25);
  EXPECT_EQ(screen.Columns(), 80);
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  const Screen wide(40, 120);
  EXPECT_EQ(wide.Rows(), 40);
  EXPECT_EQ(wide.Columns(), 120);
  EXPECT_EQ(wide.RowText(40), std::string(120, ' '));
}

TEST(Screen, SizeIsClampedToItsBounds) {
  const struct {
    int16_t rows, columns, want_rows, want_columns;
  } kCases[] = {
      {0, 0, 1, 1},
      {-3, 5, 1, 5},
      {Screen::kMaxRows, Screen::kMaxColumns, Screen::kMaxRows, Screen::kMaxColumns},
      {Screen::kMaxRows + 1, Screen::kMaxColumns + 1, Screen::kMaxRows, Screen::kMaxColumns},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    Screen screen(c.rows, c.columns);
    EXPECT_EQ(screen.Rows(), c.want_rows);
    EXPECT_EQ(screen.Columns(), c.want_columns);
    screen = Screen();
    screen.Resize(c.rows, c.columns);
    EXPECT_EQ(screen.Rows(), c.want_rows);
    EXPECT_EQ(screen.Columns(), c.want_columns);
  }
}

// Each cell holds a letter of its own, so that a cell copied to the wrong
// place shows.
Screen Lettered(int16_t rows, int16_t columns) {
  Screen screen(rows, columns);
  for (int16_t r = 1; r <= rows; ++r) {
    for (int16_t c = 1; c <= columns; ++c) {
      screen.At(r, c) = Cell{static_cast<uint8_t>('a' + (r * 7 + c) % 26), 1, 2};
    }
  }
  return screen;
}

TEST(Screen, ResizeKeepsWhatFitsAndBlanksTheRest) {
  const struct {
    const char* name;
    int16_t rows, columns;
  } kCases[] = {
      {"narrower and lower", 3, 4}, {"wider and taller", 8, 9}, {"wider, lower", 2, 9},
      {"narrower, taller", 7, 2},   {"the same", 5, 6},
  };
  const Screen before = Lettered(5, 6);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen screen = before;
    screen.Resize(c.rows, c.columns);
    ASSERT_EQ(screen.Rows(), c.rows);
    ASSERT_EQ(screen.Columns(), c.columns);
    for (int16_t r = 1; r <= c.rows; ++r) {
      for (int16_t col = 1; col <= c.columns; ++col) {
        const Cell want = r <= 5 && col <= 6 ? before.At(r, col) : Cell{};
        EXPECT_EQ(screen.At(r, col), want) << r << "," << col;
      }
    }
  }
}

TEST(Screen, ResizeClampsTheCursor) {
  Screen screen(10, 20);
  screen.cursor.row = 10;
  screen.cursor.column = 21;  // after the last cell
  screen.cursor.visible = true;
  screen.Resize(4, 8);
  EXPECT_EQ(screen.cursor.row, 4);
  EXPECT_EQ(screen.cursor.column, 9);
  EXPECT_TRUE(screen.cursor.visible);
  screen.Resize(30, 30);  // growing moves nothing
  EXPECT_EQ(screen.cursor.row, 4);
  EXPECT_EQ(screen.cursor.column, 9);
}

TEST(ConsoleSize, DrawingKeepsToTheScreensSize) {
  const struct { int16_t rows, columns; } kCases[] = {{25, 80}, {40, 120}, {5, 10}, {1, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    MemoryConsole console(c.rows, c.columns);
    EXPECT_EQ(console.Rows(), c.rows);
    EXPECT_EQ(console.Columns(), c.columns);
    // The cursor is clamped to the last cell, not to 25 x 80.
    console.MoveCursor(1000, 1000);
    EXPECT_EQ(console.CursorRow(), c.rows);
    EXPECT_EQ(console.CursorColumn(), c.columns);
    // Text stops at the right edge, the cursor after the last cell.
    console.MoveCursor(c.rows, 1);
    LegacyConsole(console).PrintText(std::string(static_cast<size_t>(c.columns) + 5, 'x'));
    EXPECT_EQ(console.screen().RowText(c.rows), std::string(static_cast<size_t>(c.columns), 'x'));
    EXPECT_EQ(console.CursorColumn(), c.columns + 1);
    // Clearing blanks every row in the current colours.
    console.SetColor(1, 2);
    console.ClearScreen();
    for (int16_t r = 1; r <= c.rows; ++r) {
      EXPECT_EQ(console.screen().At(r, c.columns), (Cell{' ', 1, 2}));
    }
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(ConsoleSize, AMemoryConsoleResizedKeepsWhatFits) {
  MemoryConsole console(25, 80);
  console.MoveCursor(2, 75);
  LegacyConsole(console).PrintText("hello");
  console.Resize(40, 120);
  EXPECT_EQ(console.Rows(), 40);
  EXPECT_EQ(console.Columns(), 120);
  EXPECT_EQ(console.screen().RowText(2).substr(74, 10), "hello     ");
  console.Resize(10, 77);
  EXPECT_EQ(console.screen().RowText(2).substr(74), "hel");
  EXPECT_EQ(console.CursorColumn(), 78);  // was after "hello", clamped to after the last cell
}

TEST(ConsoleSize, AQueuedResizeTakesEffectInItsTurn) {
  using Kind = Console::Input::Kind;
  {
    SCOPED_TRACE("ReadInput tells of it");
    MemoryConsole console;
    console.PushKey("a");
    console.PushResize(40, 120);
    console.PushKey("b");
    EXPECT_EQ(console.ReadInput(), (Console::Input{Kind::kKey, Key::Char('a')}));
    EXPECT_EQ(console.Columns(), 80) << "not before its turn";
    EXPECT_EQ(console.ReadInput().kind, Kind::kResize);
    EXPECT_EQ(console.Rows(), 40);
    EXPECT_EQ(console.Columns(), 120);
    EXPECT_EQ(console.ReadInput(), (Console::Input{Kind::kKey, Key::Char('b')}));
    EXPECT_EQ(console.keys_read(), 2) << "a resize is no key";
  }
  {
    SCOPED_TRACE("WaitKey and PollKey pass it by");
    MemoryConsole console;
    console.PushResize(10, 20);
    console.PushKey("a");
    console.PushResize(12, 30);
    EXPECT_EQ(LegacyConsole(console).WaitKey(), "a");
    EXPECT_EQ(console.Columns(), 20);
    EXPECT_EQ(LegacyConsole(console).PollKey(), "");
    EXPECT_EQ(console.Rows(), 12);
    EXPECT_EQ(console.Columns(), 30);
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

}  // namespace
}  // namespace fmtinput
