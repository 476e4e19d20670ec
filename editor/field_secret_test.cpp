// Secret fields and the idle timeout of the field API.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field.h"
#include "testing/keys.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using namespace test_key;
using std::chrono::milliseconds;

// Runs the field API against an in-memory console whose whole input is scripted before the call.
// Each editing test queues keys, pastes or passed timeouts, then calls EditField, which works
// through that queue; the checks compare the returned result with what the console recorded, such
// as its rows, its waits and the keys left over. Masking is checked on screen and in the data
// separately, since a secret must be hidden in one and whole in the other. The refusal tests
// expect std::invalid_argument.
constexpr int kRow = 5;
constexpr int kColumn = 10;

// One step of a script: a key, or a paste of `text` when `paste` is set.
struct Step {
  Key key{};
  std::string text{};
  bool paste = false;
};

// A paste of `text`.
Step Pasted(std::string text) { return {Key{}, std::move(text), true}; }

// Queue order is reading order, so the steps must go in before EditField runs, with the key that
// ends the editing pushed last.
void Push(MemoryConsole& console, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.paste) {
      console.PushPaste(step.text);
    } else {
      console.PushKey(step.key);
    }
  }
}

// True when the row shows one of the characters of `secret`.
bool ShowsAnyOf(const std::string& row, const std::string& secret) {
  // Matches any single byte of `secret`, not the whole string, so one leaked character is enough.
  // Pass ASCII only: bytes of a multi-byte character could match inside an unrelated one.
  return row.find_first_of(secret) != std::string::npos;
}

TEST(SecretField, DrawsEveryDataCellMaskedAndReturnsTheValue) {
  const struct {
    const char* what;
    std::string format;
    // The default the editing starts from. In the decimal case "7.5" comes back as "7.50", filled
    // out to the format's two decimals.
    std::string value;
    std::vector<Step> steps;  // Enter is pressed after them
    char32_t mask;
    // Without the blank cells at the end: two digits in "9999" give "**", not "**" and two spaces.
    std::string shown;  // the field's cells after the last step
    std::string data;
  } cases[] = {
      {"a PIN typed",
       "9999",
       "",
       {{Typed('4')}, {Typed('7')}, {Typed('0')}, {Typed('6')}},
       U'*',
       "****",
       "4706"},
      {"part of a PIN: the blanks stay blank",
       "9999",
       "",
       {{Typed('4')}, {Typed('7')}},
       U'*',
       "**",
       "47"},
      {"the default value",
       "(999) 999-9999",
       "5550123456",
       {},
       U'*',
       "(***) ***-****",
       "5550123456"},
      {"Esc puts the default back, masked",
       "(999) 999-9999",
       "5550123456",
       {{kEnd}, {Typed('9')}, {kEsc}},
       U'*',
       "(***) ***-****",
       "5550123456"},
      {"a paste", "9999-9999", "", {Pasted("48151623")}, U'*', "****-****", "48151623"},
      {"a paste over a default", "9999", "12", {Pasted("6")}, U'*', "**", "62"},
      {"a mask beyond ASCII in a letter field",
       "@@@@@@",
       "ab",
       {{kRight}, {kRight}, {Typed('c')}},
       U'\u2022',
       "\u2022\u2022\u2022",
       "abc"},
      {"a decimal: the point is a literal", "999.99", "7.5", {}, U'#', "  #.##", "7.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    Push(console, c.steps);
    console.PushKey(kEnter);
    // Every frame the user could see, the one before each key included.
    std::vector<std::string> frames;
    console.OnKeyRead([&](const MemoryConsole& m) { frames.push_back(Row(m, kRow, kColumn)); });
    console.MoveCursor(kRow, kColumn);
    // Overtype matters to the expected data: pasting "6" over the default "12" replaces the 1 and
    // gives "62", where inserting would keep both old digits.
    const Field field{.format = c.format, .secret = c.mask, .insert_mode = false};
    const EditResult result = EditField(console, field, c.value);
    EXPECT_EQ(result.data, c.data);
    EXPECT_EQ(Row(console, kRow, kColumn), c.shown);
    for (const std::string& frame : frames) {
      // The set holds every character the cases type, paste or start from, and no mask or literal
      // contains one, so a hit is always a leak. A new case with other data must extend it.
      EXPECT_FALSE(ShowsAnyOf(frame, "0123456789abc")) << frame;
    }
  }
}

TEST(SecretField, DrawFieldMasksAndDisplayTextKeepsTheValue) {
  const Field field{.format = "(999) 999-9999", .secret = U'x'};
  MemoryConsole console;
  console.MoveCursor(kRow, kColumn);
  DrawField(console, field, "55501");
  // The digits 555 fill the first group and 01 two cells of the second; its third cell stays
  // blank, so the blank before the dash shows that empty cells get no mask.
  EXPECT_EQ(Row(console, kRow, kColumn), "(xxx) xx -");
  EXPECT_EQ(DisplayText(field, "55501"), "(555) 01 -    ");
}

TEST(SecretField, AMaskThatCannotStandInACellIsRefused) {
  // In turn a control character, a character two cells wide, a combining mark without a cell of
  // its own, and zero. Zero must be refused up front because the drawing code takes a mask of 0 as
  // no masking and would show the text.
  for (const char32_t mask : {U'\t', U'\u540D', U'\u0301', char32_t{0}}) {
    SCOPED_TRACE(static_cast<unsigned>(mask));
    MemoryConsole console;
    // Gives an EditField that wrongly accepts the mask a key to end on, so the missing exception
    // is reported.
    console.PushKey(kEnter);
    const Field field{.format = "9999", .secret = mask};
    EXPECT_THROW(EditField(console, field), std::invalid_argument);
    EXPECT_THROW(DrawField(console, field, "1"), std::invalid_argument);
    EXPECT_EQ(Row(console, 1), "");  // nothing drawn
  }
}

TEST(IdleTimeout, EndsTheEditingWithTheFieldAsItWas) {
  MemoryConsole console;
  console.PushKey(Typed('1'));
  console.PushKey(Typed('2'));
  console.PushTimeout();
  console.PushKey(kEnter);  // never read
  console.MoveCursor(kRow, kColumn);
  const Field field{.format = "9999", .idle_timeout = milliseconds(1500)};
  const EditResult result = EditField(console, field);
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.exit, ExitKey::kNone);
  EXPECT_EQ(result.end_key, std::nullopt);
  EXPECT_EQ(result.data, "12");
  // Enter is the key left over. The three waits expected below are those that brought 1 and 2 and
  // the one that ran out.
  EXPECT_EQ(console.PendingKeys(), 1u);
  // Every wait, the one after each key, had the whole timeout again.
  EXPECT_EQ(console.timeouts(), std::vector<milliseconds>(3, milliseconds(1500)));
}

