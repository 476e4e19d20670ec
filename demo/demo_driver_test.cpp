#include "demo_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/legacy/key_string.h"
#include "testing/demo_screen.h"

namespace fmtinput {
namespace {

const std::string kEnter = "\r";
const std::string kTab = "\t";

class DemoTest : public ::testing::Test {
 protected:
  // Runs the demo until it ends, and returns how it ended.
  int Run() {
    try {
      driver_.DemoMain();
    } catch (const ProgramEnded& ended) {
      return ended.status;
    } catch (const NoMoreKeys&) {
      return -1;
    }
  }

  // Records the screen each time the program waits for a key.
  void RecordScreens() {
    console_.OnKeyRead([this](const MemoryConsole& c) { screens_.push_back(c.screen()); });
  }

  MemoryConsole console_;
  DemoDriver driver_{console_};
  std::vector<Screen> screens_;
};

TEST_F(DemoTest, FirstCaseBeforeEditing) {
  RecordScreens();
  console_.PushKey(KeyOf(kTab));
  Run();
  ASSERT_EQ(screens_.size(), 1u);
  const Screen& s = screens_[0];
  EXPECT_EQ(Row(s, 3), std::string(17, ' ') + "Test Formated Input, By Quendal T Vorax");
  EXPECT_EQ(Row(s, 4), std::string(17, ' ') + "Press ENTER key to Continue (TAB to exit)");
  EXPECT_EQ(Row(s, 5),
            std::string(13, ' ') + "ESC key restores field all other edit keys function normal");
  EXPECT_EQ(Row(s, 8, 8), "Current format$ = \"(999)-(99)-(9999) SS number\"");
  EXPECT_EQ(Row(s, 9, 8), "Current String$=\"123456789\"");
  EXPECT_EQ(Row(s, 11, 8), "Enter Data: (123)-(45)-(6789) SS number");
  for (int16_t row : std::initializer_list<int16_t>{1, 2, 6, 7, 10, 12, 13, 14, 15, 16, 17, 18, 19,
                                                    20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(Row(s, row), "") << "row " << row;
  }
  // The field: 27 cells from column 20 ("Enter Data: " is 12 wide from 8), 0 on 7.
  for (int16_t c = 20; c < 20 + 27; ++c) {
    EXPECT_EQ(s.At(11, c).fg, PcColor(0));
    EXPECT_EQ(s.At(11, c).bg, PcColor(7));
  }
  EXPECT_EQ(s.At(11, 19).bg, PcColor(0));
  EXPECT_EQ(s.At(11, 47).bg, PcColor(0));
  // Cursor on the first placeholder (position 2), overtype shape.
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(s.cursor.row, 11);
  EXPECT_EQ(s.cursor.column, 21);
  EXPECT_EQ(s.cursor.shape, CursorShape::kUnderline);
}

TEST_F(DemoTest, TabReportsAndEndsWithoutPause) {
  console_.PushKey(KeyOf(kTab));
  EXPECT_EQ(Run(), 0);
  const Screen& s = console_.screen();
  EXPECT_EQ(Row(s, 13, 8), "Length of string:  9");
  EXPECT_EQ(s.RowText(13).substr(7, 21), "Length of string:  9 ");
  EXPECT_EQ(Row(s, 14, 8), "String as returned: 123456789");
  EXPECT_EQ(Row(s, 16, 8), "Print user format   (123)-(45)-(6789) SS number");
  EXPECT_EQ(s.RowText(17).substr(7, 14), "ExitCode :  6 ");
  EXPECT_EQ(Row(s, 25), "");
  EXPECT_TRUE(console_.waits().empty());
  EXPECT_TRUE(s.cursor.visible);
}

TEST_F(DemoTest, EditsThenEnterReportAndPause) {
  // Case 1: Del at the first placeholder, then Enter; Tab ends case 2.
  console_.PushKey(KeyOf(ExtendedKey(scan::kDel)));
  console_.PushKey(KeyOf(kEnter));
  std::vector<Screen> at_enter;
  console_.OnKeyRead([&](const MemoryConsole& c) { at_enter.push_back(c.screen()); });
  console_.PushKey(KeyOf(kTab));
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(console_.waits(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(5)});
  // The second case's first wait: a fresh screen with case 2 on it.
  ASSERT_EQ(at_enter.size(), 3u);
  const Screen& next = at_enter[2];
  EXPECT_EQ(Row(next, 8, 8), "Current format$ = \"before 999 integer\"");
  EXPECT_EQ(Row(next, 13), "");
  EXPECT_EQ(Row(next, 25), "");
}

TEST_F(DemoTest, SecondCaseReport) {
  console_.PushKey(KeyOf(kEnter));
  console_.PushKey(KeyOf(kTab));
  Run();
  const Screen& s = console_.screen();
  EXPECT_EQ(Row(s, 13, 8), "Length of string:  3");
  EXPECT_EQ(Row(s, 14, 8), "String as returned: 409");
  EXPECT_EQ(Row(s, 16, 8), "Print user format   before 409 integer");
}

// The pause message stands on row 25 while the program sleeps, with the
// report above it.
TEST(DemoPause, LookForFiveSecondsDuringThePauseOnly) {
  struct SpyConsole final : Console {
    MemoryConsole keys;
    std::vector<std::string> row25_at_sleep;
    std::optional<Key> NextKey(KeyWait wait, const KeyFilter* filter) override {
      if (wait == KeyWait::kWait) return keys.ReadKey(filter);
      return keys.TryReadKey(filter);
    }
    void Beep() override {}
    void WaitForKeyPress(std::chrono::milliseconds timeout, const KeyFilter* filter) override {
      row25_at_sleep.push_back(Row(screen(), 25));
      rows13_to_17.push_back(screen().RowText(13) + "|" + screen().RowText(17));
      keys.WaitForKeyPress(timeout, filter);
    }
    [[noreturn]] void Exit(int status) override { throw ProgramEnded{status}; }
    std::vector<std::string> rows13_to_17;
  } spy;
  spy.keys.PushKey(KeyOf(ExtendedKey(scan::kDel)));  // "23456789" left
  spy.keys.PushKey(KeyOf("\r"));
  spy.keys.PushKey(KeyOf("\t"));
  DemoDriver driver(spy);
  EXPECT_THROW(driver.DemoMain(), ProgramEnded);
  ASSERT_EQ(spy.row25_at_sleep.size(), 1u);
  EXPECT_EQ(spy.row25_at_sleep[0], std::string(19, ' ') + "Look for 5 seconds");
  EXPECT_NE(spy.rows13_to_17[0].find("Length of string:  8 "), std::string::npos);
  EXPECT_NE(spy.rows13_to_17[0].find("ExitCode :  5 "), std::string::npos);
}

TEST_F(DemoTest, AllCasesThenASecondCycle) {
  RecordScreens();
  for (int i = 0; i < 11; ++i) console_.PushKey(KeyOf(kEnter));
  console_.PushKey(KeyOf(kTab));
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(screens_.size(), 12u);
  // Written out here rather than taken from the driver's table: this is the
  // test that holds that table to the demonstration's fixed cases (the other
  // suites take their formats from it).
  const char* const formats[] = {"(999)-(99)-(9999) SS number",
                                 "before 999 integer",
                                 "999.99 ",
                                 "(Y/N):*",
                                 "999-9999  seven digit phone",
                                 "Phone:(999) 999-9999",
                                 "(999) 999-9999",
                                 "19/39/99",
                                 "ACC NO:@99-9999",
                                 "@@@@@@@@@@@@@@@",
                                 "Press TAB key to Continue (enter to exit):~",
                                 "(999)-(99)-(9999) SS number"};
  const char* const values[] = {"123456789",  "409",        "77.24",  "Y",       "5550147",
                                "5550123456", "5550123456", "061287", "K318206", "quendal t vorax",
                                "",           "123456789"};
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(Row(screens_[i], 8, 8), std::string("Current format$ = \"") + formats[i] + "\"");
    EXPECT_EQ(Row(screens_[i], 9, 8), std::string("Current String$=\"") + values[i] + "\"");
  }
  EXPECT_EQ(console_.waits().size(), 11u);
  // Case 11's field has one editable cell, the last one: column 20 + 43 - 1.
  EXPECT_EQ(screens_[10].cursor.column, 62);
}

TEST_F(DemoTest, CaseSevenStartsFromWhatCaseSixReturned) {
  RecordScreens();
  for (int i = 0; i < 5; ++i) console_.PushKey(KeyOf(kEnter));
  // Case 6: Del at the first placeholder twice.
  console_.PushKey(KeyOf(ExtendedKey(scan::kDel)));
  console_.PushKey(KeyOf(ExtendedKey(scan::kDel)));
  console_.PushKey(KeyOf(kEnter));
  console_.PushKey(KeyOf(kTab));
  Run();
  EXPECT_EQ(Row(console_.screen(), 9, 8), "Current String$=\"50123456\"");
  EXPECT_EQ(Row(console_.screen(), 14, 8), "String as returned: 50123456");
}

TEST_F(DemoTest, AKeyPressedDuringThePauseReachesTheNextField) {
  console_.PushKey(KeyOf(kEnter));             // ends case 1
  console_.PushKeyDuringSleep(KeyOf(kEnter));  // ends the pause, then case 2 at once
  console_.PushKeyDuringSleep(KeyOf(kTab));    // ends the second pause, then case 3
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console_.waits().size(), 2u);
  EXPECT_EQ(Row(console_.screen(), 8, 8), "Current format$ = \"999.99 \"");
  EXPECT_EQ(Row(console_.screen(), 14, 8), "String as returned: 77.24");
  EXPECT_EQ(Row(console_.screen(), 16, 8), "Print user format   77.24");
}

}  // namespace
}  // namespace fmtinput
