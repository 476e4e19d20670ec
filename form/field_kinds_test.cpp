// The number and choice fields, run in forms on the memory console.
#include "fmtinput/form/field_kinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using std::chrono::milliseconds;

const Key kLeft = Key::Named(KeyCode::kLeft);
const Key kRight = Key::Named(KeyCode::kRight);
const Key kHome = Key::Named(KeyCode::kHome);
const Key kEnd = Key::Named(KeyCode::kEnd);
const Key kBackspace = Key::Named(KeyCode::kBackspace);
const Key kDel = Key::Named(KeyCode::kDel);
const Key kEnter = Key::Named(KeyCode::kEnter);
const Key kEsc = Key::Named(KeyCode::kEsc);

// Keys: each character of `typed` as typed, then `then`.
std::vector<Key> Typed(std::u32string_view typed, std::vector<Key> then = {}) {
  std::vector<Key> keys;
  for (const char32_t c : typed) keys.push_back(Key::Char(c));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// What a run leaves to check: the form's result, the field's last look on the screen and how often
// the bell rang.
struct FieldRun {
  FormResult result;
  std::string shown;  // the field's row as the last key was read
  int bells = 0;
};

// The field alone in a form, "F: " before it, the keys, then Enter.
FieldRun RunField(const Field& field, const std::vector<Key>& keys, const std::string& value = "",
                  const std::vector<std::string>& pastes = {}) {
  Form form;
  form.fields = {{.name = "f", .label = "F: ", .field = field, .value = value}};
  LayOutForm(form, {.gap = 0});
  MemoryConsole console;
  for (const std::string& paste : pastes) console.PushPaste(paste);
  for (const Key& key : keys) console.PushKey(key);
  // Queued here so that each run ends by submitting; the cases list only the keys before it.
  console.PushKey(kEnter);
  FieldRun run;
  // Runs at each key read and overwrites the row, so the one kept is from the reading of the final
  // Enter, when the earlier keys have taken effect. It writes into `run` by reference, so `run`
  // must be declared before the form is run.
  console.OnKeyRead([&](const MemoryConsole& c) { run.shown = Row(c, 1); });
  run.result = RunForm(console, form);
  run.bells = console.bells();
  return run;
}

TEST(NumberSpec, ReadsSignDigitsGroupingAndDecimals) {
  // The values stand for negatives, integer digits, decimals and group size, in that order.
  EXPECT_EQ(ParseNumberSpec("-9,999,999.99"), (NumberSpec{true, 7, 2, 3}));
  EXPECT_EQ(ParseNumberSpec("9999"), (NumberSpec{false, 4, 0, 0}));
  // Uneven groups are allowed, and the last one, 999, sets the size.
  EXPECT_EQ(ParseNumberSpec("99,99,999"), (NumberSpec{false, 7, 0, 3}));
  // Named, so that it outlives the loop: a temporary's c_str() in the list
  // would dangle once the list is made.
  const std::string too_long(31, '9');
  for (const char* bad :
       {"", "-", "9.", ".99", "9,,999", "9a9", "9.9,9", ",999", too_long.c_str()}) {
    SCOPED_TRACE(bad);
    // Each pattern breaks a rule of its own, among them no digits, a point with nothing after it,
    // a comma at the start or after the point, and two commas together.
    EXPECT_THROW(ParseNumberSpec(bad), std::invalid_argument);
  }
}

TEST(NumberField, TypedShowsGroupedAndReturnsThePlainNumber) {
  // One field serves all the cases, which works because a number field keeps nothing between runs
  // outside the form's own state.
  const Field amount = NumberField("-9,999,999.99");
  const struct {
    const char* what;
    std::vector<Key> keys;
    std::string shown;
    std::string data;
    // One ring for each refused key: "123456789" rings for the 8 and the 9, as seven digits fill
    // the integer, and "1a.234" for the a and the 4.
    int bells = 0;
  } cases[] = {
      {"the example", Typed(U"-1234567.5"), "F: -1,234,567.50", "-1234567.50"},
      {"the grouping moves as it grows", Typed(U"1234"), "F: 1,234.00", "1234.00"},
      {"'-' toggles wherever the cursor is", Typed(U"12.5-", {kHome}), "F: -12.50", "-12.50"},
      {"'-' twice is positive", Typed(U"12-.5-"), "F: 12.50", "12.50"},
      {"Backspace takes digits, never the comma", Typed(U"1234", {kBackspace}), "F: 123.00",
       "123.00"},
      {"Backspace after the point takes the integer's last digit", Typed(U"1234.", {kBackspace}),
       "F: 123.00", "123.00"},
      {"Del at the point takes the first decimal", Typed(U"12.34", {kLeft, kLeft, kLeft, kDel}),
       "F: 12.40", "12.40"},
      {"a digit put in the middle", Typed(U"1234", {kLeft, kLeft, Key::Char('9')}), "F: 12,934.00",
       "12934.00"},
      {"too many digits ring", Typed(U"123456789"), "F: 1,234,567.00", "1234567.00", 2},
      {"letters and a third decimal ring", Typed(U"1a.234"), "F: 1.23", "1.23", 2},
      {"leading zeros go", Typed(U"0012"), "F: 12.00", "12.00"},
      {"a '.' alone is nought", Typed(U"."), "F: 0.00", "0.00"},
      {"every digit taken back is blank again", Typed(U"12", {kBackspace, kBackspace}), "F:", ""},
      {"nothing typed is empty", {}, "F:", ""},
      {"End goes after the decimals", Typed(U"1", {kHome, kEnd, Key::Char('5')}), "F: 1.00", "1.00",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FieldRun run = RunField(amount, c.keys);
    // The row has the commas, while the data below has none; for "1234" that is "F: 1,234.00"
    // against "1234.00".
    EXPECT_EQ(run.shown, c.shown);
    EXPECT_EQ(run.result.values.at("f"), c.data);
    EXPECT_EQ(run.bells, c.bells);
  }
}

TEST(NumberField, PastesAndValuesAreReadAsNumbers) {
  const Field amount = NumberField("-9,999,999.99");
  // The paste has its comma and lacks a decimal, so both the reading and the padding to "50" are
  // covered.
  FieldRun run = RunField(amount, {}, "", {"-1,234.5"});
  EXPECT_EQ(run.result.values.at("f"), "-1234.50");
  EXPECT_EQ(run.shown, "F: -1,234.50");
  run = RunField(amount, {}, "", {"12x"});
  // A refused paste leaves nothing of itself behind, not even the 12 before the x.
  EXPECT_EQ(run.result.values.at("f"), "");
  EXPECT_EQ(run.bells, 1);
  run = RunField(amount, Typed(U"9"), "1234567.5");
  EXPECT_EQ(run.result.values.at("f"), "1234567.50");  // the eighth digit refused
  // A value may come grouped, but the data is plain, and without decimals in the pattern it has no
  // point.
  EXPECT_EQ(RunField(NumberField("9,999"), {}, "1,234").result.values.at("f"), "1234");
  Form form;
  form.fields = {{.name = "f", .field = NumberField("9,999"), .value = "12345"}};
  MemoryConsole console;
  // Five digits do not fit a pattern of four. The value is refused as the form opens, so no keys
  // need to be queued.
  EXPECT_THROW(RunForm(console, form), ValueRefused);
  form.fields[0].value = "-5";  // no negatives in this pattern
  EXPECT_THROW(RunForm(console, form), ValueRefused);
}

TEST(NumberField, TheFormsRulesJudgeItsData) {
  Form form;
  form.fields = {{.name = "f",
                  .field = NumberField("9,999.99"),
                  .required = true,
                  .check = [](const std::string& data) {
                    // Passes only for the plain "1000.00", so the test also proves that a check is
                    // given the field's data and not the "1,000.00" on the screen.
                    return data == "1000.00" ? CheckResult::Pass() : CheckResult::Fail("no");
                  }}};
  MemoryConsole console;
  // A blank number field gives "", which is what makes `required` hold it back; the keys that
  // follow then go to the same run of the form.
  console.PushKey(kEnter);  // empty: required
  for (const Key& key : Typed(U"1000")) console.PushKey(key);
  console.PushKey(kEnter);
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values.at("f"), "1000.00");
}

TEST(ChoiceField, TypeAheadStepsAndTheChoicesShown) {
  // The cases share one set of remembered letters, so those of one case may still be there in the
  // next. They come out right all the same: "g" after "gre" makes "greg", which fits nothing, and
  // the search falls back on "g" alone.
  const Field colour = ChoiceField({"red", "green", "blue", "grey"});
  const struct {
    const char* what;
    std::vector<Key> keys;
    std::string data;
    int bells = 0;
  } cases[] = {
      {"nothing typed: the first", {}, "red"},
      {"a letter picks the first that starts with it", Typed(U"g"), "green"},
      {"letters typed together narrow it", Typed(U"gre"), "green"},
      {"then on to the next that fits", Typed(U"grey"), "grey"},
      {"case aside", Typed(U"B"), "blue"},
      {"a letter no choice starts with rings", Typed(U"x"), "red", 1},
      {"Right and Space step, round the list", {kRight, Key::Char(' '), kRight, kRight}, "red"},
      {"Left round the list", {kLeft}, "grey"},
      {"End and Home", {kEnd, kHome, kRight}, "green"},
      {"Backspace and Del ring", {kBackspace, kDel}, "red", 2},
      {"Esc puts back the one it opened with", {kEnd, kEsc}, "red"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stepping can be followed by index: Right, Space, Right, Right goes 0, 1, 2, 3 and round to
    // 0, which is red again.
    const FieldRun run = RunField(colour, c.keys);
    EXPECT_EQ(run.result.values.at("f"), c.data);
    EXPECT_EQ(run.bells, c.bells);
  }
  // While current the choices show after the field.
  const FieldRun run = RunField(colour, Typed(U"b"));
  EXPECT_EQ(run.shown, "F: blue  red | green | blue | grey");
}

TEST(ChoiceField, APauseStartsTheLettersAfresh) {
  // No pause at all: every letter starts afresh, "gr" is "g" then "r".
  EXPECT_EQ(
      RunField(ChoiceField({"red", "green"}, milliseconds(0)), Typed(U"gr")).result.values.at("f"),
      "red");
  // Both choices come into play: "r" alone would pick red, so green proves that the two letters
  // were joined. This needs the keys to be read within the default pause.
  EXPECT_EQ(RunField(ChoiceField({"red", "green"}), Typed(U"gr")).result.values.at("f"), "green");
}

TEST(ChoiceField, AValueOpensOnItsChoiceAndOneThatIsNoChoiceIsRefused) {
  const Field colour = ChoiceField({"red", "green", "blue"});
  // Blue is the last choice, so the result cannot come from falling back on the first.
  EXPECT_EQ(RunField(colour, {}, "blue").result.values.at("f"), "blue");
  EXPECT_EQ(RunField(colour, {}, "", {"green"}).result.values.at("f"), "green");
  Form form;
  form.fields = {{.name = "f", .field = colour, .value = "purple"}};
  MemoryConsole console;
  EXPECT_THROW(RunForm(console, form), std::invalid_argument);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{}, {"red", "red"}, {""}, {" red"}, {"bell\x07"}}) {
    // In turn: no choices, the same one twice, an empty one, one starting with a space and one
    // with a control character.
    EXPECT_THROW(ChoiceField(bad), std::invalid_argument);
  }
}

}  // namespace
}  // namespace fmtinput

