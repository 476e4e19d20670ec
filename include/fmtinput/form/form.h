// Data-entry forms: several formatted fields on one screen, each with a
// label, a name and rules, edited one after another with the keys the editor
// already reports, checked as the user leaves them, returned by name.
//
// A complete program, three fields on the terminal (docs/api.md shows the
// same program and says more; the tests compile it):
//
//   #include <cstdio>
//   #include <cstdlib>
//   #include <exception>
//   #include <string>
//
//   #include <fmtinput/console/terminal_console.h>
//   #include <fmtinput/form/form.h>
//
//   using fmtinput::CheckResult;
//
//   // The amount's data is the number as typed, the point included ("12.50").
//   CheckResult MoreThanZero(const std::string& data) {
//     if (std::strtod(data.c_str(), nullptr) > 0) return CheckResult::Pass();
//     return CheckResult::Fail("must be more than 0.00");
//   }
//
//   int main() {
//     fmtinput::Form form;
//     form.fields = {
//         {.name = "phone",
//          .label = "Phone:       ",
//          .row = 3,
//          .column = 2,
//          .field = {.format = "(999) 999-9999"},
//          .complete = true},  // every digit typed
//         {.name = "amount",
//          .label = "Amount:      ",
//          .row = 4,
//          .column = 2,
//          // '.' goes to the cents
//          .field = {.format = "9999.99",
//                    .options = {.digits_only = true, .decimal_point_jumps = true}},
//          .required = true,
//          .check = MoreThanZero},
//         {.name = "paid",
//          .label = "Paid (Y/N):  ",
//          .row = 5,
//          .column = 2,
//          .field = {.format = "*", .case_mode = fmtinput::CaseMode::kUpper},
//          .value = "N"},
//     };
//
//     fmtinput::FormResult result;
//     try {
//       fmtinput::TerminalConsole console;  // takes the terminal, whatever its size
//       console.ClearScreen();
//       result = fmtinput::RunForm(console, form);
//     } catch (const std::exception& error) {  // no terminal, or a bad form
//       std::fprintf(stderr, "%s\n", error.what());
//       return 2;
//     }
//     if (result.end != fmtinput::FormEnd::kSubmitted) return 1;  // Ctrl+X
//     // Value() throws for a name the form does not have, where values[] gives "".
//     std::printf("%s %s %s\n", result.Value("phone").c_str(), result.Value("amount").c_str(),
//                 result.Value("paid").c_str());
//   }
//
// Keys (the field's own editing keys work as in EditField; Esc restores the
// field as it was when the user entered it):
//   Down, Tab, Enter  the next field (Down and Tab stay on the last field;
//                     Enter there submits)
//   Up                the previous field (stays on the first)
//   PgUp              the first field
//   PgDn              submits the form
//   Ctrl+X            cancels the form (Form::cancel_key)
// Every move but Up, PgUp and the cancel key checks the field first: a field
// that fails a rule keeps the user in it, its message on the status line.
// Submitting checks every field and takes the user to the first that fails.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// What a caller's rule says of a field's data: it passes, or it fails with
// the message to show. A rule returns CheckResult::Pass() or
// CheckResult::Fail("no such date"); no text stands for "passes".
class CheckResult {
 public:
  static CheckResult Pass() { return CheckResult(); }
  // Throws std::invalid_argument for an empty message: a failure must say
  // what is wrong.
  static CheckResult Fail(std::string message);

  bool passed() const { return !failed_; }
  // The message of a failure; empty when the data passed.
  const std::string& message() const { return message_; }

  friend bool operator==(const CheckResult&, const CheckResult&) = default;

 private:
  CheckResult() = default;

  bool failed_ = false;
  std::string message_;
};

// A caller's rule: takes the field's data (UTF-8, what EditResult::data
// holds) and says whether it passes.
using FieldCheck = std::function<CheckResult(const std::string& data)>;

// A rule written as before 0.4, returning the error text to show or an
// empty text when the value is good, as a FieldCheck: the way to keep such
// a rule while moving to CheckResult. An empty `rule` gives an empty check.
FieldCheck CheckFromMessage(std::function<std::string(const std::string& data)> rule);

// A rule of the library's (fmtinput/form/rules.h: a date, a range, a
// pattern) or the caller's own, for FormField::rules.
struct FieldRule {
  // Judged when the user leaves the field and on submit, on its data.
  FieldCheck check{};
  // Asked after every key and paste that changes the field, with the text
  // it would show then (UTF-8, as EditResult::text): false refuses the key,
  // with the bell, when the text before it was accepted (so that a value
  // already refused can still be mended). Empty: every key is taken.
  std::function<bool(std::string_view text)> accepts{};
};

