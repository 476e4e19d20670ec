// Pasting into the record-entry example on a pseudo-terminal: the terminal's
// bracketed paste arrives as one event and is laid through the field's mask.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/pty_terminal.h"
#include "testing/screen_rows.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const char* const kRecordEntry = FI_RECORD_ENTRY_PATH;

std::string Pasted(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

bool InField(PtyTerminal& term, int row) {
  return term.WaitFor(
      [&] { return term.CursorVisible() && term.CursorRow() == row && term.CursorCol() >= 17; });
}

// The last bracketed-paste mode the program asked the terminal for.
char LastPasteMode(const PtyTerminal& term) {
  const std::string output = term.RawOutputSince(0);
  const size_t at = output.rfind("\x1b[?2004");
  return at == std::string::npos || at + 7 >= output.size() ? '?' : output[at + 7];
}

TEST(RecordEntryPaste, APhoneNumberInAnySpellingLandsWhole) {
  struct Case {
    std::string pasted;
    int bells;
  };
  const Case kCases[] = {
      {"(555) 123-4567", 0},    {"555-123-4567", 0},   {"5551234567", 0},
      {"555.123.4567", 0},      {"5551234567\r\n", 0},  // a copied line: its end submits nothing
      {"tel: 555 123 4567", 1},  // the letters and ':' have no place: one bell
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.pasted));
    PtyTerminal term;
    term.Spawn({kRecordEntry});
    ASSERT_TRUE(InField(term, 5)) << term.ScreenText();
    EXPECT_EQ(LastPasteMode(term), 'h') << "bracketed paste asked for";
    term.Send("Ada\r");
    ASSERT_TRUE(InField(term, 7)) << term.ScreenText();
    const int bells_before = term.Bells();
    term.Send(Pasted(c.pasted));
    ASSERT_TRUE(term.WaitFor([&] { return Row(term, 7) == "   Phone        (555) 123-4567"; }))
        << term.ScreenText();
    ASSERT_TRUE(term.WaitForQuiet());
    EXPECT_EQ(term.Bells() - bells_before, c.bells);
    EXPECT_EQ(term.CursorRow(), 7) << "still in the phone field";
    term.Send("\x18");  // Ctrl+X
    EXPECT_EQ(term.WaitExit(), 1);
    EXPECT_EQ(LastPasteMode(term), 'l') << "bracketed paste off after the hand-back";
  }
}

TEST(RecordEntryPaste, PasteModeIsOffAfterEveryWayOut) {
  struct Case {
    const char* what;
    int signal;  // 0: Ctrl+X
  };
  const Case kCases[] = {
      {"Ctrl+X", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    term.Spawn({kRecordEntry});
    ASSERT_TRUE(InField(term, 5)) << term.ScreenText();
    if (c.signal == 0) {
      term.Send("\x18");
    } else {
      term.Signal(c.signal);
    }
    term.WaitExit();
    EXPECT_EQ(LastPasteMode(term), 'l');
  }
  // Ctrl+Z hands the terminal back (mode off); fg takes it again (mode on).
  PtyTerminal term;
  term.Spawn({kRecordEntry});
  ASSERT_TRUE(InField(term, 5)) << term.ScreenText();
  term.Send("\x1a");
  ASSERT_TRUE(term.WaitStopped());
  // What the program wrote before it stopped may still be on its way from
  // the pty: it writes nothing more while stopped, so wait for it.
  EXPECT_TRUE(term.WaitFor([&] { return LastPasteMode(term) == 'l'; })) << term.ScreenText();
  term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitFor([&] { return LastPasteMode(term) == 'h'; })) << term.ScreenText();
  term.Send("\x18");
  EXPECT_EQ(term.WaitExit(), 1);
  EXPECT_EQ(LastPasteMode(term), 'l');
}

}  // namespace
}  // namespace fmtinput
