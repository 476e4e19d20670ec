// EditField, the core's door to one field, against FormattedInput on the
// same keys: the same data, cells, exit key and bells, and where the two
// differ on purpose, each as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/key_string.h"
#include "legacy/test_key_strings.h"

namespace fmtinput {
namespace {

using namespace test_keys;

constexpr int kRow = 11;
constexpr int kColumn = 20;

// What one call left behind, whichever door it went through.
struct Outcome {
  std::string data;
  std::string text;  // the field's cells on screen
  int exit = 0;
  Screen screen;
  int bells = 0;
};

struct DoorCase {
  std::string format;
  std::string value;
  int case_mode;
  std::vector<std::string> keys;  // the last one ends the field
};

// Both doors see the same keys; Up and Down are exit keys only at the end of
// the script, so that every key before it is an editing key in both.
const DoorCase kDoorCases[] = {
    {"(999) 999-9999", "5550123456", 1, {kRight, "1", kIns, "2", kDel, kBackspace, kEnter}},
    {"(999) 999-9999", "", 1, {"1", "2", "a", "3", kLeft, kLeft, kBackspace, kTab}},
    {"999.99 ", "77.24", 1, {kIns, kRight, kRight, "1", "2", kRight, kDel, kEnter}},
    {"99999.99", "123.45", 1, {kEnd, "9", kHome, "7", kEsc, "4", kDown}},
    {"ACC NO:@99-9999", "K318206", 0, {"x", "9", kEnd, kIns, "5", kPgUp}},
    {std::string(15, '@'), "quendal t vorax", 2, {"Q", kRight, "Z", kIns, " ", "A", kUp}},
    {"(Y/N):*", "", 1, {"x", "y", kBackspace, kPgDn}},
    {"Press TAB key to Continue (enter to exit):~", "", 1, {"a", " ", kEnter}},
    {"19/39/99", "123187", 1, {"4", "4", "9", "2", kDelChar, kEnter}},
    // Keys a caller may choose as end keys are editing keys without them:
    // F10 does nothing, 'q' is typed. (A control character such as Ctrl+X
    // rings in EditField: see the Unicode rules' test below.)
    {"###", "", 1, {"a", ExtendedKey(68), "q", kTab}},
};

Outcome ThroughFormattedInput(const DoorCase& c) {
  MemoryConsole console;
  console.MoveCursor(kRow, kColumn);
  for (const std::string& key : c.keys) console.PushKey(KeyOf(key));
  std::string value = c.value;
  int16_t case_mode = static_cast<int16_t>(c.case_mode), exit = 0, on = 1;
  Outcome out;
  out.data = FormattedInput(console, value, c.format, case_mode, exit, on, on, on, on, on, on);
  out.exit = exit;
  out.text = console.screen().RowText(kRow).substr(kColumn - 1, c.format.size());
  out.screen = console.screen();
  out.bells = console.bells();
  return out;
}

Outcome ThroughEditField(const DoorCase& c) {
  MemoryConsole console;
  console.MoveCursor(kRow, kColumn);
  for (const std::string& key : c.keys) console.PushKey(KeyOf(key));
  // Overtype, as FormattedInput's fields open.
  Field field{
      .format = c.format, .case_mode = static_cast<CaseMode>(c.case_mode), .insert_mode = false};
  field.exit_keys = ExitKeys::All();
  const EditResult result = EditField(console, field, c.value);
  Outcome out;
  out.data = result.data;
  out.exit = static_cast<int>(result.exit);
  out.text = console.screen().RowText(kRow).substr(kColumn - 1, c.format.size());
  std::string shown = out.text;  // a vacated cell is shown blank: a space in the result
  std::replace(shown.begin(), shown.end(), '\xFF', ' ');
  EXPECT_EQ(result.text, shown);
  out.screen = console.screen();
  out.bells = console.bells();
  return out;
}

TEST(EditField, AControlCharacterIsRefusedWithTheBellWhereFormattedInputIgnoresIt) {
  const DoorCase c{"###", "", 1, {"\x18", "a", ExtendedKey(68), "\x01", "q", kTab}};
  const Outcome legacy = ThroughFormattedInput(c);
  const Outcome modern = ThroughEditField(c);
  EXPECT_EQ(legacy.data, "AQ");
  EXPECT_EQ(modern.data, "AQ");
  EXPECT_EQ(legacy.bells, 0);
  EXPECT_EQ(modern.bells, 2);
}

TEST(EditField, DoesWhatFormattedInputDoesKeyForKey) {
  for (const DoorCase& c : kDoorCases) {
    SCOPED_TRACE(c.format + " from '" + c.value + "'");
    const Outcome legacy = ThroughFormattedInput(c);
    const Outcome modern = ThroughEditField(c);
    EXPECT_EQ(modern.data, legacy.data);
    EXPECT_EQ(modern.text, legacy.text);
    EXPECT_EQ(modern.exit, legacy.exit);
    EXPECT_EQ(modern.bells, legacy.bells);
    // The same cells, colours and cursor, but for the colour that is current
    // afterwards: FormattedInput leaves 7 on 0, EditField the caller's.
    EXPECT_TRUE(modern.screen == legacy.screen);
  }
}

TEST(EditField, AnUntouchedDecimalFieldReturnsTheEmptyDataWhereFormattedInputReturnsItsZeros) {
  MemoryConsole console;
  console.PushKey(KeyOf(kEnter));
  const EditResult result = EditField(console, Field{.format = "99999.99"}, "");
  EXPECT_EQ(result.data, "");
  EXPECT_EQ(result.text, "     .00");

  MemoryConsole legacy;
  legacy.PushKey(KeyOf(kEnter));
  std::string value;
  int16_t case_mode = 0, exit = 0, on = 1;
  EXPECT_EQ(FormattedInput(legacy, value, "99999.99", case_mode, exit, on, on, on, on, on, on),
            ".00");
  EXPECT_EQ(value, "     .00");
}

TEST(EditField, ALineFeedDoesNothingInFormattedInput) {
  // FormattedInput keeps its keys: a line feed does nothing there.
  const Outcome legacy = ThroughFormattedInput({"#99", "", 1, {"1", "\n", "2", kEnter}});
  EXPECT_EQ(legacy.data, "12");
  EXPECT_EQ(legacy.exit, static_cast<int>(ExitKey::kEnter));
}

}  // namespace
}  // namespace fmtinput
