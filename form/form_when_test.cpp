// Fields asked only when an earlier field's answer says so (FormField::when).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "fmtinput/form/rules.h"
#include "testing/keys.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using namespace test_key;

// Paid (Y, N or blank); a receipt number, required, asked only when paid is Y; a
// note asked when paid is Y or N (matched); a last field always asked.
Form PaidForm() {
  Form form;
  form.fields = {
      {.name = "paid",
       .label = "Paid: ",
       .row = 2,
       .column = 1,
       .field = {.format = "*", .case_mode = CaseMode::kUpper, .insert_mode = false},
       .value = "N"},
      {.name = "receipt",
       .label = "Receipt: ",
       .row = 3,
       .column = 1,
       .field = {.format = "&&&&", .insert_mode = false},
       .value = "R0",
       .required = true,
       .when = WhenEquals("paid", "Y")},
      {.name = "note",
       .label = "Note: ",
       .row = 4,
       .column = 1,
       .field = {.format = "@@@", .insert_mode = false},
       .when = WhenMatches("paid", "[YN]")},
      {.name = "end",
       .label = "End: ",
       .row = 5,
       .column = 1,
       .field = {.format = "9", .insert_mode = false}},
  };
  return form;
}

// Queues a script: a key as itself, a text as one key per character.
void PushKeys(MemoryConsole& console, const std::vector<KeyStep>& script) {
  for (const Key& key : KeysOf(script)) console.PushKey(key);
}

TEST(FormWhen, AFieldIsAskedOrPassedOverAsItsConditionSays) {
  const struct {
    const char* what;
    std::vector<KeyStep> keys;
    std::map<std::string, std::string> values;
    std::vector<std::string> skipped;
    std::string receipt_row;  // row 3 when the form ended
  } cases[] = {
      {"N: the receipt is passed over, the note asked",
       {kEnter, "ok", kEnter, "1", kEnter},
       {{"paid", "N"}, {"note", "ok"}, {"end", "1"}},
       {"receipt"},
       "Receipt:"},
      {"Y: the receipt is asked, and its rule applies",
       {"Y", kEnter, kEnter, kEnter, "5", kEnter},
       {{"paid", "Y"}, {"receipt", "R0"}, {"note", ""}, {"end", "5"}},
       {},
       "Receipt: R0"},
      {"opened, then closed again from the field it opened",
       {"Y", kEnter, kUp, kHome, " ", kTab, kTab, kPgDn},
       {{"paid", ""}, {"end", ""}},
       {"receipt", "note"},
       "Receipt:"},
      {"Up passes over a field not asked",
       {kTab, kTab, kUp, kUp, "Y", kPgDn},
       {{"paid", "Y"}, {"receipt", "R0"}, {"note", ""}, {"end", ""}},
       {},
       "Receipt: R0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    PushKeys(console, c.keys);
    const FormResult result = RunForm(console, PaidForm());
    EXPECT_EQ(result.end, FormEnd::kSubmitted);
    EXPECT_EQ(result.values, c.values);
    EXPECT_EQ(result.skipped, c.skipped);
    EXPECT_EQ(Row(console, 3), c.receipt_row);
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

// A required field not asked does not hold the submit up; asked, it does.
TEST(FormWhen, TheRulesOfAFieldNotAskedAreNotApplied) {
  Form form = PaidForm();
  form.fields[1].value = "";
  MemoryConsole console;
  PushKeys(console, {"Y", kPgDn, kUp, "N", kPgDn});
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.skipped, std::vector<std::string>{"receipt"});
  EXPECT_THROW(result.Value("receipt"), std::out_of_range);
}

TEST(FormWhen, ConditionsOnData) {
  const FieldCondition equals = WhenEquals("a", "1");
  const FieldCondition matches = WhenMatches("a", "[0-9]+");
  EXPECT_TRUE(equals({{"a", "1"}}));
  EXPECT_FALSE(equals({{"a", "12"}}));
  EXPECT_FALSE(equals({}));  // not asked: no data
  EXPECT_TRUE(matches({{"a", "12"}}));
  EXPECT_FALSE(matches({{"a", "12x"}}));  // the whole data
  EXPECT_FALSE(matches({}));
  EXPECT_THROW(WhenMatches("a", "(1"), RuleError);
}

}  // namespace
}  // namespace fmtinput
