// The record-entry example as a user runs it: the real executable on an
// 80x25 pseudo-terminal, its screen read by libvterm.
#include <termios.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/pty_terminal.h"
#include "testing/screen_rows.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const char* const kRecordEntry = FI_RECORD_ENTRY_PATH;

const std::string kEnter = "\r";
const std::string kHome = "\x1b[H";
const std::string kIns = "\x1b[2~";
const std::string kCtrlX = "\x18";

class RecordEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = term_.SlaveTermios();
    term_.Spawn({kRecordEntry});
    ASSERT_TRUE(WaitForField(5)) << term_.ScreenText();
  }

  // Waits until the cursor stands in the field on `row` (the fields begin
  // at column 4 + 13, after their labels).
  bool WaitForField(int row) {
    return term_.WaitFor([&] {
      return term_.CursorVisible() && term_.CursorRow() == row && term_.CursorCol() >= 17;
    });
  }

  // Everything the program wrote from the first byte of `text` on.
  std::string OutputFrom(const std::string& text) const {
    const std::string output = term_.RawOutputSince(0);
    const size_t at = output.find(text);
    return at == std::string::npos ? std::string() : output.substr(at);
  }

  PtyTerminal term_;
  termios before_{};
};

TEST_F(RecordEntry, FillsChecksAndSubmitsTheRecordThenPrintsIt) {
  EXPECT_EQ(Row(term_, 2), "   Record entry");
  EXPECT_EQ(Row(term_, 5), "   Name");
  EXPECT_EQ(Row(term_, 9), "   Date           /  /");
  EXPECT_EQ(Row(term_, 11), "   Amount            .00");
  EXPECT_EQ(Row(term_, 13), "   Paid (Y/N)   N");
  EXPECT_NE(Row(term_, 24).find("Ctrl+X cancel"), std::string::npos) << Row(term_, 24);
  EXPECT_EQ(term_.Cell(7, 17).bg_index, 3) << "a field not being edited, in its inactive colours";

  term_.Send("Ada Lovelace" + kEnter);
  ASSERT_TRUE(WaitForField(7)) << term_.ScreenText();
  // The slash is refused at the phone's digit positions (digits only).
  term_.Send("555/1234567" + kEnter);
  ASSERT_TRUE(WaitForField(9)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 7), "   Phone        (555) 123-4567");

  // 31 April passes the digit limits but is no date: the rule refuses it,
  // its message on the status line, and the user stays in the field.
  term_.Send("31042026" + kEnter);
  ASSERT_TRUE(term_.WaitForText(25, "Date: no such date")) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 9), "   Date         31/04/2026");
  EXPECT_TRUE(WaitForField(9));
  EXPECT_EQ(term_.Cell(25, 1).bg_index, 4) << "the message in its own colours";

  // Mended (over the day, in overtype mode: the fields open in insert
  // mode), the date lets the user go on and the message goes.
  term_.Send(kHome + kIns + "30" + kEnter);
  ASSERT_TRUE(WaitForField(11)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 25), "");
  // The decimal point moves to the cents, the integer part right-aligned.
  term_.Send("1234.5" + kEnter);
  ASSERT_TRUE(WaitForField(13)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 11), "   Amount        1234.50");
  // Enter on the last field submits.
  term_.Send("y" + kEnter);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.ScreenText();

  EXPECT_EQ(Row(term_, 1), "Record submitted:");
  EXPECT_EQ(Row(term_, 2), "  Name         Ada Lovelace");
  EXPECT_EQ(Row(term_, 3), "  Phone        5551234567");
  EXPECT_EQ(Row(term_, 4), "  Date         30042026");
  EXPECT_EQ(Row(term_, 5), "  Amount       1234.50");
  EXPECT_EQ(Row(term_, 6), "  Paid (Y/N)   Y");
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(Row(term_, row), "") << "row " << row;
  EXPECT_EQ(term_.Cell(2, 16).fg_index, PtyTerminal::kDefaultColour);
  // Printed after the hand-back: the cursor was shown again before the
  // record came, and nothing but plain text followed it.
  const std::string record = OutputFrom("Record submitted:");
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(record.find('\x1b'), std::string::npos) << testing::PrintToString(record);
  const std::string output = term_.RawOutputSince(0);
  EXPECT_LT(output.rfind("\x1b[?25h"), output.find("Record submitted:"));
  ExpectHandedBack(term_, before_, 7);
}

TEST_F(RecordEntry, CtrlXCancelsWithoutCheckingAndPrintsNoRecord) {
  term_.Send("Ada" + kEnter);
  ASSERT_TRUE(WaitForField(7)) << term_.ScreenText();
  term_.Send("555" + kEnter);  // incomplete: refused
  ASSERT_TRUE(term_.WaitForText(25, "Phone: every position must be filled")) << term_.ScreenText();
  term_.Send(kCtrlX);
  EXPECT_EQ(term_.WaitExit(), 1) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Record entry cancelled.");
  EXPECT_EQ(Row(term_, 2), "");
  ExpectHandedBack(term_, before_, 2);
}

}  // namespace
}  // namespace fmtinput
