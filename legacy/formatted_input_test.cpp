
#include "fmtinput/legacy/formatted_input.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/key_string.h"
#include "fmtinput/legacy/legacy_console.h"
#include "legacy/test_cp437_shown.h"
#include "legacy/test_key_strings.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using namespace test_keys;

const std::string kSevenFormat = "999-9999  seven digit phone";
const std::string kAccFormat = "ACC NO:@99-9999";
const std::string kTabFormat = "Press TAB key to Continue (enter to exit):~";
const std::string kLetters(15, '@');

// The field's place: where the demonstration's prompt leaves the cursor.
constexpr int16_t kRow = 11;
constexpr int16_t kColumn = 20;

struct ExitFlags {
  int16_t up = 0, page_up = 0, down = 0, page_down = 0, enter = 1, tab = 1;
};

// One FormattedInput call on an in-memory console, with the caller's
// variables kept to look at afterwards.
struct Call {
  Call() { console.MoveCursor(kRow, kColumn); }

  std::string Run(std::string_view format, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) console.PushKey(KeyOf(key));
    return FormattedInput(console, value, format, case_mode, exit_code, flags.up, flags.page_up,
                          flags.down, flags.page_down, flags.enter, flags.tab);
  }

  // The screen text (UTF-8) of `length` cells of the field's row from the
  // field's first cell on.
  std::string Drawn(size_t length) const {
    return Cells(console.screen(), kRow, kColumn, static_cast<int>(length));
  }

  // The field position under the screen cursor.
  int16_t CursorField() const {
    return static_cast<int16_t>(console.screen().cursor.column - kColumn + 1);
  }

  MemoryConsole console;
  std::string value;
  int16_t case_mode = 1;
  int16_t exit_code = 0;
  ExitFlags flags;
};

struct EditCase {
  std::string value;
  std::string format;
  int16_t case_mode;
  std::vector<std::string> keys;  // the last one ends the editing
  std::string field;              // the value parameter afterwards, as drawn
  int16_t cursor;                 // where the hidden cursor was left
  std::string result;
  int16_t exit_code;
  int bells;
};

void CheckEdit(const EditCase& c) {
  SCOPED_TRACE("format \"" + c.format + "\" value \"" + c.value + "\" expecting \"" + c.field +
               "\"");
  Call call;
  call.value = c.value;
  call.case_mode = c.case_mode;
  const std::string result = call.Run(c.format, c.keys);
  EXPECT_EQ(call.value, c.field);
  EXPECT_EQ(call.Drawn(c.field.size()), Cp437Shown(c.field));
  EXPECT_EQ(call.CursorField(), c.cursor);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(call.exit_code, c.exit_code);
  EXPECT_EQ(call.console.bells(), c.bells);
  EXPECT_EQ(call.console.PendingKeys(), 0u);
}

TEST(FormattedInput, SetUpAndResult) {
  const EditCase kCases[] = {
      // Decimal alignment; the aligned text's last character finds no placeholder.
      {"77.24", "999.99 ", 1, {kEnter}, " 77.24 ", 1, "77.24", 5, 0},
      {"5550123456", kPhoneFormat, 1, {kEnter}, kPhoneField, 2, "5550123456", 5, 0},
      {"555", kPhoneFormat, 1, {kEnter}, "(555)    -    ", 2, "555", 5, 0},
      {"", kPhoneFormat, 1, {kEnter}, "(   )    -    ", 2, "", 5, 0},
      // A value holding the format's literals is dealt out as plain data.
      {"(555) 012-3456", kPhoneFormat, 1, {kEnter}, "((55) 5) -012-", 2, "(555) 012-", 5, 0},
      // Cut to the field's width before the prefill.
      {"409", "99", 1, {kEnter}, "40", 1, "40", 5, 0},
      {"409", "before 999 integer", 1, {kEnter}, "before 409 integer", 8, "409", 5, 0},
      {"Y", "(Y/N):*", 1, {kEnter}, "(Y/N):Y", 7, "Y", 5, 0},
      {"", kTabFormat, 1, {kEnter}, kTabFormat.substr(0, 42) + " ", 43, "", 5, 0},
      {"quendal t vorax", kLetters, 1, {kEnter}, "quendal t vorax", 1, "quendal t vorax", 5, 0},
      // The value is laid in unchecked; the case mode applies to typed keys only.
      {"quendal", kLetters, 1, {kEnter}, "quendal        ", 1, "quendal", 5, 0},
      // Every exit key ends with the same result.
      {"5550123456", kPhoneFormat, 1, {kTab}, kPhoneField, 2, "5550123456", 6, 0},
  };
  for (const EditCase& c : kCases) CheckEdit(c);
}

