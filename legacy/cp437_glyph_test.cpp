// Code page 437 text on a real terminal: LegacyConsole's bytes drawn by the
// terminal console on a pseudo-terminal read by libvterm. Every byte shows
// as its glyph and none reaches the terminal as a control, in the first
// frame and in every difference drawn after it. The program runs in a child
// on the pty; the test makes the same calls on a LegacyConsole over a
// MemoryConsole, whose screen is what the terminal must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/console/terminal_console.h"
#include "fmtinput/legacy/legacy_console.h"
#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

constexpr TerminalOptions kFixedScreen{.screen_size = ScreenSize::kFixed};

// The character a terminal shows for a model cell's character: the
// character itself (0 is a blank).
char32_t ExpectedGlyph(char32_t ch) { return ch == 0 ? U' ' : ch; }

char32_t ShownGlyph(const PtyTerminal::CellInfo& cell) {
  return cell.chars.empty() ? U' ' : cell.chars[0];
}

// Where the terminal differs from the model: every cell, its colours, and
// the cursor's visibility, place and shape. Empty when it shows the model.
std::string Difference(const PtyTerminal& term, const Screen& screen) {
  for (int row = 1; row <= Screen::kDefaultRows; ++row) {
    for (int column = 1; column <= Screen::kDefaultColumns; ++column) {
      const Cell& want = screen.At(row, column);
      const PtyTerminal::CellInfo got = term.Cell(row, column);
      // libvterm keeps no colours of its own for a wide character's right
      // half: only that it is one.
      if (want.IsContinuation()) {
        if (got.continuation) continue;
      } else if (ShownGlyph(got) == ExpectedGlyph(want.ch) && got.width == want.width &&
                 !got.continuation && got.fg_index == PcPaletteIndex(want.fg) &&
                 got.bg_index == PcPaletteIndex(want.bg)) {
        continue;
      }
      std::ostringstream out;
      out << "cell (" << row << ", " << column << "): U+" << std::hex
          << static_cast<uint32_t>(want.ch) << std::dec << " width " << int{want.width} << " "
          << PcPaletteIndex(want.fg) << " on " << PcPaletteIndex(want.bg) << " shows U+" << std::hex
          << static_cast<uint32_t>(ShownGlyph(got)) << std::dec << " " << got.fg_index << " on "
          << got.bg_index << "\n"
          << term.ScreenText();
      return out.str();
    }
  }
  const CursorState& cursor = screen.cursor;
  if (term.CursorVisible() != cursor.visible) {
    return cursor.visible ? "cursor hidden, want shown" : "cursor shown, want hidden";
  }
  if (!cursor.visible) return "";
  // libvterm's shapes: 1 block, 2 underline, 3 bar.
  const int shape = cursor.shape == CursorShape::kBlock       ? 1
                    : cursor.shape == CursorShape::kUnderline ? 2
                                                              : 3;
  const int column = std::min<int>(cursor.column, Screen::kDefaultColumns);
  if (term.CursorRow() != cursor.row || term.CursorCol() != column || term.CursorShape() != shape) {
    return "cursor at (" + std::to_string(term.CursorRow()) + ", " +
           std::to_string(term.CursorCol()) + ") shape " + std::to_string(term.CursorShape()) +
           ", want (" + std::to_string(cursor.row) + ", " + std::to_string(column) + ") shape " +
           std::to_string(shape);
  }
  return "";
}

// Runs `draw` on a LegacyConsole over the terminal console in a child on
// `term`: each call of `draw` is one frame, shown while the child waits for
// a key; a key typed goes on to the next. The child ends after `frames`.
template <typename Draw>
void SpawnFrames(PtyTerminal& term, int frames, Draw draw) {
  term.SpawnFunction([frames, draw]() mutable {
    TerminalConsole console(kFixedScreen);
    LegacyConsole legacy(console);
    for (int frame = 0; frame < frames; ++frame) {
      draw(legacy);
      legacy.WaitKey();
    }
    return 0;
  });
}

