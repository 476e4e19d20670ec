// The screen model's size: chosen at construction, changed by Resize, and
// kept to by every drawing call of the console.
#include "fmtinput/console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/memory_console.h"

namespace fmtinput {
namespace {

using enum NamedColor;

// Rows are numbered from 1, so RowText(25) is the last row. Comparing it with 80 spaces shows that
// a new screen starts blank as well as being the right size.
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
    int rows, columns, want_rows, want_columns;
  } kCases[] = {
      {0, 0, 1, 1},
      {-3, 5, 1, 5},
      {Screen::kMaxRows, Screen::kMaxCells / Screen::kMaxRows, Screen::kMaxRows,
       Screen::kMaxCells / Screen::kMaxRows},
      {Screen::kMaxRows + 1, 80, Screen::kMaxRows, 80},
      {25, Screen::kMaxColumns, 25, Screen::kMaxColumns},
      {3, Screen::kMaxColumns + 1, 3, Screen::kMaxColumns},
      // More cells than kMaxCells: the columns kept, fewer rows.
      {Screen::kMaxRows, Screen::kMaxColumns, Screen::kMaxCells / Screen::kMaxColumns,
       Screen::kMaxColumns},
      {65535, 65535, Screen::kMaxCells / Screen::kMaxColumns, Screen::kMaxColumns},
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
Screen Lettered(int rows, int columns) {
  Screen screen(rows, columns);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      screen.At(r, c) = Cell{static_cast<uint8_t>('a' + (r * 7 + c) % 26), kBlue, kGreen};
    }
  }
  return screen;
}

TEST(Screen, ResizeKeepsWhatFitsAndBlanksTheRest) {
  const struct {
    const char* name;
    int rows, columns;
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
    for (int r = 1; r <= c.rows; ++r) {
      for (int col = 1; col <= c.columns; ++col) {
        const Cell want = r <= 5 && col <= 6 ? before.At(r, col) : Cell{};
        EXPECT_EQ(screen.At(r, col), want) << r << "," << col;
      }
    }
  }
}

// The cursor may stand one column past the last cell, so 21 on 20 columns becomes 9 on 8 columns,
// not 8. The row has no such extra place and stops at 4.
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

// The rows' write counts, one a row.
std::vector<uint64_t> WriteCounts(const Screen& screen) {
  std::vector<uint64_t> counts;
  for (int r = 1; r <= screen.Rows(); ++r) counts.push_back(screen.RowWrites(r));
  return counts;
}