TEST(FormattedInput, EditingKeys) {
  const EditCase kCases[] = {
      // Worked examples ended with Enter.
      {"5550123456",
       kPhoneFormat,
       1,
       {kRight, kRight, kRight, kRight, kBackspace, kEnter},
       "(555) 0 2-3456",
       7,
       "5550 23456",
       5,
       0},
      {"5550123456",
       kPhoneFormat,
       1,
       {kRight, kRight, kRight, kDel, kEnter},
       "(555) 123-456 ",
       7,
       "555123456",
       5,
       0},
      {"5550123456",
       kPhoneFormat,
       1,
       {kEnd, kIns, "9", kEnter},
       kPhoneField,
       14,
       "5550123456",
       5,
       1},
      // Past the end and back.
      {"5550123456", kPhoneFormat, 1, {kEnd, kRight, kEnter}, kPhoneField, 14, "5550123456", 5, 0},
      {"5550123456",
       kPhoneFormat,
       1,
       {kEnd, "7", "8", kEnter},
       "(555) 012-3458",
       14,
       "5550123458",
       5,
       0},
      {"5550147",
       kSevenFormat,
       1,
       {kEnd, kEnter},
       "555-0147  seven digit phone",
       8,
       "5550147",
       5,
       0},
      {"K318206", kAccFormat, 1, {kHome, kEnter}, "ACC NO:K31-8206", 8, "K318206", 5, 0},
      // Insert: the blanks close up only after the cut.
      {"   5550147",
       kPhoneFormat,
       1,
       {kRight, kRight, kRight, kIns, "9", kEnter},
       "(955) 501-4   ",
       8,
       "9555014",
       5,
       0},
      {"   5550147",
       kPhoneFormat,
       1,
       {kEnd, kIns, "9", kEnter},
       "(555) 014-7   ",
       14,
       "5550147",
       5,
       1},
      {"   5550147", kPhoneFormat, 1, {kEnd, kDel, kEnter}, "(555) 014-    ", 14, "555014", 5, 0},
      {"5550147",
       kSevenFormat,
       1,
       {kEnd, kIns, "9", kEnter},
       "555-0149  seven digit phone",
       8,
       "5550149",
       5,
       0},
      {"K318206", kAccFormat, 1, {kHome, kIns, "q", kEnter}, "ACC NO:QK3-1820", 9, "QK31820", 5, 0},
      // Decimal format: Del leaves a vacant cell that the result skips.
      {"77.24", "999.99 ", 1, {kRight, kDel, kEnter}, " " + kVacant + "7.24 ", 2, "7.24", 5, 0},
      {"77.24", "999.99 ", 1, {kRight, kDel, "3", kEnter}, " 37.24 ", 3, "37.24", 5, 0},
      {"77.24", "999.99 ", 1, {kEnd, "8", kEnter}, " 77.28 ", 6, "77.28", 5, 0},
      // Decimal format in insert mode: overwrite, no bell, even at the end.
      {"77.24", "999.99 ", 1, {kIns, "5", kEnter}, "577.24 ", 2, "577.24", 5, 0},
      {"77.24", "999.99 ", 1, {kIns, kEnd, "8", kEnter}, " 77.28 ", 6, "77.28", 5, 0},
      // Digit limits.
      {"061287", "19/39/99", 1, {"5", kEnter}, "06/12/87", 1, "061287", 5, 0},
      {"061287", "19/39/99", 1, {"1", kEnter}, "16/12/87", 2, "161287", 5, 0},
      {"061287", "19/39/99", 1, {"1", "-", kEnter}, "1-/12/87", 4, "1-1287", 5, 0},
      // Case modes at a yes/no position.
      {"Y", "(Y/N):*", 1, {"y", kEnter}, "(Y/N):Y", 7, "Y", 5, 0},
      {"Y", "(Y/N):*", 0, {"y", kEnter}, "(Y/N):y", 7, "y", 5, 0},
      {"Y", "(Y/N):*", 2, {"Y", kEnter}, "(Y/N):y", 7, "y", 5, 0},
      {"Y", "(Y/N):*", 1, {"x", kEnter}, "(Y/N):Y", 7, "Y", 5, 0},
      // Space-only position: letters refused, Backspace does nothing.
      {"Z",
       kTabFormat,
       1,
       {"a", kBackspace, kEnter},
       kTabFormat.substr(0, 42) + "Z",
       43,
       "Z",
       5,
       0},
      {"Z", kTabFormat, 1, {" ", kEnter}, kTabFormat.substr(0, 42) + " ", 43, "", 5, 0},
      // A first position that is a placeholder.
      {"quendal t vorax",
       kLetters,
       1,
       {kBackspace, kEnter},
       "quendal t vorax",
       1,
       "quendal t vorax",
       5,
       0},
      {"quendal t vorax",
       kLetters,
       1,
       {kDel, kEnter},
       "uendal t vorax ",
       1,
       "uendal t vorax",
       5,
       0},
      {"quendal t vorax",
       kLetters,
       1,
       {kIns, "x", kEnter},
       "Xquendal t vora",
       2,
       "Xquendal t vora",
       5,
       0},
      // Esc after several edits.
      {"5550123456",
       kPhoneFormat,
       1,
       {"1", kRight, kIns, "2", kDel, kBackspace, kEsc, kEnter},
       kPhoneField,
       2,
       "5550123456",
       5,
       0},
  };
  for (const EditCase& c : kCases) CheckEdit(c);
}