// Whether a field is asked, judged on the data (UTF-8, as EditResult::data)
// of the fields before it that are asked themselves, by name.
using FieldCondition = std::function<bool(const std::map<std::string, std::string>& values)>;

// One field of a form.
struct FormField {
  // The key of the field's value in FormResult. Unique within the form.
  std::string name{};
  // UTF-8, drawn at (row, column) in Form::text; the field follows it
  // directly, so pad labels to line fields up. Any printable character may
  // stand in it; it is measured in columns (a wide character counts two), so
  // that the fields after "Größe: " and "名前: " line up. May be empty.
  std::string label{};
  int row = 1;
  int column = 1;
  // Format, case mode, colours and options. The form sets the exit keys,
  // end_keys and may_end itself; whatever they hold here is not used.
  Field field{};
  // The value the field opens with (UTF-8), as EditField takes it.
  std::string value{};

  // Rules, checked in this order when the user leaves the field and on
  // submit. An empty field is judged by `required` alone: the other rules
  // apply to a field that holds something.
  // The data must not be empty: "a value is required".
  bool required = false;
  // Every placeholder must hold a character other than a space ('~'
  // positions, which take only the space, excepted): "every position must
  // be filled".
  bool complete = false;
  // Rules of the library's (a date, a range, a pattern: rules.h) or the
  // caller's, in order; a rule's `accepts` refuses keys as they are typed.
  std::vector<FieldRule> rules{};
  // The caller's rule, its text shown as it is: any printable text, wide
  // characters included; one that cannot be shown (malformed UTF-8, a
  // control character) is an EncodingError naming the field (a rule's of
  // `rules` too).
  FieldCheck check{};
  // The field is asked only while this holds of the fields before it (an
  // earlier field's answer opens or closes it, as the user changes that
  // answer); empty: always. A field not asked is drawn as its label over
  // blank cells, the keys that move between fields pass over it, its rules
  // are not applied, and it has no value in the result (see
  // FormResult::skipped).
  FieldCondition when{};
};

// The help line's text by default.
inline constexpr const char* kFormHelp =
    "Enter/Tab next  Up back  PgDn submit  Ins mode  Esc restore  Ctrl+X cancel";

struct Form {
  std::vector<FormField> fields{};
  // Rows of the help line and of the status line, which shows the message
  // of a rule that failed: 1 to the console's rows counted from the top, -1
  // to -Screen::kMaxRows counted from the bottom (-1 is the last row,
  // whatever the console's size; one above the top of a console that low is
  // not drawn). 0: the line is not drawn. A console too low for a field
  // below the lines' rows, or too narrow, shows a notice that says how many
  // rows or columns the form needs until it is resized.
  int help_row = -2;
  int status_row = -1;
  // Whether the help and status lines are blanked when the form ends (the
  // fields stay as last drawn).
  bool clear_lines = false;
  // The last row a field may be on: the console's last row when smaller.
  // Larger, for a form of more fields than the screen has rows: it scrolls
  // through them.
  int last_row = 0;
  // The narrowest screen the form is shown on: narrower, it shows the
  // notice. 0: as wide as its fields took when it opened (up to the
  // console's width then).
  int min_columns = 0;
  std::string help = kFormHelp;  // UTF-8
  // The key that cancels the form. It must not be a key the fields use;
  // the default, Ctrl+X, is one that every terminal can send.
  Key cancel_key = Key::Ctrl('x');
  // Labels and the help line, and the status line's message.
  Colors text{NamedColor::kWhite, NamedColor::kBlack};
  Colors message{NamedColor::kBrightWhite, NamedColor::kRed};
  // The field the user starts in (index into fields).
  size_t first = 0;
  // With no input (a key, a paste, a resize) for this long, wherever the
  // user is (a field, the notice of a screen too small), the form ends as
  // FormEnd::kTimedOut; every input starts the count again. Must be more
  // than zero. nullopt: no limit. The fields' own Field::idle_timeout is
  // not used: this one holds for them all.
  std::optional<std::chrono::milliseconds> idle_timeout{};
  // When the idle timeout passes, submit what the fields hold instead of
  // ending as timed out: every rule of every field is still applied, and
  // only a form that passes them all ends as kSubmitted (one that fails a
  // rule ends as kTimedOut, nothing submitted: no user is there to mend it).
  bool idle_timeout_submits = false;
};

enum class FormEnd : int {
  kSubmitted = 1,  // every rule passed
  kCancelled = 2,  // the cancel key; nothing was checked
  kTimedOut = 3,   // Form::idle_timeout passed with no input (and, with idle_timeout_submits,
                   // a field failed a rule)
};

