// A paste into the demonstration on a pseudo-terminal: the terminal marks it
// as a paste, and the demo takes it exactly as the same keys typed.
#include <gtest/gtest.h>

#include <string>

#include "testing/pty_terminal.h"

namespace fmtinput {
namespace {

const char* const kDemo = FI_DEMO_PATH;

struct Seen {
  std::string screen;
  int bells = 0;
};

// Starts the demo, sends `input` into case 1's field and returns the screen
// once it has settled.
Seen RunCaseOne(const std::string& input) {
  PtyTerminal term;
  term.Spawn({kDemo});
  EXPECT_TRUE(term.WaitFor([&] { return term.CursorVisible() && term.CursorRow() == 11; }));
  term.Send(input);
  EXPECT_TRUE(term.WaitForQuiet(300));
  Seen seen{term.ScreenText(), term.Bells()};
  term.Send("\t\t");  // end the demo
  term.WaitExit();
  return seen;
}

TEST(DemoPaste, APasteIsTheSameKeysTyped) {
  // Refused characters, a Backspace and a line end that
  // ends the field, as they would be typed.
  for (const std::string& text :
       {std::string("987"), std::string("(98)7-x"), std::string("12\b3\r")}) {
    SCOPED_TRACE(testing::PrintToString(text));
    const Seen typed = RunCaseOne(text);
    const Seen pasted = RunCaseOne("\x1b[200~" + text + "\x1b[201~");
    EXPECT_EQ(pasted.screen, typed.screen);
    EXPECT_EQ(pasted.bells, typed.bells);
  }
}

}  // namespace
}  // namespace fmtinput