// The write counts tell a renderer which rows it may pass over unread: every
// way of changing a row must count it, and nothing else may.
TEST(Screen, RowWritesCountEveryWayARowChangesAndNothingElse) {
  const struct {
    const char* what;
    void (*act)(Screen&);
    std::vector<int> counted;  // the rows whose count changes
  } kCases[] = {
      {"a cell written", [](Screen& s) { s.At(2, 3) = Cell{U'x'}; }, {2}},
      {"a cell read", [](Screen& s) { static_cast<void>(std::as_const(s).At(2, 3)); }, {}},
      {"the last cell written", [](Screen& s) { s.At(4, 6).fg = kCyan; }, {4}},
      {"the cursor moved", [](Screen& s) { s.cursor.row = 3; }, {}},
      {"resized to the same size", [](Screen& s) { s.Resize(4, 6); }, {}},
      {"resized narrower", [](Screen& s) { s.Resize(4, 5); }, {1, 2, 3, 4}},
      {"resized lower", [](Screen& s) { s.Resize(3, 6); }, {1, 2, 3}},
      {"a cell copied from another row, both through the non-const At",
       [](Screen& s) { s.At(1, 1) = s.At(3, 1); },
       {1, 3}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Screen screen(4, 6);
    screen.At(1, 1) = Cell{U'a'};
    const std::vector<uint64_t> before = WriteCounts(screen);
    c.act(screen);
    const std::vector<uint64_t> after = WriteCounts(screen);
    for (int r = 1; r <= screen.Rows(); ++r) {
      const bool counted = std::find(c.counted.begin(), c.counted.end(), r) != c.counted.end();
      const auto i = static_cast<size_t>(r - 1);
      if (counted) {
        EXPECT_NE(after[i], before[i]) << "row " << r;
      } else {
        EXPECT_EQ(after[i], before[i]) << "row " << r;
      }
    }
  }
}

// A copy, or a screen assigned to, carries the other's counts under an Id
// of its own; equality looks at the contents only.
TEST(Screen, CopiesTakeANewIdAndCompareByContents) {
  Screen original(3, 4);
  original.At(2, 2) = Cell{U'b', kBlue, kGreen};
  original.cursor = CursorState{2, 3, true, CursorShape::kBlock};
  const uint64_t id = original.Id();
  EXPECT_NE(id, 0u);

  const Screen copy = original;
  EXPECT_EQ(copy, original);
  EXPECT_NE(copy.Id(), id);
  EXPECT_EQ(WriteCounts(copy), WriteCounts(original));

  Screen assigned(3, 4);
  const uint64_t assigned_id = assigned.Id();
  assigned = original;
  EXPECT_EQ(assigned, original);
  EXPECT_NE(assigned.Id(), assigned_id);
  EXPECT_NE(assigned.Id(), id);
  EXPECT_NE(assigned.Id(), copy.Id());

  Screen moved_into(3, 4);
  const uint64_t moved_into_id = moved_into.Id();
  moved_into = Screen(original);
  EXPECT_EQ(moved_into, original);
  EXPECT_NE(moved_into.Id(), moved_into_id);
  const Screen moved_from_copy(std::move(moved_into));
  EXPECT_EQ(moved_from_copy, original);
  EXPECT_NE(moved_from_copy.Id(), id);

  // Written again with what it held, the row counts, and stays equal.
  Screen rewritten = original;
  rewritten.At(2, 2) = std::as_const(original).At(2, 2);
  EXPECT_EQ(rewritten, original);
  EXPECT_NE(rewritten.RowWrites(2), original.RowWrites(2));
  rewritten.At(2, 2).fg = kMagenta;
  EXPECT_NE(rewritten, original);
  Screen moved_cursor = original;
  moved_cursor.cursor.column = 1;
  EXPECT_NE(moved_cursor, original);
  EXPECT_NE(Screen(3, 5), Screen(3, 4));
}

TEST(ConsoleSize, DrawingKeepsToTheScreensSize) {
  const struct { int rows, columns; } kCases[] = {{25, 80}, {40, 120}, {5, 10}, {1, 1}};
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
    console.Print(std::string(static_cast<size_t>(c.columns) + 5, 'x'));
    EXPECT_EQ(console.screen().RowText(c.rows), std::string(static_cast<size_t>(c.columns), 'x'));
    EXPECT_EQ(console.CursorColumn(), c.columns + 1);
    // Clearing blanks every row in the current colours.
    console.SetColor(kBlue, kGreen);
    console.ClearScreen();
    for (int r = 1; r <= c.rows; ++r) {
      EXPECT_EQ(console.screen().At(r, c.columns), (Cell{' ', kBlue, kGreen}));
    }
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(ConsoleSize, AMemoryConsoleResizedKeepsWhatFits) {
  MemoryConsole console(25, 80);
  console.MoveCursor(2, 75);
  console.Print("hello");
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
    console.PushKey(Key::Char('a'));
    console.PushResize(40, 120);
    console.PushKey(Key::Char('b'));
    EXPECT_EQ(console.ReadInput(), (Console::Input{Kind::kKey, Key::Char('a')}));
    EXPECT_EQ(console.Columns(), 80) << "not before its turn";
    EXPECT_EQ(console.ReadInput().kind, Kind::kResize);
    EXPECT_EQ(console.Rows(), 40);
    EXPECT_EQ(console.Columns(), 120);
    EXPECT_EQ(console.ReadInput(), (Console::Input{Kind::kKey, Key::Char('b')}));
    EXPECT_EQ(console.keys_read(), 2) << "a resize is no key";
  }
  {
    SCOPED_TRACE("ReadKey and TryReadKey pass it by");
    MemoryConsole console;
    console.PushResize(10, 20);
    console.PushKey(Key::Char('a'));
    console.PushResize(12, 30);
    EXPECT_EQ(console.ReadKey(), Key::Char('a'));
    EXPECT_EQ(console.Columns(), 20);
    EXPECT_EQ(console.TryReadKey(), std::nullopt);
    EXPECT_EQ(console.Rows(), 12);
    EXPECT_EQ(console.Columns(), 30);
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

// A passing of time is its own thing in the script, not a resize of some
// size: a resize to 0 x 0 (clamped to the smallest screen) is a resize, and
// a timeout leaves the size alone.
TEST(ConsoleSize, AQueuedTimeoutIsNoResize) {
  using Kind = Console::Input::Kind;
  MemoryConsole console(25, 80);
  console.PushResize(0, 0);
  console.PushTimeout();
  console.PushKey(Key::Char('a'));
  const std::optional<Console::Input> resize = console.ReadInputFor(std::chrono::seconds(1));
  ASSERT_TRUE(resize);
  EXPECT_EQ(resize->kind, Kind::kResize) << "a resize to 0 x 0 is read as a timeout";
  EXPECT_EQ(console.Rows(), 1);
  EXPECT_EQ(console.Columns(), 1);
  console.PushResize(25, 80);
  EXPECT_EQ(console.ReadInputFor(std::chrono::seconds(1)), std::nullopt);
  EXPECT_EQ(console.Rows(), 1) << "a timeout resized the screen";
  console.HandOutKeysInRuns(true);
  EXPECT_EQ(console.TakeKeyInRun(), Key::Char('a'));
  EXPECT_EQ(console.ReadInput().kind, Kind::kResize);
  EXPECT_EQ(console.Rows(), 25);
  EXPECT_EQ(console.PendingKeys(), 0u);
}

}  // namespace
}  // namespace fmtinput