TEST(FormattedInput, EveryExitKeyEndsTheFieldOnlyWhenItsFlagIsOne) {
  struct ExitKey {
    std::string key;
    int16_t ExitFlags::*flag;
    int16_t exit_code;
  };
  const ExitKey kExits[] = {
      {kUp, &ExitFlags::up, 1},       {kPgUp, &ExitFlags::page_up, 2},
      {kDown, &ExitFlags::down, 3},   {kPgDn, &ExitFlags::page_down, 4},
      {kEnter, &ExitFlags::enter, 5}, {kTab, &ExitFlags::tab, 6},
  };
  for (const ExitKey& e : kExits) {
    for (const int16_t permission : {int16_t{1}, int16_t{0}, int16_t{2}, int16_t{-1}}) {
      SCOPED_TRACE("exit " + std::to_string(e.exit_code) + " with flag " +
                   std::to_string(permission));
      Call call;
      // Every other key is allowed: only this key's own flag may decide.
      call.flags = ExitFlags{1, 1, 1, 1, 1, 1};
      call.flags.*e.flag = permission;
      call.value = "5550123456";
      call.exit_code = 42;
      if (permission == 1) {
        EXPECT_EQ(call.Run(kPhoneFormat, {kRight, e.key}), "5550123456");
        EXPECT_EQ(call.exit_code, e.exit_code);
        EXPECT_FALSE(call.console.screen().cursor.visible);
        EXPECT_EQ(call.CursorField(), 3);
      } else {
        // The key is handed to the editing keys, changes nothing, and the
        // field waits for the next key, which never comes.
        EXPECT_THROW(call.Run(kPhoneFormat, {kRight, e.key}), NoMoreKeys);
        EXPECT_EQ(call.exit_code, 0);
        EXPECT_EQ(call.value, kPhoneField);
        EXPECT_EQ(call.console.keys_read(), 2);
        EXPECT_TRUE(call.console.screen().cursor.visible);
        EXPECT_EQ(call.CursorField(), 3);
      }
      EXPECT_EQ(call.flags.*e.flag, permission);  // never written
    }
  }
}

TEST(FormattedInput, AnExitKeyWithoutPermissionLetsALaterOneEndTheField) {
  Call call;
  call.flags = ExitFlags{0, 0, 0, 0, 0, 1};
  call.value = "5550123456";
  EXPECT_EQ(call.Run(kPhoneFormat, {kEnter, kUp, kPgUp, kDown, kPgDn, "9", kTab}), "9550123456");
  EXPECT_EQ(call.exit_code, 6);
}

// Watches the screen each time the editor waits for a key.
struct Snapshot {
  std::string field;
  CursorState cursor;
  bool reverse_video;  // every field cell in colour 0 on 7
};

class FormattedInputScreen : public ::testing::Test {
 protected:
  void Watch(size_t field_length) {
    call_.console.OnKeyRead([this, field_length](const MemoryConsole& console) {
      const Screen& screen = console.screen();
      bool reverse = true;
      for (size_t i = 0; i < field_length; ++i) {
        const Cell& cell = screen.At(kRow, static_cast<int16_t>(kColumn + static_cast<int16_t>(i)));
        reverse = reverse && cell.fg == PcColor(0) && cell.bg == PcColor(7);
      }
      snapshots_.push_back({call_.Drawn(field_length), screen.cursor, reverse});
    });
  }

