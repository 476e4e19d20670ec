// record_entry: one record typed into a form on the terminal (a name, a
// phone number, a date, an amount and a yes/no flag), checked field by field,
// and printed once the terminal has been handed back.
//
// Exit status: 0 when the record was submitted, 1 when the form was
// cancelled (Ctrl+X), 2 when the terminal could not be used.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "fmtinput/console/terminal_console.h"
#include "fmtinput/form/form.h"

namespace {

using fmtinput::CaseMode;
using fmtinput::FormField;

// A number from digits the field has already limited (digits only, every
// position filled).
int Number(const std::string& digits) {
  return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

// The date's data is DDMMYYYY: the format's slashes are not data.
fmtinput::CheckResult CheckDate(const std::string& data) {
  const int day = Number(data.substr(0, 2));
  const int month = Number(data.substr(2, 2));
  const int year = Number(data.substr(4, 4));
  if (month < 1 || month > 12) return fmtinput::CheckResult::Fail("no such month");
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day < 1 || day > days[month - 1]) return fmtinput::CheckResult::Fail("no such date");
  return fmtinput::CheckResult::Pass();
}

// The amount's data is the number as typed, the point included ("1234.50").
fmtinput::CheckResult CheckAmount(const std::string& data) {
  if (data.find(' ') != std::string::npos) {
    return fmtinput::CheckResult::Fail("no spaces inside the amount");
  }
  const double amount = std::strtod(data.c_str(), nullptr);
  if (amount <= 0) return fmtinput::CheckResult::Fail("must be more than 0.00");
  if (amount > 10000) return fmtinput::CheckResult::Fail("must be 10000.00 at most");
  return fmtinput::CheckResult::Pass();
}

fmtinput::Form RecordForm() {
  fmtinput::Form form;
  form.fields = {
      {.name = "name",
       .label = "Name         ",
       .row = 5,
       .column = 4,
       .field = {.format = std::string(30, '@')},
       .required = true},
      {.name = "phone",
       .label = "Phone        ",
       .row = 7,
       .column = 4,
       .field = {.format = "(999) 999-9999", .options = {.digits_only = true}},
       .complete = true},
      // Day up to 39, month up to 19, year up to 2999: the digit limits
      // refuse what cannot begin a date; the check refuses what is not one.
      {.name = "date",
       .label = "Date         ",
       .row = 9,
       .column = 4,
       .field = {.format = "39/19/2999", .options = {.digits_only = true}},
       .required = true,
       .complete = true,
       .check = CheckDate},
      {.name = "amount",
       .label = "Amount       ",
       .row = 11,
       .column = 4,
       .field = {.format = "99999.99",
                 .options = {.digits_only = true, .decimal_point_jumps = true}},
       .required = true,
       .check = CheckAmount},
      {.name = "paid",
       .label = "Paid (Y/N)   ",
       .row = 13,
       .column = 4,
       .field = {.format = "*", .case_mode = CaseMode::kUpper},
       .value = "N",
       .required = true},
  };
  return form;
}

// Runs the form on the terminal; the console hands the terminal back when
// it goes out of scope, on the way out and on every exception.
fmtinput::FormResult EnterRecord(const fmtinput::Form& form) {
  fmtinput::TerminalConsole console;
  console.ClearScreen();
  console.MoveCursor(2, 4);
  console.Print("Record entry");
  fmtinput::FormResult result = fmtinput::RunForm(console, form);
  // The screen is left clean for what is printed after the form.
  console.SetColor(fmtinput::NamedColor::kWhite, fmtinput::NamedColor::kBlack);
  console.ClearScreen();
  return result;
}

}  // namespace

int main() {
  const fmtinput::Form form = RecordForm();
  fmtinput::FormResult result;
  try {
    result = EnterRecord(form);
  } catch (const fmtinput::TerminalError& error) {
    std::fprintf(stderr, "record_entry: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "record_entry: %s\n", error.what());
    return 2;
  }
  if (result.end == fmtinput::FormEnd::kCancelled) {
    std::printf("Record entry cancelled.\n");
    return 1;
  }
  std::printf("Record submitted:\n");
  for (const FormField& field : form.fields) {
    std::printf("  %s%s\n", field.label.c_str(), result.values.at(field.name).c_str());
  }
  return 0;
}
