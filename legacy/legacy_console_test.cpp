/*
 * Runs the legacy calls against an in-memory console and checks what they leave there: cells on
 * its screen, cursor, colours, queued keys and recorded waits. Nothing is really slept and no
 * terminal is needed. Adapters are made over a console the test owns, often as temporaries, so
 * expectations can be read from either side.
 */
#include "fmtinput/legacy/legacy_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput {
namespace {

TEST(LegacyConsole, PrintTextFillsOneCellPerByteWithItsGlyph) {
  MemoryConsole console;
  using std::string_view_literals::operator""sv;
  // The sv suffix keeps the zero byte as part of the text; taken as a C string it would end after
  // four bytes.
  LegacyConsole(console).PrintText("\x82\x9C\x1b\x01\x00\xFF\x7F"sv);
  const std::string shown = "é£\u2190\u263A  \u2302";
  EXPECT_EQ(console.screen().RowText(1).substr(0, shown.size()), shown);
  for (int column = 1; column <= 7; ++column) EXPECT_EQ(console.screen().At(1, column).width, 1);
  EXPECT_EQ(console.CursorColumn(), 8);
}

TEST(LegacyConsole, PrintNumberIsASignCellTheDigitsAndASpace) {
  struct Case {
    int16_t number;
    const char* shown;
  };
  // -32768 has no positive counterpart in 16 bits, so its digits come out right only because
  // PrintNumber widens to int before negating.
  const Case cases[] = {
      {5, " 5 "}, {0, " 0 "}, {-12, "-12 "}, {32767, " 32767 "}, {-32768, "-32768 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    MemoryConsole console;
    LegacyConsole legacy(console);
    legacy.MoveCursor(2, 3);
    legacy.PrintNumber(c.number);
    const std::string shown = c.shown;
    // Column 3 is index 2 of the row's text, as the cells before it are blank.
    EXPECT_EQ(console.screen().RowText(2).substr(2, shown.size()), shown);
    EXPECT_EQ(legacy.CursorColumn(), 3 + static_cast<int>(shown.size()));
  }
}

// Past the last column nothing is written and the cursor stops after the
// last cell, however long the text.
TEST(LegacyConsole, PrintTextStopsAtTheRightEdge) {
  MemoryConsole console(3, 10);
  LegacyConsole legacy(console);
  legacy.MoveCursor(1, 8);
  // From column 8 of 10 there is room for 10 - 8 + 1 = 3 cells. That leaves the cursor at 11,
  // where the room is 0 and the next PrintText returns at once.
  legacy.PrintText("abcdef");
  EXPECT_EQ(console.screen().RowText(1), "       abc");
  EXPECT_EQ(legacy.CursorColumn(), 11);
  legacy.PrintText("gh");
  EXPECT_EQ(console.screen().RowText(1), "       abc");
}

// The adapter keeps nothing of its own: legacy and core calls on one console
// share its cursor, colours and key queue, whichever adapter object is used.
TEST(LegacyConsole, SharesTheConsolesStateWithTheCoreCalls) {
  MemoryConsole console;
  // Two euro signs are queued so that each kind of reader meets one.
  console.PushKey(KeyOf("a"));
  console.PushKey(Key::Char(U'\u20AC'));
  console.PushKey(KeyOf("b"));
  console.PushKey(Key::Char(U'\u20AC'));
  console.PushKey(KeyOf("c"));
  LegacyConsole(console).SetColor(3, 4);
  EXPECT_EQ(console.Foreground(), PcColor(3));
  console.MoveCursor(5, 6);
  EXPECT_EQ(LegacyConsole(console).CursorRow(), 5);
  EXPECT_EQ(LegacyConsole(console).CursorColumn(), 6);
  EXPECT_EQ(LegacyConsole(console).PollKey(), "a");
  EXPECT_EQ(console.ReadKey(), Key::Char(U'\u20AC'));  // the core reads it as itself
  EXPECT_EQ(LegacyConsole(console).WaitKey(), "b");
  EXPECT_EQ(LegacyConsole(console).WaitKey(), "c");  // the legacy reader drops the second
  EXPECT_EQ(console.PendingKeys(), 0u);
}

TEST(LegacyConsole, SleepSecondsIsTheCoreWaitInWholeSeconds) {
  MemoryConsole console;
  LegacyConsole legacy(console);
  // Zero and negative pauses reach the console unchanged, not clamped or skipped.
  for (const int16_t seconds : {int16_t{5}, int16_t{0}, int16_t{-1}, int16_t{32767}}) {
    legacy.SleepSeconds(seconds);
  }
  const std::vector<std::chrono::milliseconds> expected = {
      std::chrono::seconds(5), std::chrono::seconds(0), std::chrono::seconds(-1),
      std::chrono::seconds(32767)};
  EXPECT_EQ(console.waits(), expected);
}

TEST(LegacyConsole, EndProgramEndsWithStatusZeroAndTheCursorShown) {
  MemoryConsole console;
  LegacyConsole legacy(console);
  // Hidden first, so that the final check shows that ending the program brought the cursor back.
  legacy.HideCursor();
  try {
    // EndProgram calls Exit in an endless loop; the exception thrown by the in-memory console is
    // the way out of it.
    legacy.EndProgram();
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_TRUE(console.screen().cursor.visible);
}

}  // namespace
}  // namespace fmtinput