  static CursorState Overtype(int16_t position) {
    return {kRow, static_cast<int16_t>(kColumn + position - 1), true, CursorShape::kUnderline};
  }
  static CursorState Insert(int16_t position) {
    return {kRow, static_cast<int16_t>(kColumn + position - 1), true, CursorShape::kBlock};
  }

  Call call_;
  std::vector<Snapshot> snapshots_;
};

TEST_F(FormattedInputScreen, FieldAndCursorWhileWaiting) {
  Watch(kPhoneField.size());
  call_.value = "5550123456";
  call_.Run(kPhoneFormat, {kRight, "9", kIns, "1", kIns, kEnter});
  struct Expected {
    std::string field;
    CursorState cursor;
  };
  const Expected kReads[] = {
      {"(555) 012-3456", Overtype(2)},
      {"(555) 012-3456", Overtype(3)},
      {"(595) 012-3456", Overtype(4)},
      {"(595) 012-3456", Insert(4)},  // the tall cursor in insert mode
      {"(591) 501-2345", Insert(7)},
      {"(591) 501-2345", Overtype(7)},
  };
  ASSERT_EQ(snapshots_.size(), std::size(kReads));
  for (size_t i = 0; i < snapshots_.size(); ++i) {
    SCOPED_TRACE("key read " + std::to_string(i + 1));
    EXPECT_EQ(snapshots_[i].field, kReads[i].field);
    EXPECT_EQ(snapshots_[i].cursor, kReads[i].cursor);
    EXPECT_TRUE(snapshots_[i].reverse_video);
  }
}

TEST_F(FormattedInputScreen, TheFieldIsRedrawnInEveryCycle) {
  // Something else writes over the field while the editor waits; keys that
  // change nothing must still bring the field back.
  call_.console.OnKeyRead([this](const MemoryConsole& console) {
    snapshots_.push_back({call_.Drawn(kPhoneField.size()), console.screen().cursor, false});
    call_.console.MoveCursor(kRow, kColumn);
    LegacyConsole(call_.console).PrintText("##############");
  });
  call_.value = "5550123456";
  call_.Run(kPhoneFormat, {kRight, kLeft, "x", kEnter});
  ASSERT_EQ(snapshots_.size(), 4u);
  for (const Snapshot& s : snapshots_) EXPECT_EQ(s.field, kPhoneField);
}

TEST_F(FormattedInputScreen, AfterANormalReturn) {
  call_.console.SetColor(PcColor(3), PcColor(4));
  call_.value = "5550123456";
  call_.Run(kPhoneFormat, {kRight, kEnter});
  const Screen& screen = call_.console.screen();
  EXPECT_EQ(call_.Drawn(kPhoneField.size()), kPhoneField);
  for (int16_t c = kColumn; c < kColumn + 14; ++c) {
    EXPECT_EQ(screen.At(kRow, c).fg, PcColor(0));
    EXPECT_EQ(screen.At(kRow, c).bg, PcColor(7));
  }
  // The cells beside the field are untouched.
  EXPECT_EQ(screen.At(kRow, kColumn - 1), (Cell{' ', PcColor(7), PcColor(0)}));
  EXPECT_EQ(screen.At(kRow, kColumn + 14), (Cell{' ', PcColor(7), PcColor(0)}));
  // Hidden where it last stood.
  EXPECT_FALSE(screen.cursor.visible);
  EXPECT_EQ(screen.cursor.row, kRow);
  EXPECT_EQ(call_.CursorField(), 3);
  // The colour of later writing is 7 on 0.
  call_.console.MoveCursor(1, 1);
  LegacyConsole(call_.console).PrintText("x");
  EXPECT_EQ(screen.At(1, 1), (Cell{'x', PcColor(7), PcColor(0)}));
}