// A key typed after a paste comes after it, also when the paste is typed
// as its keys and the keys at hand are taken in runs: the paste's keys
// still waiting go first.
TEST(IdleTimeout, AKeyBeforeTheTimeEndsTheEditingAsEver) {
  const struct {
    const char* what;
    bool paste_through_mask;
    bool in_runs;
  } cases[] = {{"a paste laid whole", true, false},
               {"a paste typed as its keys", false, false},
               {"a paste laid whole, keys in runs", true, true},
               {"a paste typed as its keys, keys in runs", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    console.HandOutKeysInRuns(c.in_runs);
    // Typed as keys, the 3 is handed out while the 4 waits in the reader, which then offers no key
    // for a run; otherwise the 5 could overtake it and give "354".
    console.PushPaste("34");
    console.PushKey(Typed('5'));
    console.PushKey(kEnter);
    const Field field{.format = "9999",
                      .paste_through_mask = c.paste_through_mask,
                      .idle_timeout = milliseconds(200),
                      .insert_mode = false};
    // The 3 overtypes the default "1", so no trace of it is left in "345".
    const EditResult result = EditField(console, field, "1");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit, ExitKey::kEnter);
    EXPECT_EQ(result.data, "345");
  }
}

TEST(IdleTimeout, WithoutOneTimePassingIsNoEnd) {
  MemoryConsole console;
  console.PushKey(Typed('1'));
  console.PushTimeout();
  console.PushKey(Typed('2'));
  console.PushKey(kEnter);
  // With no idle_timeout the session uses the unlimited read, so the scripted timeout between the
  // keys ends nothing and no wait is recorded.
  const EditResult result = EditField(console, Field{.format = "9999"});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.data, "12");
  EXPECT_TRUE(console.timeouts().empty());
}

TEST(IdleTimeout, ATimeoutOfNoTimeIsRefused) {
  // No limit is expressed by leaving idle_timeout unset; zero is not another way to say it.
  for (const milliseconds timeout : {milliseconds(0), milliseconds(-5)}) {
    MemoryConsole console;
    console.PushKey(kEnter);
    EXPECT_THROW(EditField(console, Field{.format = "9999", .idle_timeout = timeout}),
                 std::invalid_argument);
  }
}

}  // namespace
}  // namespace fmtinput