struct FormResult {
  // The data of the field named `name`, as `values` holds it. Throws
  // std::out_of_range, naming it, when the form has no field of that name:
  // a mistyped name fails where values[name] would quietly give "".
  const std::string& Value(const std::string& name) const;
  // The field named `name` as it shows, as `texts` holds it; the same error.
  const std::string& Text(const std::string& name) const;

  FormEnd end = FormEnd::kCancelled;
  // Every field's data (UTF-8, as EditResult::data), by name: what the
  // fields hold when the form ends, on cancel too.
  std::map<std::string, std::string> values{};
  // Every field as it shows when the form ends (UTF-8, as EditResult::text),
  // by name: a value that opens the same field again.
  std::map<std::string, std::string> texts{};
  // The names of the fields whose data differs from their opening value's,
  // in form order.
  std::vector<std::string> changed{};
  // The fields not asked when the form ended (FormField::when), in form
  // order: they are in neither `values` nor `texts`.
  std::vector<std::string> skipped{};
  // The field the user was in when the form ended.
  size_t current = 0;
};

// Where LayOutForm puts a form's fields and its two lines.
struct FormLayout {
  // The first field's row and the labels' column; one field a row from
  // there, in the order of Form::fields.
  int top = 1;
  int left = 1;
  // Columns between the widest label and the fields: 1 lines the fields up
  // one column after the longest label; 0 runs them straight on from it
  // (a prompt such as "Phone: "). None when every label is empty.
  int gap = 1;
  // Whether the help line is drawn: on the row above the status line.
  bool help = true;
  // false: the help and status lines on the screen's last two rows,
  // whatever its size (Form's defaults); true: on the rows right below the
  // last field.
  bool lines_below_fields = false;
};

// Lays the form out as formatted-input lays out its own: every label from
// layout.left, each padded with spaces to the widest label's columns (a
// wide character counts two, so "名前:" and "Größe:" line up) and
// layout.gap more, so that every field starts in one column; one field a
// row from layout.top; the help and status rows as layout says; last_row the
// last field's, so that a form taller than the screen scrolls. Sets the
// fields' label, row and column and the form's help_row, status_row and
// last_row; the rest stays as given. A caller writes names, labels and
// formats, and this does the rest. Throws EncodingError (naming the field)
// for a label that cannot be shown, as RunForm would.
void LayOutForm(Form& form, const FormLayout& layout = {});

// The message a failing rule shows on the status line: the label without
// its trailing spaces and colon, ": ", then the rule's text (just the text
// when the label is empty).
std::string FormMessage(const FormField& field, const std::string& error);

// The first rule that the field, holding `text` (UTF-8, the field as shown,
// as EditResult::text), fails, as its status-line message; nullopt when it
// passes them all.
std::optional<std::string> CheckFormField(const FormField& field, const std::string& text);

// Draws the form (labels, every field in its inactive colours, the help line
// and an empty status line) and runs it on the console until the user
// submits or cancels, or its idle timeout passes. Returns the values; the screen keeps the form as
// last drawn (without the help and status lines when clear_lines is set), the cursor hidden, and
// the console's colours are put back.
//
// The screen's size: fields whose rows do not all fit between the top
// field's row and the help or status line below it scroll, the current
// field and its label always in view, "↑ more above" and "↓ more below" on
// the first and last of those rows (in the text colours) while fields lie
// beyond them. When the console is resized (ReadInput's kResize), the form
// is laid out again on the new size (the lines counted from the bottom
// move with it), the current field in view and nothing typed lost. A
// screen with no row for a field, or narrower than the form was shown whole
// when it opened, shows a notice of what it needs instead, until it is
// resized; every key but the cancel key is dropped meanwhile, and the
// cancel key cancels. While the form runs its help and status lines are the
// console's transient rows (see Console::SetTransientRows): a program
// killed meanwhile leaves them blank.
//
// Throws std::invalid_argument for a form without fields, a field without a
// name or with a name already used, a field whose format has no editable
// position, a field's row or column outside the console's screen, a help or
// status row beyond its rows, a `first` beyond the fields, a cancel key
// of KeyCode::kUnknown or an idle timeout not more than zero;
// EncodingError for a text that cannot be shown where
// it goes: malformed UTF-8 or a control character anywhere, or in a format
// or value a character that is not one column wide. The error names the
// field (or the help); every text is checked before anything is drawn,
// except a caller's message, checked when shown. ValueRefused, naming the
// field, for a value its field cannot take (as EditField refuses it).
// Whatever the console or a caller's check throws passes through.
FormResult RunForm(Console& console, const Form& form);

}  // namespace fmtinput

#pragma GCC visibility pop
