// The library's rules (a date, a range, a pattern) in forms on the memory
// console: judged on leaving, a date's impossible digits refused as typed.
#include "fmtinput/form/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

struct Typed {
  FormResult result;
  // How often the console rang during the run; the date tests read it as the number of keys
  // refused while typing.
  int bells = 0;
  std::string status;  // the status line when the last key was read
};

// One field of `format` with `rules`, the keys typed (Enter after them) in
// insert mode, as the command opens its fields.
Typed TypeInto(const std::string& format, std::vector<FieldRule> rules, const std::string& keys,
               const std::string& value = "") {
  Form form;
  form.fields = {{.name = "f",
                  .label = "F:",
                  .field = {.format = format, .insert_mode = true},
                  .value = value,
                  .rules = std::move(rules)}};
  // The form is laid out before RunForm is given it.
  LayOutForm(form);
  MemoryConsole console;
  // Keys must be ASCII: where char is signed, a byte above 127 would turn into a huge char32_t. A
  // '\r' in `keys` presses Enter in the middle of the typing.
  for (const char key : keys) {
    console.PushKey(key == '\r' ? Key::Named(KeyCode::kEnter)
                                : Key::Char(static_cast<char32_t>(key)));
  }
  // All keys are queued before the form runs, since RunForm returns only when the form has ended.
  // If this Enter submits, the Ctrl-X after it is not needed.
  console.PushKey(Key::Named(KeyCode::kEnter));
  console.PushKey(Key::Ctrl('x'));  // when the rule keeps the user in the field
  Typed typed;
  // Each key read overwrites the status, so the last one stays. When Enter is refused, that is row
  // 25 as it stood when Ctrl-X was read, with the rule's message on it.
  console.OnKeyRead([&](const MemoryConsole& c) { typed.status = Row(c, 25); });
  typed.result = RunForm(console, form);
  typed.bells = console.bells();
  return typed;
}

// A digit is refused as soon as no date can begin with what would then stand in the field. In
// "3104" the 3, 1 and 0 are taken, but the 4 would make 31 April: one bell, and "310" stays. In
// "290219004" the second 0 after the 9 would complete 1900, which has no 29 February; it is
// refused, and the 4 then completes 1904, which has one.
TEST(DateRule, RefusesAsTypedADigitThatCanMakeNoDate) {
  const struct {
    const char* what;
    const char* format;
    const char* order;
    const char* keys;
    int bells;
    const char* data;
  } cases[] = {
      {"day 32", "99/99/9999", "DMY", "32", 1, "3"},
      {"month 13", "99/99/9999", "DMY", "3113", 1, "311"},
      {"31 April", "99/99/9999", "DMY", "3104", 1, "310"},
      {"31 after April's month typed first", "99/99/9999", "MDY", "0431", 1, "043"},
      {"29 February of a common year", "99/99/9999", "DMY", "29022023", 1, "2902202"},
      {"29 February of a leap year", "99/99/9999", "DMY", "29022024", 0, "29022024"},
      {"1900 is no leap year", "99/99/9999", "DMY", "290219004", 1, "29021904"},
      {"2000 is", "99/99/9999", "DMY", "29022000", 0, "29022000"},
      {"YMD: 29 February 2023 at the day", "9999/99/99", "YMD", "20230229", 1, "2023022"},
      {"YMD, two digits: 29 February 23", "99/99/99", "YMD", "230229", 1, "23022"},
      {"YMD, two digits: 29 February 24", "99/99/99", "YMD", "240229", 0, "240229"},
      {"MDY: month 13", "99/99/9999", "MDY", "13", 1, "1"},
      {"year 0000", "99/99/9999", "DMY", "01010000", 1, "0101000"},
      {"day 00", "99/99/9999", "DMY", "00", 1, "0"},
      {"a free position takes no letter", "&&/&&/&&&&", "DMY", "1a", 1, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rule takes its layout from the same format as the field, so that its starts fit the data
    // typed there.
    const Typed typed = TypeInto(c.format, {DateRule(c.format, c.order)}, c.keys);
    EXPECT_EQ(typed.bells, c.bells);
    // Values are read from cancelled forms too: an incomplete date is refused on Enter, and Ctrl-X
    // then ends the form with the digits kept.
    EXPECT_EQ(typed.result.values.at("f"), c.data);
  }
}

TEST(DateRule, WhatOnlyACompleteDateShowsIsJudgedOnLeaving) {
  // 31 December exists in every year, so no digit is refused here; only the absent year is left to
  // complain of, and that has to wait for Enter.
  Typed typed = TypeInto("99/99/9999", {DateRule("99/99/9999", "DMY")}, "3112");
  EXPECT_EQ(typed.result.end, FormEnd::kCancelled);
  EXPECT_EQ(typed.status, "F: not a complete date");
  // A default that is no date opens the field, is refused on leaving, and
  // can be mended key by key.
  typed = TypeInto("99/99/9999", {DateRule("99/99/9999", "DMY")}, "", "31022024");
  EXPECT_EQ(typed.status, "F: not a date: February 2024 has 29 days");
  typed = TypeInto("99/99/9999", {DateRule("99/99/9999", "DMY", "use DD/MM/YYYY")}, "", "31022024");
  // A message given to the rule replaces its text, but the field's label still comes before it.
  EXPECT_EQ(typed.status, "F: use DD/MM/YYYY");
  // A format or an order that cannot work throws when the rule is made, before there is a form.
  EXPECT_THROW(DateRule("99/99", "DMY"), RuleError);
  EXPECT_THROW(DateRule("99/99/9999", "DYM"), RuleError);
}

TEST(RangeAndPatternRules, JudgeTheDataOnLeavingWithTheirOwnMessageOrTheirs) {
  const struct {
    const char* what = "";
    FieldRule rule;
    const char* keys = "";
    const char* status = "";
    FormEnd end = FormEnd::kSubmitted;
  } cases[] = {
      {"in range", RangeRule("1..100"), "50", "", FormEnd::kSubmitted},
      {"out of range", RangeRule("1..100"), "500", "F: must be from 1 to 100", FormEnd::kCancelled},
      {"at least", RangeRule("10.."), "5", "F: must be at least 10", FormEnd::kCancelled},
      {"a message of its own", RangeRule("1..100", "too many"), "500", "F: too many",
       FormEnd::kCancelled},
      {"a pattern matched", PatternRule("[a-z]+"), "abc", "", FormEnd::kSubmitted},
      {"a pattern not matched", PatternRule("[a-z]+"), "ab1", "F: not in the expected form",
       FormEnd::kCancelled},
      {"a pattern's own message", PatternRule("[a-z]+", "letters only"), "ab1", "F: letters only",
       FormEnd::kCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // '&' is a free position and takes letters and digits alike, so the typing passes the format
    // and only the rule can refuse it.
    const Typed typed = TypeInto("&&&&", {c.rule}, c.keys);
    EXPECT_EQ(typed.result.end, c.end);
    // After a submission the status dates from the reading of Enter, before the rule judged the
    // data, so it is compared only for refusals.
    if (c.end == FormEnd::kCancelled) {
      EXPECT_EQ(typed.status, c.status);
    }
  }
  EXPECT_THROW(RangeRule("5..1"), RuleError);
  EXPECT_THROW(PatternRule("a("), RuleError);
}

}  // namespace
}  // namespace fmtinput
