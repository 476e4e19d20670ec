// A program that leaves while a terminal console is open, by std::exit or
// by returning from main, gets the terminal back as it was found: its modes
// (echo, line mode), bracketed paste off, colours reset and the cursor
// shown below the last row with text; its exit status stands.
#include <gtest/gtest.h>

#include <string>

#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

TEST(ConsoleAtExit, TheTerminalIsHandedBack) {
  for (const char* mode : {"exit", "return"}) {
    SCOPED_TRACE(mode);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    term.Spawn({FI_EXIT_PROBE_PATH, mode});
    EXPECT_EQ(term.WaitExit(), 3);
    EXPECT_NE(term.RowText(3).find("exit probe"), std::string::npos) << term.ScreenText();
    const std::string output = term.RawOutputSince(0);
    EXPECT_NE(output.find("\x1b[?2004h"), std::string::npos) << "bracketed paste was asked for";
    const std::string off = "\x1b[?2004l";
    EXPECT_TRUE(output.size() >= off.size() && output.substr(output.size() - off.size()) == off)
        << "bracketed paste off at the end";
    // The probe's only text is on row 3.
    ExpectHandedBack(term, before, 4);
  }
}

}  // namespace
}  // namespace fmtinput
