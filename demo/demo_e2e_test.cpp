// The demonstration program as a user runs it: the real executable on an
// 80x25 pseudo-terminal, its screen read by libvterm.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "testing/demo_screen.h"
#include "testing/detached_run.h"
#include "testing/pty_terminal.h"

namespace fmtinput {
namespace {

const char* const kDemo = FI_DEMO_PATH;

const std::string kEnter = "\r";
const std::string kTab = "\t";
const std::string kDel = "\x1b[3~";
const std::string kLeft = "\x1b[D";

class DemoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    term_.Spawn({kDemo});
    ASSERT_TRUE(WaitForCase(1)) << term_.ScreenText();
  }

  // Waits until case `number`'s field is open: its format on row 8 and the
  // report rows still empty.
  bool WaitForCase(int number, int timeout_ms = 5000) {
    return term_.WaitFor([&] { return DemoCaseOpen(term_, number); }, timeout_ms);
  }

  bool WaitForPause() { return term_.WaitForText(25, "Look for 5 seconds"); }

  // Ends the open case with Enter; during the pause, `next` is typed: it ends
  // the pause and becomes the next field's first key.
  void EnterThenDuringPause(const std::string& next) {
    term_.Send(kEnter);
    ASSERT_TRUE(WaitForPause()) << term_.ScreenText();
    term_.Send(next);
  }

  PtyTerminal term_;
};

TEST_F(DemoEndToEnd, HeaderAndFirstCaseBeforeEditing) {
  EXPECT_EQ(Row(term_, 3), std::string(17, ' ') + "Test Formated Input, By Quendal T Vorax");
  EXPECT_EQ(Row(term_, 4), std::string(17, ' ') + "Press ENTER key to Continue (TAB to exit)");
  EXPECT_EQ(Row(term_, 5),
            std::string(13, ' ') + "ESC key restores field all other edit keys function normal");
  EXPECT_EQ(Row(term_, 8), "       Current format$ = \"(999)-(99)-(9999) SS number\"");
  EXPECT_EQ(Row(term_, 9), "       Current String$=\"123456789\"");
  EXPECT_EQ(Row(term_, 11), "       Enter Data: (123)-(45)-(6789) SS number");
  for (int row : {1, 2, 6, 7, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(Row(term_, row), "") << "row " << row;
  }
  // The field: "Enter Data: " takes columns 8-19, so the 27 cells from
  // column 20 are black on light grey; the cells around it are not.
  for (int col = 20; col <= 46; ++col) {
    const PtyTerminal::CellInfo cell = term_.Cell(11, col);
    EXPECT_EQ(cell.fg_index, 0) << "column " << col;
    EXPECT_EQ(cell.bg_index, 7) << "column " << col;
  }
  EXPECT_EQ(term_.Cell(11, 19).bg_index, 0);
  EXPECT_EQ(term_.Cell(11, 47).bg_index, 0);
  EXPECT_EQ(term_.Cell(3, 18).fg_index, 7);
  // The cursor on the first placeholder, position 2: column 20 + 2 - 1, thin.
  EXPECT_TRUE(term_.CursorVisible());
  EXPECT_EQ(term_.CursorRow(), 11);
  EXPECT_EQ(term_.CursorCol(), 21);
  EXPECT_EQ(term_.CursorShape(), 2);  // underline
  EXPECT_FALSE(term_.AltScreen());
}

TEST_F(DemoEndToEnd, EditsEnterReportAndAKeyDuringThePause) {
  term_.Send("55");
  term_.Send(kLeft + kLeft);
  term_.Send("\x7f");  // the terminal's erase character: Backspace
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 11, 20) == "( 53)-(45)-(6789) SS number"; }))
      << term_.ScreenText();
  term_.Send("\x1b[2~");  // Ins: the cursor turns into a block
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorShape() == 1; }));

  term_.Send(kEnter);
  ASSERT_TRUE(WaitForPause()) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 13), "       Length of string:  8");
  EXPECT_EQ(term_.RowText(13).substr(7, 21), "Length of string:  8 ");
  EXPECT_EQ(Row(term_, 14), "       String as returned: 53456789");
  EXPECT_EQ(Row(term_, 15), "");
  EXPECT_EQ(Row(term_, 16), "       Print user format   (534)-(56)-(789 ) SS number");
  EXPECT_EQ(term_.RowText(17).substr(7, 14), "ExitCode :  5 ");
  EXPECT_EQ(Row(term_, 25), std::string(19, ' ') + "Look for 5 seconds");
  EXPECT_FALSE(term_.CursorVisible());

  // Enter during the pause ends it, and at once ends case 2's field too.
  term_.Send(kEnter);
  ASSERT_TRUE(term_.WaitFor([&] {
    return Row(term_, 8, 8) == "Current format$ = \"before 999 integer\"" &&
           Row(term_, 25).find("Look for") != std::string::npos;
  })) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 14), "       String as returned: 409");
  EXPECT_EQ(Row(term_, 16), "       Print user format   before 409 integer");

  // Tab during the next pause ends case 3 with ExitCode 6, and the program.
  term_.Send(kTab);
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(Row(term_, 8), "       Current format$ = \"999.99 \"");
  EXPECT_EQ(Row(term_, 11), "       Enter Data:  77.24");
  EXPECT_EQ(Row(term_, 14), "       String as returned: 77.24");
  EXPECT_EQ(term_.RowText(17).substr(7, 14), "ExitCode :  6 ");
}

