// The harness itself, on programs whose output is known: the other suites
// trust what it says about colours, environment, signals and exit status.
#include "pty_terminal.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <string>

namespace fmtinput {
namespace {

// Runs a shell command on the pty.
void RunShell(PtyTerminal& term, const std::string& command,
              const std::vector<std::string>& env = {}) {
  term.Spawn({"/bin/sh", "-c", command}, env);
}

TEST(PtyTerminal, ColoursComeBackAsPcPaletteIndices) {
  struct Case {
    const char* sgr;
    int fg;
    int bg;
  };
  static constexpr Case kCases[] = {
      {"31;44", 4, 1},    // ANSI red is PC 4, ANSI blue PC 1
      {"33;46", 6, 3},    // ANSI yellow is PC brown 6, ANSI cyan PC 3
      {"94;101", 9, 12},  // bright forms
      {"0", PtyTerminal::kDefaultColour, PtyTerminal::kDefaultColour},
      {"38;5;200", PtyTerminal::kOtherColour, PtyTerminal::kDefaultColour},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.sgr);
    PtyTerminal term;
    RunShell(term, std::string("printf '\\033[") + test.sgr + "mX'");
    EXPECT_EQ(term.WaitExit(), 0);
    ASSERT_EQ(term.Cell(1, 1).chars, U"X");
    EXPECT_EQ(term.Cell(1, 1).fg_index, test.fg);
    EXPECT_EQ(term.Cell(1, 1).bg_index, test.bg);
  }
}

TEST(PtyTerminal, ReportsExitStatusAndSignals) {
  struct Case {
    const char* command;
    int status;
  };
  static constexpr Case kCases[] = {
      {"exit 3", 3},
      {"kill -TERM $$", -SIGTERM},
      {"kill -INT $$", -SIGINT},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.command);
    PtyTerminal term;
    RunShell(term, test.command);
    EXPECT_EQ(term.WaitExit(), test.status);
  }
}

TEST(PtyTerminal, RunsTheProgramInTheForegroundOfItsOwnTerminal) {
  PtyTerminal term;
  // The program's terminal is the pty and its group is the foreground one:
  // Ctrl+C from the keyboard reaches it.
  // (exec: a shell that forks its child with vfork cannot be stopped or
  // interrupted cleanly while the child starts.)
  RunShell(term, "test -t 0 && test -t 1 && echo tty:$TERM; exec sleep 30");
  ASSERT_TRUE(term.WaitForText(1, "tty:xterm-256color")) << term.ScreenText();
  term.Send("\x03");
  EXPECT_EQ(term.WaitExit(), -SIGINT);
}

TEST(PtyTerminal, ExtraEnvironmentOverridesTerm) {
  PtyTerminal term;
  RunShell(term, "echo \"$TERM $EXTRA\"", {"TERM=linux", "EXTRA=yes"});
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.RowText(1).substr(0, 9), "linux yes");
}

TEST(PtyTerminal, ResizeSignalsTheProgramAndHangUpEndsIt) {
  PtyTerminal term;
  RunShell(term,
           "trap 'echo \"size $(stty size)\"' WINCH; echo ready; while :; do sleep 0.05; done");
  ASSERT_TRUE(term.WaitForText(1, "ready"));
  term.Resize(30, 100);
  EXPECT_TRUE(term.WaitForText(2, "size 30 100")) << term.ScreenText();
  EXPECT_EQ(term.rows(), 30);
  term.CloseMaster();
  EXPECT_EQ(term.WaitExit(), -SIGHUP);
}

TEST(PtyTerminal, StopAndContinueAreSeen) {
  PtyTerminal term;
  RunShell(term, "echo ready; exec sleep 30");
  ASSERT_TRUE(term.WaitForText(1, "ready"));
  term.Send("\x1a");  // Ctrl+Z: stops it only when its group is not orphaned
  EXPECT_TRUE(term.WaitStopped());
  term.Signal(SIGCONT);
  term.Signal(SIGTERM);
  EXPECT_EQ(term.WaitExit(), -SIGTERM);
}

}  // namespace
}  // namespace fmtinput
