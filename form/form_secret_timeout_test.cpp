// A form's secret fields and its idle timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/keys.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using namespace test_key;
using std::chrono::milliseconds;
using Values = std::map<std::string, std::string>;

// A user name and a PIN, the PIN secret and opening on a value.
Form LoginForm() {
  Form form;
  form.fields = {
      {.name = "user",
       .label = "User: ",
       .row = 2,
       .column = 1,
       .field = {.format = "@@@@@@", .insert_mode = false}},
      {.name = "pin",
       .label = "PIN:  ",
       .row = 3,
       .column = 1,
       .field = {.format = "9999", .secret = U'*', .insert_mode = false},
       .value = "1234"},
  };
  form.clear_lines = true;
  return form;
}

TEST(FormSecret, ASecretFieldIsMaskedWhetherEditedOrNot) {
  MemoryConsole console;
  std::string pin_row_in_user;  // while the user is in the first field
  console.OnKeyRead([&](const MemoryConsole& m) {
    if (m.keys_read() == 0) pin_row_in_user = Row(m, 3);
  });
  for (const Key& key : {Typed('a'), Typed('l'), kTab, Typed('9'), kUp, kPgDn}) {
    console.PushKey(key);
  }
  const FormResult result = RunForm(console, LoginForm());
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values, (Values{{"user", "al"}, {"pin", "9234"}}));
  EXPECT_EQ(pin_row_in_user, "PIN:  ****");
  EXPECT_EQ(Row(console, 3), "PIN:  ****");  // as last drawn, left for the first field
}

TEST(FormTimeout, EndsTheFormWhereverTheUserWaits) {
  const struct {
    const char* what;
    int columns;  // of the console: narrower than the form, the notice shows
    std::vector<Key> keys;
    Values values;
    size_t current;
  } cases[] = {
      {"in the first field", 80, Typed(U"bo"), {{"user", "bo"}, {"pin", "1234"}}, 0},
      {"in the second field, after a move",
       80,
       {Typed('b'), kTab, Typed('5')},
       {{"user", "b"}, {"pin", "5234"}},
       1},
      {"behind the notice of a screen too small",
       8,
       {Typed('x')},
       {{"user", ""}, {"pin", "1234"}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console(25, c.columns);
    for (const Key& key : c.keys) console.PushKey(key);
    console.PushTimeout();
    console.PushKey(kEnter);  // never read
    Form form = LoginForm();
    form.min_columns = 20;
    form.idle_timeout = milliseconds(3000);
    const FormResult result = RunForm(console, form);
    EXPECT_EQ(result.end, FormEnd::kTimedOut);
    EXPECT_EQ(result.values, c.values);
    EXPECT_EQ(result.current, c.current);
    EXPECT_EQ(console.PendingKeys(), 1u);
    for (const milliseconds timeout : console.timeouts()) EXPECT_EQ(timeout, milliseconds(3000));
    EXPECT_TRUE(console.TransientRows().empty());
    if (c.columns == 80) {
      EXPECT_EQ(Row(console, 24), "");  // the help line cleared, as on cancel
      EXPECT_EQ(Row(console, 3), "PIN:  ****");
    }
  }
}

TEST(FormTimeout, ATimeoutOfNoTimeIsRefused) {
  MemoryConsole console;
  Form form = LoginForm();
  form.idle_timeout = milliseconds(0);
  EXPECT_THROW(RunForm(console, form), std::invalid_argument);
}

}  // namespace
}  // namespace fmtinput