TEST_F(DemoEndToEnd, TabEndsTheProgramLeavingTheReport) {
  term_.Send(kTab);
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(Row(term_, 14), "       String as returned: 123456789");
  EXPECT_EQ(term_.RowText(17).substr(7, 14), "ExitCode :  6 ");
  EXPECT_EQ(Row(term_, 25), "");  // no pause
  EXPECT_EQ(Row(term_, 3), std::string(17, ' ') + "Test Formated Input, By Quendal T Vorax");
  // The cursor is shown again, with the terminal's default shape, at the
  // start of the line below the report, where the shell's prompt will go.
  EXPECT_TRUE(term_.CursorVisible());
  EXPECT_EQ(term_.CursorShape(), 1);
  EXPECT_EQ(term_.CursorRow(), 18);
  EXPECT_EQ(term_.CursorCol(), 1);
  EXPECT_EQ(term_.ScrolledLines(), 0);
}

TEST_F(DemoEndToEnd, EveryCaseInTurnAndASecondCycle) {
  // Cases 1 to 5 end at once: each Enter typed in a pause ends the pause and
  // the next field.
  term_.Send(kEnter);
  for (int number = 2; number <= 5; ++number) {
    ASSERT_TRUE(WaitForPause());
    term_.Send(kEnter);
    ASSERT_TRUE(term_.WaitFor([&] {
      return Row(term_, 8, 8) == DemoFormatLine(DemoCaseFormat(number));
    })) << number;
  }
  // Case 6 gets two Dels, the first typed during the pause.
  ASSERT_TRUE(WaitForPause());
  term_.Send(kDel);
  ASSERT_TRUE(WaitForCase(6));
  term_.Send(kDel);
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 11, 20) == "Phone:(501) 234-56"; }))
      << term_.ScreenText();

  // Case 7 starts from what case 6 returned.
  EnterThenDuringPause(kLeft);
  ASSERT_TRUE(WaitForCase(7)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 9, 8), "Current String$=\"50123456\"");
  EXPECT_EQ(Row(term_, 11, 20), "(501) 234-56");

  for (int number = 8; number <= 10; ++number) {
    EnterThenDuringPause(kLeft);
    ASSERT_TRUE(WaitForCase(number)) << term_.ScreenText();
  }
  // Case 10: fifteen '@', as long as its value.
  EXPECT_EQ(Row(term_, 9, 8), "Current String$=\"quendal t vorax\"");
  EXPECT_EQ(Row(term_, 11, 20), "quendal t vorax");

  // Case 11: one editable cell, the last: column 20 + 43 - 1.
  EnterThenDuringPause(kLeft);
  ASSERT_TRUE(WaitForCase(11)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 9, 8), "Current String$=\"\"");
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorCol() == 62; }));
  EXPECT_EQ(term_.CursorRow(), 11);

  // Enter in case 11 pauses like every case, then the cycle starts again
  // with case 1's own value.
  EnterThenDuringPause(kLeft);
  ASSERT_TRUE(WaitForCase(1)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 9, 8), "Current String$=\"123456789\"");
  EXPECT_EQ(Row(term_, 11, 20), "(123)-(45)-(6789) SS number");
}

TEST_F(DemoEndToEnd, AKeyTypedBeforeThePauseDoesNotShortenIt) {
  // Enter ends case 1; the Del behind it is already waiting when the pause
  // begins, so the pause runs its five seconds and Del reaches case 2.
  term_.Send(kEnter + kDel);
  ASSERT_TRUE(WaitForPause());
  const auto paused = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitForCase(2, 10000)) << term_.ScreenText();
  const auto waited = std::chrono::steady_clock::now() - paused;
  EXPECT_GE(waited, std::chrono::milliseconds(4500));
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 11, 20) == "before 09  integer"; }))
      << term_.ScreenText();
}

// Not on a terminal: one line on stderr, exit status 1, nothing on stdout.
TEST(DemoWithoutTerminal, RefusesToStart) {
  const DetachedOutcome run = RunDetached([] {
    execl(kDemo, kDemo, static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace fmtinput