TEST(Cp437Glyphs, EveryByteIsDrawnAsItsGlyphAndActsOnNothing) {
  const auto draw = [](LegacyConsole& legacy) {
    legacy.SetColor(7, 0);
    for (int row = 0; row < 4; ++row) {
      std::string bytes;
      for (int byte = row * 64; byte < row * 64 + 64; ++byte) bytes += static_cast<char>(byte);
      legacy.MoveCursor(static_cast<int16_t>(1 + row), 1);
      legacy.PrintText(bytes);
    }
    // A text that would clear the screen, change colours, move and ring if
    // its bytes reached the terminal as themselves: bright yellow on blue.
    using std::string_view_literals::operator""sv;
    legacy.SetColor(14, 1);
    legacy.MoveCursor(12, 1);
    legacy.PrintText(
        "\x1b[2J\x1b[31m\r\n\b\x07\x1b"
        "c\x00\x9b"
        "2J"sv);
    legacy.ShowCursorAt(10, 5, 7, 7);  // an underline
  };
  PtyTerminal term(25, 80);
  SpawnFrames(term, 1, draw);
  MemoryConsole model;
  LegacyConsole model_legacy(model);
  draw(model_legacy);
  ASSERT_TRUE(term.WaitFor([&] { return Difference(term, model.screen()).empty(); }))
      << Difference(term, model.screen());
  const std::string bytes = term.RawOutputSince(0);
  EXPECT_TRUE(OnlyTerminalConsoleControls(bytes));
  EXPECT_EQ(Difference(term, model.screen()), "");
  EXPECT_EQ(term.Bells(), 0);
  EXPECT_EQ(term.ScrolledLines(), 0);
  EXPECT_EQ(term.Cell(1, 1).chars, U" ") << "byte 0 is a blank cell";
  EXPECT_EQ(term.Cell(4, 64).chars, U" ") << "byte 255 is a blank cell";
  EXPECT_EQ(term.Cell(1, 28).chars, U"\u2190") << "ESC shows as its glyph";
  term.Send("x");
  EXPECT_EQ(term.WaitExit(), 0);
}

// Random runs of bytes in random colours, often on the same few rows as an
// editor makes them (so that every kind of cursor move gets used), runs up
// to the last column, and a cursor anywhere in every shape; the same steps
// from the same seed in the program and on the model.
class RandomScreen {
 public:
  void Step(LegacyConsole& legacy) {
    for (int run = Pick(0, 3); run > 0; --run) {
      static constexpr int kBusyRows[] = {1, 11, 12, 25};
      const int row = Pick(0, 1) == 0 ? kBusyRows[Pick(0, 3)] : Pick(1, Screen::kDefaultRows);
      const int column = Pick(1, Screen::kDefaultColumns);
      const auto fg = static_cast<int16_t>(Pick(0, 15));
      const auto bg = static_cast<int16_t>(Pick(0, 3) == 0 ? Pick(0, 15) : 0);
      std::string bytes;
      for (int length = Pick(1, 6), at = column; length > 0 && at <= Screen::kDefaultColumns;
           --length, ++at) {
        bytes += static_cast<char>(Pick(0, 255));
      }
      legacy.SetColor(fg, bg);
      legacy.MoveCursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
      legacy.PrintText(bytes);
    }
    if (Pick(0, 1) == 0) {
      cursor_.row = std::clamp(cursor_.row + Pick(-2, 2), 1, 25);
      cursor_.column = std::clamp(cursor_.column + Pick(-4, 4), 1, 81);
    }
    if (Pick(0, 9) == 0) cursor_.visible = !cursor_.visible;
    if (Pick(0, 9) == 0) {
      const CursorShape shapes[] = {CursorShape::kUnderline, CursorShape::kBlock,
                                    CursorShape::kBar};
      cursor_.shape = shapes[Pick(0, 2)];
    }
    // The cursor through the core console the adapter shares: a bar has no
    // scan lines. Its column 81 (after the last cell) is clamped to 80.
    Console& console = legacy.core();
    if (cursor_.visible) {
      console.ShowCursorAt(cursor_.row, cursor_.column, cursor_.shape);
    } else {
      console.MoveCursor(cursor_.row, cursor_.column);
      console.HideCursor();
    }
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_{20240611};
  CursorState cursor_;
};

TEST(Cp437Glyphs, RandomDifferencesKeepTheTerminalEqualToTheModel) {
  constexpr int kSteps = 300;
  PtyTerminal term(25, 80);
  SpawnFrames(term, kSteps,
              [screen = RandomScreen()](LegacyConsole& legacy) mutable { screen.Step(legacy); });
  MemoryConsole model;
  LegacyConsole model_legacy(model);
  RandomScreen screen;
  size_t seen = 0;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    screen.Step(model_legacy);
    ASSERT_TRUE(term.WaitFor([&] { return Difference(term, model.screen()).empty(); }))
        << Difference(term, model.screen());
    ASSERT_TRUE(OnlyTerminalConsoleControls(term.RawOutputSince(seen)));
    seen = term.BytesReceived();
    if (step + 1 < kSteps) term.Send("x");
  }
  EXPECT_EQ(term.ScrolledLines(), 0);
  term.Send("x");
  EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
}  // namespace fmtinput
