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

// The value is what the field opens on; left out, the field opens empty.
FormField Named(std::string name, std::string label, std::string format, std::string value = "") {
  FormField field;
  field.name = std::move(name);
  field.label = std::move(label);
  field.field.format = std::move(format);
  field.value = std::move(value);
  return field;
}

// Queues one key for each code point; nothing is read until RunForm.
void Type(MemoryConsole& console, std::u32string_view text) {
  for (const char32_t c : text) console.PushKey(Key::Char(c));
}

// A timeout that submits asks the same rules as a submit key, but a failure cannot keep an absent
// user in the form: it ends as kTimedOut instead of kSubmitted.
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
    // Queued after the text, so the form times out with the typed name already in the field.
    console.PushTimeout();
    const FormResult result = RunForm(console, form);
    EXPECT_EQ(result.end, c.end);
    // The PIN's field is never entered; its opening value still comes back, whichever way the form
    // ended.
    EXPECT_EQ(result.values.at("pin"), "1234");
  }
}

// The console is 8 columns wide and the form needs 20, so the notice stands in place of the fields
// when the time runs out. The opening values are still checked and submitted.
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

// Insert mode and End after the text, as the fields of most programs.
TEST(FormEditing, InsertModeAndEndAfterTheText) {
  // In the first case Home and three Rights put the cursor on the blank after "Zoë"; inserting "
  // A." there pushes " Smith" on by three. In the last case the tenth digit goes into the final
  // position, which has nothing after it to push.
  const struct {
    const char* what;
    std::string format, value;
    std::vector<Key> keys;
    std::string data;
  } cases[] = {
      {"a middle initial put in",
       std::string(20, '&'),
       "Zoë Smith",
       {Key::Named(KeyCode::kHome), Key::Named(KeyCode::kRight), Key::Named(KeyCode::kRight),
        Key::Named(KeyCode::kRight), Key::Char(' '), Key::Char('A'), Key::Char('.')},
       "Zoë A. Smith"},
      {"End goes after the text",
       std::string(40, '&'),
       "jose@example",
       {Key::Named(KeyCode::kEnd), Key::Char('.'), Key::Char('o'), Key::Char('r'), Key::Char('g')},
       "jose@example.org"},
      {"a phone typed full: the last position takes its digit",
       "(999) 999-9999",
       "",
       {Key::Char('5'), Key::Char('5'), Key::Char('5'), Key::Char('1'), Key::Char('2'),
        Key::Char('3'), Key::Char('4'), Key::Char('5'), Key::Char('6'), Key::Char('7')},
       "5551234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form form;
    form.fields = {Named("f", "F:", c.format, c.value)};
    form.fields[0].field.insert_mode = true;
    // Without this, End need not stop behind "jose@example", 12 characters into a field of 40, and
    // ".org" would not join on to it.
    form.fields[0].field.options.end_after_text = true;
    MemoryConsole console;
    for (const Key& key : c.keys) console.PushKey(key);
    console.PushKey(Key::Named(KeyCode::kEnter));
    const FormResult result = RunForm(console, form);
    EXPECT_EQ(result.end, FormEnd::kSubmitted);
    EXPECT_EQ(result.values.at("f"), c.data);
    // A refused key would ring, so silence shows that every key of the script was taken.
    EXPECT_EQ(console.bells(), 0);
  }
}

}  // namespace
}  // namespace fmtinput