TEST_F(FormattedInputScreen, EarlyReturnDrawsNothing) {
  struct Case {
    std::string value;
    std::string format;
    std::string value_after;  // aligned and cut
  };
  const Case kCases[] = {
      {"Y", "(Y/N)", "Y"}, {"abcdefgh", "(Y/N)", "abcde"},
      {"abc", "", ""},     {"5.5", "-.-", "55"},  // a decimal format without placeholders
      {"", "ABC xyz", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("format '" + c.format + "'");
    Call call;
    call.console.SetColor(PcColor(3), PcColor(4));
    call.console.PushKey(KeyOf(kEnter));
    call.value = c.value;
    call.exit_code = 42;
    const Screen before = call.console.screen();
    EXPECT_EQ(call.Run(c.format, {}), "");
    EXPECT_EQ(call.console.screen(), before);
    EXPECT_EQ(call.exit_code, 42);
    EXPECT_EQ(call.value, c.value_after);
    EXPECT_EQ(call.console.keys_read(), 0);
    LegacyConsole(call.console).PrintText("x");  // the colour is still the caller's
    EXPECT_EQ(call.console.screen().At(kRow, kColumn), (Cell{'x', PcColor(3), PcColor(4)}));
  }
}

TEST_F(FormattedInputScreen, NothingCarriesFromOneCallToTheNext) {
  Watch(kPhoneField.size());
  call_.value = "5550123456";
  call_.Run(kPhoneFormat, {kEnd, kIns, kEnter});  // ends in insert mode, cursor on 14
  snapshots_.clear();
  call_.console.MoveCursor(kRow, kColumn);
  call_.value = "5550123456";
  call_.Run(kPhoneFormat, {"7", kEnter});  // overtype at the first placeholder
  ASSERT_FALSE(snapshots_.empty());
  EXPECT_EQ(snapshots_.front().cursor, Overtype(2));
  EXPECT_EQ(call_.value, "(755) 012-3456");
}

TEST(FormattedInput, AFieldPastColumnEightyIsClipped) {
  Call call;
  call.console.MoveCursor(kRow, 70);
  call.value = "abcdefghijklmnopqrst";
  const std::string format(20, '#');
  call.console.OnKeyRead([](const MemoryConsole& console) {
    EXPECT_LE(console.screen().cursor.column, Screen::kDefaultColumns);
  });
  EXPECT_EQ(call.Run(format, {kEnd, "Z", kHome, kEnter}), "abcdefghijklmnopqrsZ");
  EXPECT_EQ(call.console.screen().RowText(kRow).substr(69), "abcdefghijk");
  EXPECT_EQ(call.console.screen().cursor.column, 70);
}

TEST(FormattedInput, TheWidestField) {
  Call call;
  const std::string format(kMaxFieldLength, '#');
  call.value = "q";
  // Overtype at the last position, Right there, and an insert with no room.
  const std::string result = call.Run(format, {kEnd, "1", kRight, "2", kIns, "3", kEnter});
  EXPECT_TRUE(result == "q" + std::string(kMaxFieldLength - 2, ' ') + "2");
  EXPECT_EQ(call.console.bells(), 1);
  EXPECT_EQ(call.console.screen().cursor.column, Screen::kDefaultColumns);  // clamped to the row
  EXPECT_EQ(call.value.size(), static_cast<size_t>(kMaxFieldLength));
}

// The caller's variable is the field text at every key however far a key
// moves the data: here across a run of separators longer than the copy of
// the changed cells takes along, and one shorter, and back with Esc. The
// editor run on its own with the same keys says what the text must be.
TEST(FormattedInput, TheVariableFollowsTheDataAcrossLongRunsOfSeparators) {
  const std::string format = "99" + std::string(100, '-') + "999" + std::string(10, '/') + "99@";
  const std::vector<std::string> keys = {kIns, "7", "8",        kHome, kDel, kDel, kDel,  kEsc,
                                         kEnd, "5", kBackspace, kHome, kDel, "4",  kEnter};
  Call call;
  call.value = "1234567";
  FieldEditor alone =
      CodePage437Editor(format, PrefillField(call.value, format), CaseModeOf(call.case_mode), {});
  std::vector<std::string> seen;
  std::vector<std::string> expected;
  call.console.OnKeyRead([&](const MemoryConsole&) {
    seen.push_back(call.value);
    expected.push_back(CharactersToBytes(alone.field_text()));
    alone.HandleKey(KeyOf(keys[expected.size() - 1]));
  });
  const std::string result = call.Run(format, keys);
  ASSERT_EQ(seen.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << "at key " << i;
  EXPECT_EQ(call.value, CharactersToBytes(alone.field_text()));
  EXPECT_EQ(result, FieldResult(call.value, format));
}

TEST(FormattedInput, AFormatLongerThanTheWidestFieldIsCut) {
  Call call;
  call.value = std::string(40000, 'v');
  const std::string result = call.Run(std::string(40000, '#'), {kEnter});
  EXPECT_TRUE(result == std::string(kMaxFieldLength, 'v'));
  EXPECT_EQ(call.value.size(), static_cast<size_t>(kMaxFieldLength));
}

}  // namespace
}  // namespace fmtinput
