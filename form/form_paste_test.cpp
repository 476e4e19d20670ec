// Pastes in a form: each lands whole in the field the user is in, rings at
// most once, and its line ends and tabs neither move nor submit.
#include <gtest/gtest.h>

#include <string>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/keys.h"

namespace fmtinput {
namespace {

using namespace test_key;

Form NameAndPhone() {
  Form form;
  form.fields = {
      {.name = "name",
       .label = "Name: ",
       .row = 3,
       .column = 2,
       .field = {.format = std::string(10, '@')}},
      {.name = "phone",
       .label = "Phone: ",
       .row = 4,
       .column = 2,
       .field = {.format = "(999) 999-9999"},
       .complete = true},
  };
  return form;
}

TEST(FormPaste, EachPasteLandsWholeInItsField) {
  for (const std::string phone : {"(555) 123-4567", "555-123-4567", "5551234567", "555.123.4567"}) {
    SCOPED_TRACE(phone);
    MemoryConsole console;
    console.PushPaste("van Dyk\r\n");
    console.PushKey(kTab);
    console.PushPaste(phone + "\r");
    console.PushKey(kPgDn);
    const FormResult result = RunForm(console, NameAndPhone());
    EXPECT_EQ(result.end, FormEnd::kSubmitted);
    EXPECT_EQ(result.values.at("name"), "van Dyk");
    EXPECT_EQ(result.values.at("phone"), "5551234567");
    EXPECT_EQ(console.bells(), 0);
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

TEST(FormPaste, APastedLineEndSubmitsNothingAndTheDroppedRingOnce) {
  Form form = NameAndPhone();
  form.first = 1;  // the last field, where Enter would submit
  MemoryConsole console;
  console.PushPaste("555-CALL-1234\r\n\t");
  console.PushKey(kCtrlX);
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kCancelled);  // the cancel key, not the pasted CR, ended it
  EXPECT_EQ(result.values.at("phone"), "5551234");
  EXPECT_EQ(console.bells(), 1);  // for "CALL", once
}

}  // namespace
}  // namespace fmtinput
