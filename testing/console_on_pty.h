// A terminal console on a real pseudo-terminal read by libvterm, for the
// tests of the console and of what is drawn through it: a script runs on a
// TerminalConsole (the fixed 80x25 screen) in a child process whose
// terminal is the pty, and the test types keys and looks at what libvterm
// shows. The scene is a screen like the demo's, for cases that check
// nothing else was touched.
#pragma once

#include <termios.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fmtinput/console/terminal_console.h"
#include "testing/pty_terminal.h"

namespace fmtinput::test_console {

using Script = std::function<void(TerminalConsole&)>;

inline constexpr int kNotStarted = 99;  // the child's status when the console could not be set up

// Most cases run on the fixed 80x25 screen, whose notice shows on a smaller
// terminal; those about a screen that follows the terminal say so.
inline constexpr TerminalOptions kFixedScreen{.screen_size = ScreenSize::kFixed};

// The cursor's shapes as libvterm reports them (PtyTerminal::CursorShape).
inline constexpr int kShownBlock = 1;
inline constexpr int kShownUnderline = 2;

inline int RunOnConsole(const Script& script) {
  try {
    TerminalConsole console(kFixedScreen);
    script(console);
    return 0;
  } catch (const TerminalError&) {
    return kNotStarted;
  }
}

// A screen like the demo's: a title on row 3 and a field in black on white
// on row 11 with an underline cursor in it. Its last row with text is 11.
inline void DrawScene(Console& console) {
  console.SetColor(NamedColor::kWhite, NamedColor::kBlack);
  console.ClearScreen();
  console.MoveCursor(3, 18);
  console.Print("Test Formatted Input");
  console.MoveCursor(11, 8);
  console.Print("Enter Data: ");
  console.SetColor(NamedColor::kBlack, NamedColor::kWhite);
  console.Print("(   )    -    ");
  console.SetColor(NamedColor::kWhite, NamedColor::kBlack);
  console.ShowCursorAt(11, 21, CursorShape::kUnderline);
}

// A pty read by libvterm with a console script running on it.
class ConsoleOnPty {
 public:
  explicit ConsoleOnPty(int rows = 25, int cols = 80)
      : term(rows, cols), before(term.SlaveTermios()) {}

  void Start(Script script, const std::vector<std::string>& env = {}) {
    term.SpawnFunction([script = std::move(script)] { return RunOnConsole(script); }, env);
  }

  // The scene is shown exactly, with its underline cursor.
  bool SceneShown() {
    return term.RowText(3).substr(17, 20) == "Test Formatted Input" &&
           term.RowText(11).substr(7, 26) == "Enter Data: (   )    -    " && term.CursorVisible() &&
           term.CursorRow() == 11 && term.CursorCol() == 21 &&
           term.CursorShape() == kShownUnderline &&
           term.Cell(11, 20).bg_index == PcPaletteIndex(NamedColor::kWhite) &&
           term.Cell(11, 19).bg_index == PcPaletteIndex(NamedColor::kBlack);
  }

  void WaitForScene() {
    ASSERT_TRUE(term.WaitFor([&] { return SceneShown(); })) << term.ScreenText();
  }

  PtyTerminal term;
  termios before;  // the pty's modes before the program started
};

}  // namespace fmtinput::test_console
