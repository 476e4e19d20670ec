// The example programs as a user runs them: the real executables on a
// pseudo-terminal (80x25 unless a case says), read by libvterm, and what they print once they have
// handed the terminal back.
#include <gtest/gtest.h>

#include <string>

#include "testing/pty_terminal.h"
#include "testing/screen_rows.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kEnter = "\r";

bool CursorAt(const PtyTerminal& term, int row, int column) {
  return term.CursorVisible() && term.CursorRow() == row && term.CursorCol() == column;
}

// The README's program, on terminals of the usual sizes: 80x24 is xterm's
// and tmux's default, smaller than the PC's 80x25, and the library's console
// follows the terminal, so the field shows on every one (no notice of a
// size needed).
TEST(EditOneField, EditsThenPrintsAfterHandingTheTerminalBack) {
  struct Size {
    int rows;
    int columns;
  };
  for (const Size size : {Size{24, 80}, Size{25, 80}, Size{12, 60}, Size{50, 132}}) {
    SCOPED_TRACE(testing::Message() << size.columns << "x" << size.rows);
    PtyTerminal term(size.rows, size.columns);
    const termios before = term.SlaveTermios();
    term.Spawn({FI_EDIT_ONE_FIELD_PATH});
    // "Phone number: " from column 3 puts the field at 17; its first
    // placeholder, after '(', at 18.
    ASSERT_TRUE(term.WaitFor([&] { return CursorAt(term, 2, 18); })) << term.ScreenText();
    EXPECT_EQ(Row(term, 2), "  Phone number: (555) 123-4567");
    // The field opens in insert mode: the 9 goes in before the first digit,
    // the others move right, and the last one, with no room, falls off.
    term.Send("9" + kEnter);
    ASSERT_EQ(term.WaitExit(), 0) << term.ScreenText();
    // Handed back below the last row with text (2); the line printed then
    // leaves the cursor on the row after it.
    EXPECT_EQ(Row(term, 3), "You entered 9555123456, shown as (955) 512-3456");
    ExpectHandedBack(term, before, 4);
  }
}

// Move down, edit, move up, finish: the field left shows its new value in the
// inactive colours, and the values come out after the terminal is handed back.
TEST(SeveralFields, MovesBetweenFieldsAndDrawsTheOthers) {
  constexpr int kNameRow = 3, kPhoneRow = 4, kAmountRow = 5, kFieldColumn = 12;
  PtyTerminal term;
  const termios before = term.SlaveTermios();
  term.Spawn({FI_SEVERAL_FIELDS_PATH});
  ASSERT_TRUE(term.WaitFor([&] { return CursorAt(term, kNameRow, kFieldColumn); }))
      << term.ScreenText();
  EXPECT_EQ(Row(term, kNameRow), "  Name     Ada");
  EXPECT_EQ(Row(term, kPhoneRow), "  Phone    (   )    -");
  // "12.5" in "99999.99", aligned on the point as the editor shows it.
  EXPECT_EQ(Row(term, kAmountRow), "  Amount      12.50");
  EXPECT_EQ(term.Cell(kPhoneRow, kFieldColumn).bg_index, 3) << "a field not being edited";
  EXPECT_EQ(term.Cell(kNameRow, kFieldColumn).bg_index, 7) << "the field being edited";

  // Down: the phone field is edited, from its first placeholder after '('.
  term.Send(kDown);
  ASSERT_TRUE(term.WaitFor([&] { return CursorAt(term, kPhoneRow, kFieldColumn + 1); }))
      << term.ScreenText();
  EXPECT_EQ(term.Cell(kNameRow, kFieldColumn).bg_index, 3);
  EXPECT_EQ(term.Cell(kPhoneRow, kFieldColumn).bg_index, 7);
  term.Send("5550147");
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, kPhoneRow, kFieldColumn) == "(555) 014-7"; }))
      << term.ScreenText();

  // Up: back in the name field; the phone field is drawn as left.
  term.Send(kUp);
  ASSERT_TRUE(term.WaitFor([&] { return CursorAt(term, kNameRow, kFieldColumn); }))
      << term.ScreenText();
  EXPECT_EQ(Row(term, kPhoneRow, kFieldColumn), "(555) 014-7");
  EXPECT_EQ(term.Cell(kPhoneRow, kFieldColumn).bg_index, 3);
  EXPECT_EQ(term.Cell(kPhoneRow, kFieldColumn).fg_index, 0);

  // Enter in each field in turn; on the last one it finishes.
  term.Send(kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.CursorVisible() && term.CursorRow() == kPhoneRow; }))
      << term.ScreenText();
  term.Send(kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.CursorVisible() && term.CursorRow() == kAmountRow; }))
      << term.ScreenText();
  term.Send(kEnter);
  ASSERT_EQ(term.WaitExit(), 0) << term.ScreenText();
  EXPECT_EQ(Row(term, kAmountRow), "  Amount      12.50");
  // Handed back on row 6, below the form; the three lines printed from there.
  EXPECT_EQ(Row(term, 6), "Name: Ada");
  EXPECT_EQ(Row(term, 7), "Phone: 5550147");
  EXPECT_EQ(Row(term, 8), "Amount: 12.50");
  ExpectHandedBack(term, before, 9);
}

}  // namespace
}  // namespace fmtinput
