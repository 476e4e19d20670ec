// A form's timeout that submits, and the fields' rules applied then.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using std::chrono::milliseconds;
using Values = std::map<std::string, std::string>;

FormField Named(std::string name, std::string label, std::string format, std::string value = "") {
  FormField field;
  field.name = std::move(name);
  field.label = std::move(label);
  field.field.format = std::move(format);
  field.value = std::move(value);
  return field;
}

void Type(MemoryConsole& console, std::u32string_view text) {
  for (const char32_t c : text) console.PushKey(Key::Char(c));
}

TEST(FormTimeout, ATimeoutThatSubmitsAppliesEveryRule) {
  const struct {
    const char* what;
    std::u32string typed;
    FormEnd end;
  } cases[] = {
      {"every rule passes", U"Ann", FormEnd::kSubmitted},
      {"the required field is empty", U"", FormEnd::kTimedOut},
      {"the caller's rule fails", U"Bob", FormEnd::kTimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form form;
    form.fields = {Named("name", "Name:", "@@@@@@"), Named("pin", "PIN:", "9999", "1234")};
    form.fields[0].required = true;
    form.fields[0].check = [](const std::string& data) {
      return data == "Bob" ? CheckResult::Fail("not Bob") : CheckResult::Pass();
    };
    LayOutForm(form);
    form.idle_timeout = milliseconds(500);
    form.idle_timeout_submits = true;
    MemoryConsole console;
    Type(console, c.typed);
    console.PushTimeout();
    const FormResult result = RunForm(console, form);
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.values.at("pin"), "1234");
  }
}

TEST(FormTimeout, ATimeoutThatSubmitsBehindTheNoticeToo) {
  Form form;
  form.fields = {Named("pin", "PIN:", "9999", "1234")};
  form.min_columns = 20;
  form.idle_timeout = milliseconds(500);
  form.idle_timeout_submits = true;
  MemoryConsole console(25, 8);
  console.PushTimeout();
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values, (Values{{"pin", "1234"}}));
}

}  // namespace
}  // namespace fmtinput