namespace fmtinput {
namespace {

// The user's locale for messages while it lives: its yes and no letters.
class MessagesLocale {
 public:
  explicit MessagesLocale(const char* name) {
    // A null name only asks for the current locale and changes nothing.
    const char* const was = std::setlocale(LC_MESSAGES, nullptr);
    // Copied into a string, as the text setlocale returns may be overwritten by the next call,
    // which comes right below.
    before_ = was == nullptr ? "C" : was;
    // setlocale returns null for a locale the system lacks and leaves the current one in force;
    // the test asks set() before relying on it.
    set_ = std::setlocale(LC_MESSAGES, name) != nullptr;
  }
  ~MessagesLocale() { std::setlocale(LC_MESSAGES, before_.c_str()); }
  // A copy would put the old locale back when it was destroyed, while the original was still in
  // use.
  MessagesLocale(const MessagesLocale&) = delete;
  MessagesLocale& operator=(const MessagesLocale&) = delete;
  bool set() const { return set_; }

 private:
  std::string before_;
  bool set_ = false;
};

// A '*' position and a yes/no choice take the locale's letters besides Y
// and N, and hold Y and N (a choice: the one the letter stands for).
TEST(YesNoLetters, TheLocalesLettersAreYAndN) {
  struct Case {
    const char* locale;
    std::u32string typed;
    // A letter the field takes as it is keeps its case, hence "n" and "y" in the table, while a
    // letter translated from the locale becomes a capital "Y".
    const char* yes_no;  // what a '*' field holds
    // In German "j" starts none of yes, no and maybe, so it is tried again as the locale's yes and
    // picks "yes"; "y" in French finds "yes" directly.
    const char* choice;  // what a choice of yes|no|maybe holds
  };
  const Case cases[] = {
      {"de_DE.UTF-8", U"j", "Y", "yes"},
      {"de_DE.UTF-8", U"J", "Y", "yes"},
      {"de_DE.UTF-8", U"n", "n", "no"},
      {"fr_FR.UTF-8", U"o", "Y", "yes"},
      {"fr_FR.UTF-8", U"y", "y", "yes"},
      {"C", U"j", "", "yes"},  // refused: the choice stays on the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Lives for one pass of the loop, so the previous locale is back before the next case sets its
    // own.
    const MessagesLocale locale(c.locale);
    if (!locale.set()) {
      // A missing locale is a failure where CI is set and a skip elsewhere. Either one returns
      // from the test, so the remaining cases are not run.
      if (std::getenv("CI") != nullptr) FAIL() << "no locale " << c.locale;
      GTEST_SKIP() << "no locale " << c.locale << " (scripts/test.sh makes it as root)";
    }
    EXPECT_EQ(RunField({.format = "*"}, Typed(c.typed)).result.values.at("f"), c.yes_no);
    EXPECT_EQ(RunField(ChoiceField({"yes", "no", "maybe"}), Typed(c.typed)).result.values.at("f"),
              c.choice);
  }
  // A choice that starts with the letter itself is picked by it.
  const MessagesLocale german("de_DE.UTF-8");
  if (german.set()) {
    // "ja" stands second, so it is picked by the letter and not by being the default.
    EXPECT_EQ(RunField(ChoiceField({"nein", "ja"}), Typed(U"j")).result.values.at("f"), "ja");
  }
}

}  // namespace
}  // namespace fmtinput
