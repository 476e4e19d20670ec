/*
 * Runs whole forms from queued keys on an in-memory console and compares how they ended, the
 * values and texts they gave back, and the cells they drew; CheckFormField and CheckResult are
 * also tested on their own, without a console. Table tests go from RunCases through RunScript,
 * which gives each script a fresh console. RunForm returns only when the form is over, so keys are
 * queued and OnKeyRead probes set before it is called. A probe runs before the key is counted, so
 * keys_read() == n means that n keys have been acted on and the next is about to be read.
 */
#include "fmtinput/form/form.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "testing/keys.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using enum NamedColor;

using namespace test_key;

// Has to be the key a form cancels on when cancel_key is left alone; the scripts of RecordForm
// rely on it to end.
constexpr Key kCancel = kCtrlX;
using Values = std::map<std::string, std::string>;

// A record of four fields: a required name, a phone that must be complete
// when given, a required date that the caller's check refuses for one value,
// and a yes/no flag. Its keys are typed as in FormattedInput's fields, in
// overtype mode.
Form RecordForm() {
  // The order matters to the tests: name is field 0, phone 1, date 2 and paid 3, and these are the
  // numbers expected in FormResult::current and used to index form.fields.
  Form form;
  form.fields = {
      {.name = "name",
       .label = "Name: ",
       .row = 3,
       .column = 2,
       .field = {.format = std::string(10, '@'), .insert_mode = false},
       .required = true},
      {.name = "phone",
       .label = "Phone: ",
       .row = 4,
       .column = 2,
       .field = {.format = "(999) 999-9999", .insert_mode = false},
       .complete = true},
      {.name = "date",
       .label = "Date: ",
       .row = 5,
       .column = 2,
       .field = {.format = "39/19/9999", .insert_mode = false},
       .required = true,
       .check =
           [](const std::string& data) {
             // The check is given the data without the format's separators: 31/04/2026 on the
             // screen arrives as "31042026".
             return data == "31042026" ? CheckResult::Fail("no such date") : CheckResult::Pass();
           }},
      {.name = "paid",
       .label = "Paid (Y/N): ",
       .row = 6,
       .column = 2,
       .field = {.format = "*", .case_mode = CaseMode::kUpper, .insert_mode = false},
       .value = "N"},
  };
  return form;
}

// What a RecordForm gives back when nothing in it has changed. Every field has an entry, the empty
// ones too, because the maps are compared whole.
const Values kOpening = {{"name", ""}, {"phone", ""}, {"date", ""}, {"paid", "N"}};

// Queues a script: a key as itself, a text as one key per character.
void PushKeys(MemoryConsole& console, const std::vector<KeyStep>& script) {
  for (const Key& key : KeysOf(script)) console.PushKey(key);
}

// What is left to look at once RunForm has returned and the console is about to go.
struct Run {
  FormResult result;
  std::string status;  // the status line when the form ended
  size_t keys_left = 0;
};

// Plays the keys on a new console of the default size, so no screen, bell or key carries over from
// one script to the next.
Run RunScript(const Form& form, const std::vector<KeyStep>& keys) {
  MemoryConsole console;
  PushKeys(console, keys);
  Run run;
  run.result = RunForm(console, form);
  // A status row counted from the bottom, as the default is.
  const int status_row = form.status_row < 0
                             ? static_cast<int>(console.Rows() + 1 + form.status_row)
                             : form.status_row;
  // Read after the form has ended: the last message is still there because these forms do not ask
  // for clear_lines. With the default row of -1 on 25 rows this is row 25 + 1 - 1 = 25.
  run.status = Row(console, status_row);
  run.keys_left = console.PendingKeys();
  return run;
}

// One script and all that it should leave behind. `current` is the field the user was in at the
// end, and `changed` names the fields whose value differs from their opening one, compared in the
// order of the form's fields.
struct ScriptCase {
  const char* what;
  std::vector<KeyStep> keys;
  FormEnd end;
  size_t current;
  Values values;
  std::string status;
  std::vector<std::string> changed;
};

// Runs every script against the same form. The form is const and each run starts from its opening
// values, so the cases do not depend on their order.
void RunCases(const Form& form, const std::vector<ScriptCase>& cases) {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Run run = RunScript(form, c.keys);
    EXPECT_EQ(run.result.end, c.end);
    EXPECT_EQ(run.result.current, c.current);
    EXPECT_EQ(run.result.values, c.values);
    // The accessor has to agree with the map, name by name.
    for (const auto& [name, value] : c.values) EXPECT_EQ(run.result.Value(name), value) << name;
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.result.changed, c.changed);
    // A form that ended a key too early could still match everything above; the leftover key gives
    // it away.
    EXPECT_EQ(run.keys_left, 0u) << "the form ended before the script did";
  }
}

// A name the form has no field of is an error, naming it, where the map
// would quietly give "" (and take the name in).
TEST(FormResult, ANameTheFormDoesNotHaveIsAnError) {
  // A cancelled form gives its values and texts as well. The value "Ada" is trimmed, while the
  // text keeps all ten positions, hence the seven blanks; the text of the empty phone still has
  // its brackets and dash.
  const auto run = RunScript(RecordForm(), {"Ada", kCancel});
  EXPECT_EQ(run.result.Value("name"), "Ada");
  EXPECT_EQ(run.result.Text("name"), "Ada       ");
  EXPECT_EQ(run.result.Text("phone"), "(   )    -    ");
  // A misspelling, another case and the empty name: the lookup is exact.
  for (const char* missing : {"nmae", "Name", ""}) {
    SCOPED_TRACE(missing);
    try {
      (void)run.result.Value(missing);
      // Reached only when the call above did not throw.
      ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("the form has no field named '") + missing + "'");
    }
    EXPECT_THROW((void)run.result.Text(missing), std::out_of_range);
  }
  // Six refused lookups later, two for each name, the map still holds just the form's own four
  // fields.
  EXPECT_EQ(run.result.values.size(), 4u);
}

// Enter, Down and Tab go forward, Up and PgUp go back, and Enter on the last field or PgDn
// anywhere submits.
TEST(Form, NavigationKeys) {
  // "Ada" typed and nothing else: the required date may stay empty because the script that expects
  // this cancels.
  const Values ada = {{"name", "Ada"}, {"phone", ""}, {"date", ""}, {"paid", "N"}};
  const Values full = {
      {"name", "Ada"}, {"phone", "5551234567"}, {"date", "30042026"}, {"paid", "Y"}};
  // In the second case Up goes from paid back to date, and PgDn submits there, so current is 2
  // although all four fields are filled. In the last case the blank overtypes the "A": the name is
  // empty again, as it opened, and `changed` stays empty. The "y" of the scripts comes back as "Y"
  // through the field's upper case, and replaces the opening "N" because the field is in overtype
  // mode.
  RunCases(RecordForm(),
           {
               {"Enter through every field, Enter on the last submits",
                {"Ada", kEnter, "5551234567", kEnter, "30042026", kEnter, "y", kEnter},
                FormEnd::kSubmitted,
                3,
                full,
                "",
                {"name", "phone", "date", "paid"}},
               {"Down and Tab move on like Enter; PgDn submits from any field",
                {"Ada", kDown, "5551234567", kTab, "30042026", kDown, "y", kUp, kPgDn},
                FormEnd::kSubmitted,
                2,
                full,
                "",
                {"name", "phone", "date", "paid"}},
               {"Up goes back a field, PgUp to the first; neither complains of an empty field",
                {"Ada", kDown, kDown, kUp, kUp, kDown, kDown, kPgUp, kCancel},
                FormEnd::kCancelled,
                0,
                ada,
                "",
                {"name"}},
               {"Up on the first field, Down and Tab on the last do not move",
                {kUp, "Ada", kUp, kEnter, kEnter, "30042026", kEnter, kDown, kTab, "y", kCancel},
                FormEnd::kCancelled,
                3,
                {{"name", "Ada"}, {"phone", ""}, {"date", "30042026"}, {"paid", "Y"}},
                "",
                {"name", "date", "paid"}},
               {"the cancel key ends the form at once, the values as they stand",
                {"Ad", kCancel},
                FormEnd::kCancelled,
                0,
                {{"name", "Ad"}, {"phone", ""}, {"date", ""}, {"paid", "N"}},
                "",
                {"name"}},
               {"a field typed back to its opening value has not changed",
                {"A", kLeft, " ", kCancel},
                FormEnd::kCancelled,
                0,
                kOpening,
                "",
                {}},
           });
}

// Going forward asks the rules of the field being left, and submitting asks those of every field.
// Up, PgUp and the cancel key ask nothing, so a user is never trapped in a field that fails.
TEST(Form, RulesKeepTheUserInTheField) {
  const std::string kPhoneMessage = "Phone: every position must be filled";
  // A refusal leaves the cursor where it was: after "555" and a refused Enter, "1234567" completes
  // 5551234567. Home and "30" overtype only the first two digits, so 31042026 becomes 30042026.
  // Esc goes back to what the field held when it was last entered, not to the form's opening
  // value: "Bo" typed over "Ada" gives "Ada" again, and "555" in a phone entered empty gives "".
  // That empty phone then passes, since it is not required, and Enter moves on to the date, field
  // 2.
  RunCases(RecordForm(),
           {
               {"submitting at once stops at the empty required name",
                {kPgDn, kCancel},
                FormEnd::kCancelled,
                0,
                kOpening,
                "Name: a value is required",
                {}},
               {"an incomplete phone: Enter, Down and Tab keep the user in it",
                {"Ada", kEnter, "555", kEnter, kDown, kTab, kCancel},
                FormEnd::kCancelled,
                1,
                {{"name", "Ada"}, {"phone", "555"}, {"date", ""}, {"paid", "N"}},
                kPhoneMessage,
                {"name", "phone"}},
               {"typing goes on where it stopped; a good value takes the message away",
                {"Ada", kEnter, "555", kEnter, "1234567", kEnter, kCancel},
                FormEnd::kCancelled,
                2,
                {{"name", "Ada"}, {"phone", "5551234567"}, {"date", ""}, {"paid", "N"}},
                "",
                {"name", "phone"}},
               {"the caller's check refuses a date that does not exist, with its text",
                {"Ada", kEnter, kEnter, "31042026", kEnter, kCancel},
                FormEnd::kCancelled,
                2,
                {{"name", "Ada"}, {"phone", ""}, {"date", "31042026"}, {"paid", "N"}},
                "Date: no such date",
                {"name", "date"}},
               {"the date mended, the form moves on and submits",
                {"Ada", kEnter, kEnter, "31042026", kEnter, kHome, "30", kEnter, kPgDn},
                FormEnd::kSubmitted,
                3,
                {{"name", "Ada"}, {"phone", ""}, {"date", "30042026"}, {"paid", "N"}},
                "",
                {"name", "date"}},
               {"Up leaves a failing field, and its message stays",
                {"Ada", kEnter, "555", kEnter, kUp, kCancel},
                FormEnd::kCancelled,
                0,
                {{"name", "Ada"}, {"phone", "555"}, {"date", ""}, {"paid", "N"}},
                kPhoneMessage,
                {"name", "phone"}},
               {"PgUp leaves a failing field without a message",
                {"Ada", kEnter, kEnter, "31042026", kPgUp, kCancel},
                FormEnd::kCancelled,
                0,
                {{"name", "Ada"}, {"phone", ""}, {"date", "31042026"}, {"paid", "N"}},
                "",
                {"name", "date"}},
               {"submitting takes the user to the first failing field, after the current one",
                {"Ada", kPgDn, kCancel},
                FormEnd::kCancelled,
                2,
                {{"name", "Ada"}, {"phone", ""}, {"date", ""}, {"paid", "N"}},
                "Date: a value is required",
                {"name"}},
               {"submitting takes the user to the first failing field, before the current one",
                {"Ada", kEnter, "555", kUp, kPgDn, kCancel},
                FormEnd::kCancelled,
                1,
                {{"name", "Ada"}, {"phone", "555"}, {"date", ""}, {"paid", "N"}},
                kPhoneMessage,
                {"name", "phone"}},
               {"submitting while the current field fails keeps the user in it, typing on",
                {"Ada", kEnter, "555", kPgDn, "1234567", kEnter, kCancel},
                FormEnd::kCancelled,
                2,
                {{"name", "Ada"}, {"phone", "5551234567"}, {"date", ""}, {"paid", "N"}},
                "",
                {"name", "phone"}},
               {"after a refused submit Esc restores the field as it was entered",
                {"Ada", kEnter, "555", kPgDn, kEsc, kEnter, kCancel},
                FormEnd::kCancelled,
                2,
                {{"name", "Ada"}, {"phone", ""}, {"date", ""}, {"paid", "N"}},
                "",
                {"name"}},
               {"Esc restores the field as it was entered, after a refusal too",
                {"Ada", kEnter, "555", kEnter, kEsc, kEnter, kCancel},
                FormEnd::kCancelled,
                2,
                {{"name", "Ada"}, {"phone", ""}, {"date", ""}, {"paid", "N"}},
                "",
                {"name"}},
               {"Esc on a field entered again restores what it held then",
                {"Ada", kEnter, kUp, "Bo", kEsc, kCancel},
                FormEnd::kCancelled,
                0,
                {{"name", "Ada"}, {"phone", ""}, {"date", ""}, {"paid", "N"}},
                "",
                {"name"}},
               {"the cancel key is never refused",
                {"Ada", kEnter, "555", kEnter, kCancel},
                FormEnd::kCancelled,
                1,
                {{"name", "Ada"}, {"phone", "555"}, {"date", ""}, {"paid", "N"}},
                kPhoneMessage,
                {"name", "phone"}},
           });
}

// Opens the form on its last field, where Enter is a submit at once. The last field passes, but
// the fields before it were never visited and are checked all the same.
TEST(Form, EnterOnTheLastFieldSubmitsOnlyWhenEveryFieldPasses) {
  Form form = RecordForm();
  form.first = 3;
  // The first Enter takes the user from field 3 back to the name. In the second case "Ada" is
  // typed there, the submit gets past the name and the empty phone, and stops at the date, field
  // 2.
  RunCases(form, {
                     {"the empty name fails first",
                      {kEnter, kCancel},
                      FormEnd::kCancelled,
                      0,
                      kOpening,
                      "Name: a value is required",
                      {}},
                     {"then the date",
                      {kEnter, "Ada", kPgDn, kCancel},
                      FormEnd::kCancelled,
                      2,
                      {{"name", "Ada"}, {"phone", ""}, {"date", ""}, {"paid", "N"}},
                      "Date: a value is required",
                      {"name"}},
                 });
}

// Guards the end of the range of fields that a submit checks: if it stopped one short, these forms
// would submit with paid empty.
TEST(Form, ASubmitChecksTheLastFieldToo) {
  // The last field is the only one that fails: required and opened empty.
  Form form = RecordForm();
  form.fields[3].required = true;
  // RecordForm opens this field on "N", which would pass; it has to be emptied for the new rule to
  // fail.
  form.fields[3].value = "";
  const Values kDone = {{"name", "Ada"}, {"phone", ""}, {"date", "30042026"}, {"paid", ""}};
  const std::string kPaidMessage = "Paid (Y/N): a value is required";
  // PgDn on the date, field 2, moves the user on to field 3. In the second case the first Enter
  // after the date only moves there, and the next one is the submit that is refused.
  RunCases(form, {
                     {"PgDn on an earlier field takes the user to the last",
                      {"Ada", kEnter, kEnter, "30042026", kPgDn, kCancel},
                      FormEnd::kCancelled,
                      3,
                      kDone,
                      kPaidMessage,
                      {"name", "date"}},
                     {"Enter on the last keeps the user there",
                      {"Ada", kEnter, kEnter, "30042026", kEnter, kEnter, kCancel},
                      FormEnd::kCancelled,
                      3,
                      kDone,
                      kPaidMessage,
                      {"name", "date"}},
                     {"filled, the form submits",
                      {"Ada", kEnter, kEnter, "30042026", kPgDn, "y", kPgDn},
                      FormEnd::kSubmitted,
                      3,
                      {{"name", "Ada"}, {"phone", ""}, {"date", "30042026"}, {"paid", "Y"}},
                      "",
                      {"name", "date", "paid"}},
                 });
}

TEST(Form, DrawsEveryFieldAndTheHelpAndStatusLines) {
  Form form = RecordForm();
  // Given as bare digits; the form puts them into the digit positions and draws the brackets,
  // blank and dash around them.
  form.fields[1].value = "5551234567";
  MemoryConsole console;
  // The caller's colours: the form must not draw its labels in them, and must put them back when
  // it ends.
  console.SetColor(kBrightYellow, kBlue);
  Screen first_key;  // the screen when the first key is read
  // Copies the screen when it is fully drawn and no key has been acted on yet; later reads leave
  // the copy alone.
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 0) first_key = c.screen();
  });
  // The empty name refuses PgDn, which puts the message on the status line; the cancel key then
  // ends the form with the message still standing.
  PushKeys(console, {kPgDn, kCancel});
  RunForm(console, form);

  // Labels in the form's text colours, each field right after its label.
  EXPECT_EQ(first_key.RowText(3).substr(0, 18), " Name:            ");
  EXPECT_EQ(first_key.At(3, 2), (Cell{'N', kWhite, kBlack}));
  EXPECT_EQ(first_key.RowText(4).substr(0, 23), " Phone: (555) 123-4567 ");
  EXPECT_EQ(first_key.RowText(6).substr(0, 16), " Paid (Y/N): N  ");
  // The current field in its active colours, the cursor on its first cell
  // (column 2 + "Name: " 6); the others in their inactive colours.
  for (int column = 8; column <= 17; ++column)
    EXPECT_EQ(first_key.At(3, column), (Cell{' ', kBlack, kWhite}));
  EXPECT_TRUE(first_key.cursor.visible);
  EXPECT_EQ(first_key.cursor.row, 3);
  EXPECT_EQ(first_key.cursor.column, 8);
  // The label starts on column 2 and takes 7 columns, so the phone's 14 cells are columns 9 to 22.
  EXPECT_EQ(first_key.At(4, 9), (Cell{'(', kBlack, kCyan}));
  EXPECT_EQ(first_key.At(4, 22), (Cell{'7', kBlack, kCyan}));
  EXPECT_EQ(first_key.At(5, 8), (Cell{' ', kBlack, kCyan}));
  // The separators inside a format are part of the field and take its colours: the date starts on
  // column 8, so its first slash is on column 10.
  EXPECT_EQ(first_key.At(5, 10), (Cell{'/', kBlack, kCyan}));
  EXPECT_EQ(first_key.At(6, 14), (Cell{'N', kBlack, kCyan}));
  // The help line names every key, the cancel key included; the status line
  // is empty.
  EXPECT_EQ(Row(console, 24), kFormHelp);
  EXPECT_EQ(first_key.At(24, 1).fg, kWhite);
  // No message has been due yet, so the line is blank over its whole width.
  EXPECT_EQ(first_key.RowText(25), std::string(80, ' '));

  // After PgDn the message, in the message colours, on a cleared line.
  EXPECT_EQ(Row(console, 25), "Name: a value is required");
  EXPECT_EQ(console.screen().At(25, 1), (Cell{'N', kBrightWhite, kRed}));
  // The message is 25 characters long, so column 30 lies beyond it: the message colours cover the
  // text, not the whole row.
  EXPECT_EQ(console.screen().At(25, 30), (Cell{' ', kWhite, kBlack}));
  // When the form ends every field is drawn inactive, the cursor is hidden,
  // and the caller's colours are back.
  EXPECT_EQ(console.screen().At(3, 8), (Cell{' ', kBlack, kCyan}));
  EXPECT_FALSE(console.screen().cursor.visible);
  // Colours are read back through the console because they are state for its next Print, which the
  // screen's cells do not show.
  EXPECT_EQ(console.Foreground(), kBrightYellow);
  EXPECT_EQ(console.Background(), kBlue);
}

// A field the form is not editing that is longer than its place shows as
// it opens: a window from its start, '›' in its last column, no further;
// its whole value comes back.
TEST(Form, LongFieldsNotBeingEditedShowTheWindowTheyOpenIn) {
  // Ninety letters, more than the 74 columns left after a label of 6. They run through the
  // alphabet, so a window that started a few characters off would show other letters.
  std::string letters;
  for (int i = 0; i < 90; ++i) letters += static_cast<char>('a' + i % 26);
  // The window is 74 columns and the mark takes the last, so this wide character would have only
  // column 73 for its two columns.
  const std::string wide = std::string(72, 'x') + "\u5C71yy";  // 山 in positions 73-74
  Form form;
  form.fields = {
      {.name = "code", .label = "Code: ", .row = 2, .column = 1, .field = {.format = "&&&"}},
      {.name = "note",
       .label = "Note: ",
       .row = 3,
       .column = 1,
       .field = {.format = std::string(40, '&'), .width = 20},
       .value = letters.substr(0, 30)},
      {.name = "long",
       .label = "Text: ",
       .row = 4,
       .column = 1,
       .field = {.format = std::string(100, '&')},
       .value = letters},
      {.name = "wide",
       .label = "Wide: ",
       .row = 5,
       .column = 1,
       .field = {.format = std::string(100, '&')},
       .value = wide},
  };
  MemoryConsole console;
  Screen first_key;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 0) first_key = c.screen();
  });
  // No field here has a rule, so the one key submits. Only "code" is ever edited; the three long
  // fields are drawn without being entered.
  PushKeys(console, {kPgDn});
  const FormResult result = RunForm(console, form);
  const struct {
    const char* when;
    // Holds references, so both screens have to outlive the table; it is built after RunForm, when
    // both are final.
    const Screen& screen;
  } cases[] = {{"before the first key", first_key}, {"after the form", console.screen()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    // 20 columns from column 7; 74 up to the right edge.
    EXPECT_EQ(c.screen.RowText(3),
              "Note: " + letters.substr(0, 19) + "\u203A" + std::string(54, ' '));
    // 73 letters and the mark fill the 74 columns, up to column 80.
    EXPECT_EQ(c.screen.RowText(4), "Text: " + letters.substr(0, 73) + "\u203A");
    // A wide cluster cut by the mark shows blank.
    EXPECT_EQ(c.screen.RowText(5), "Wide: " + std::string(72, 'x') + " \u203A");
  }
  // The window limits only what is shown: 19 letters of the note are on the screen, and all 30
  // come back.
  EXPECT_EQ(result.values.at("note"), letters.substr(0, 30));
  EXPECT_EQ(result.values.at("long"), letters);
  EXPECT_EQ(result.values.at("wide"), wide);
}

TEST(Form, AFieldEnteredAgainShowsWhatItWasLeftWith) {
  // Blanks the user typed stay where they are: nothing closes up when the
  // field is drawn inactive or opened again.
  MemoryConsole console;
  // Keys read: A d a Enter ' ' 5 Up (7 so far), Down (8), Cancel.
  PushKeys(console, {"Ada", kEnter, " 5", kUp, kDown, kCancel});
  // Collects the phone's 14 cells twice, first as drawn inactive after Up, then as opened again
  // after Down. The label starts on column 2, so the cells start at index 1 + 7 = 8 of the row.
  std::string phone_on_return;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 7) phone_on_return = c.screen().RowText(4).substr(8, 14);  // inactive
    if (c.keys_read() == 8) phone_on_return += "|" + c.screen().RowText(4).substr(8, 14);  // open
  });
  const FormResult result = RunForm(console, RecordForm());
  // The blank and the 5 took the first two digit positions, and the 5 has not moved up to the
  // bracket.
  EXPECT_EQ(phone_on_return, "( 5 )    -    |( 5 )    -    ");
  // The value is trimmed at its ends, so the leading blank that the cells keep is gone here.
  EXPECT_EQ(result.values.at("phone"), "5");
  EXPECT_EQ(result.current, 1u);
}

// A decimal field and a phone number with blanks left in them: each is
// shown, and opened again, as the user left it; the texts come back with
// the values.
TEST(Form, FieldsEnteredAgainKeepTheirCellsDecimalFieldsToo) {
  // The value "12.5" opens lined up on the decimal point as "   12.50", filling the eight cells of
  // the format.
  Form form;
  form.fields = {
      {.name = "amount",
       .label = "Amount: ",
       .row = 2,
       .column = 1,
       .field = {.format = "99999.99"},
       .value = "12.5"},
      {.name = "phone",
       .label = "Phone:  ",
       .row = 3,
       .column = 1,
       .field = {.format = "(999) 999-9999"}},
  };
  MemoryConsole console;
  // The amount "   12.50" gets a blank in place of its 1; then on to the
  // phone, a blank left after its 5; back up to the amount and down again.
  PushKeys(console, {kRight, kRight, kRight, " ", kEnter, "5", kRight, "5", kUp});
  std::string amount_reopened;
  console.OnKeyRead([&](const MemoryConsole& c) {
    // The first batch is nine keys: three Rights, the blank, Enter, 5, Right, 5 and Up. After them
    // the amount is open again and Down has not been read.
    if (c.keys_read() == 9) amount_reopened = c.screen().RowText(2).substr(8, 8);
  });
  // Goes behind the keys already queued, and the count of keys read runs on through both batches.
  PushKeys(console, {kDown, kPgDn});
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(amount_reopened, "    2.50");
  EXPECT_EQ(Row(console, 3), "Phone:  (5 5)    -");
  // Blanks at the ends are left out of a value but one between digits stays, so the phone is "5
  // 5". The texts on the next line hold every cell, separators and padding included.
  EXPECT_EQ(result.values, (Values{{"amount", "2.50"}, {"phone", "5 5"}}));
  EXPECT_EQ(result.texts, (Values{{"amount", "    2.50"}, {"phone", "(5 5)    -    "}}));
}

// Insert mode moves what follows the cursor on across the placeholders, a
// letter into a digit position too: the field shows it, and so it stays
// when the field is left and entered again.
TEST(Form, AFieldEnteredAgainKeepsWhatInsertModeMovedInto) {
  // With insert mode on, "c" typed at the start of "ab12" pushes everything on by one: "b" lands
  // in the first digit position and the "2" falls off the end, leaving "cab1". The second field is
  // there only to give the user somewhere to go and come back from.
  Form form;
  form.fields = {
      {.name = "code",
       .label = "Code: ",
       .row = 2,
       .column = 1,
       .field = {.format = "@@99", .insert_mode = false},  // Ins below turns insert mode on
       .value = "ab12"},
      {.name = "next", .label = "Next: ", .row = 3, .column = 1, .field = {.format = "999"}},
  };
  MemoryConsole console;
  PushKeys(console, {kIns, "c", kDown, kUp});
  std::string reopened;
  console.OnKeyRead([&](const MemoryConsole& c) {
    // Four keys are done by then, so Up has opened the field again. The label fills the first six
    // columns and the field the four after them.
    if (c.keys_read() == 4) reopened = c.screen().RowText(2).substr(6, 4);
  });
  PushKeys(console, {kPgDn});
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(reopened, "cab1");
  // The letter in the digit position is neither dropped nor refused, in the value or in the text,
  // even on a submit.
  EXPECT_EQ(result.values.at("code"), "cab1");
  EXPECT_EQ(result.texts.at("code"), "cab1");
}

// An empty decimal field shows its point and the zeros of its fraction. Those zeros were not
// typed, so they do not count as a value: Enter is refused and the value comes back as "".
TEST(Form, AnUntouchedDecimalFieldFailsItsRequiredRule) {
  Form form;
  form.fields = {{.name = "amount",
                  .label = "Amount: ",
                  .row = 2,
                  .column = 1,
                  .field = {.format = "99999.99"},
                  .required = true}};
  MemoryConsole console;
  PushKeys(console, {kEnter, kCancel});
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kCancelled);
  EXPECT_EQ(Row(console, 2), "Amount:      .00");
  EXPECT_EQ(Row(console, console.Rows()), "Amount: a value is required");  // the status line, last
  EXPECT_EQ(result.values.at("amount"), "");
}

// An opening value that does not fit is the caller's mistake, so RunForm throws; it does not open
// the form on a shortened or emptied field.
TEST(Form, ADefaultTheFieldRefusesIsAnErrorNamingTheField) {
  struct Case {
    size_t field;
    std::string value;
    std::string message;
  };
  // Characters are counted from 1 over the value as given. The phone's format has 14 positions, so
  // the 8 of "(555) 123-45678" is the fifteenth character and the first without a place.
  const Case kCases[] = {
      {1, "abc", "field 'phone' value: 'a' (U+0061) at character 1"},
      {1, "(555) 123-45678", "field 'phone' value: '8' (U+0038) at character 15"},
      {3, "X", "field 'paid' value: 'X' (U+0058) at character 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    Form form = RecordForm();
    form.fields[c.field].value = c.value;
    MemoryConsole console;
    // Queued so that there is a key to read: the count of 0 below then shows that the error came
    // before the form read anything.
    console.PushKey(kCancel);
    try {
      RunForm(console, form);
      ADD_FAILURE() << "no error";
    } catch (const ValueRefused& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(console.keys_read(), 0);
    // Equal to the screen of a console never used, so not even the labels of the fields before the
    // bad one were drawn.
    EXPECT_EQ(console.screen(), MemoryConsole().screen());
  }
}

// Replacing the cancel key takes its meaning from the old one, and the two lines can be moved or
// left out by their rows.
TEST(Form, TheCancelKeyAndTheRowsCanBeChosen) {
  Form form = RecordForm();
  form.cancel_key = Key::Named(KeyCode::kF10);
  form.help = "F10 quits";
  // Row 0 means that the line is not drawn, so the help text set above appears nowhere.
  form.help_row = 0;
  form.status_row = 1;
  MemoryConsole console;
  // Ctrl+X does not end the form and "A" still reaches the name. PgDn is then refused at the empty
  // date, which puts a message on row 1, and F10 cancels.
  PushKeys(console, {kCancel, "A", kPgDn, Key::Named(KeyCode::kF10)});
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kCancelled);
  EXPECT_EQ(result.values.at("name"), "A");  // Ctrl+X was an editing key there, doing nothing
  EXPECT_EQ(Row(console, 1), "Date: a value is required");
  // Rows 24 and 25 are where the help and status lines stand by default; with both moved away
  // nothing is drawn there.
  EXPECT_EQ(Row(console, 24), "");
  EXPECT_EQ(Row(console, 25), "");
}

// The whole form is checked before the first cell is drawn, so a refused form leaves the caller's
// screen as it was. Mistakes in its structure throw std::invalid_argument; texts that cannot be
// shown throw EncodingError.
TEST(Form, RefusesWhatCannotWorkBeforeDrawingAnything) {
  struct Case {
    const char* what;
    // Breaks one thing in an otherwise good record, so the error can have no other cause.
    std::function<void(Form&)> spoil;
  };
  // The numbers lie just past the edge: row 26 and column 81 on a console of 25 by 80, and first =
  // 4 with fields 0 to 3. Enter cannot be the cancel key because it already moves on and submits.
  const Case kCases[] = {
      {"no fields", [](Form& f) { f.fields.clear(); }},
      {"a field without a name", [](Form& f) { f.fields[1].name = ""; }},
      {"a name used twice", [](Form& f) { f.fields[2].name = "name"; }},
      {"a format with no editable position", [](Form& f) { f.fields[3].field.format = "(Y/N)"; }},
      {"an empty format", [](Form& f) { f.fields[3].field.format = ""; }},
      {"row 0", [](Form& f) { f.fields[0].row = 0; }},
      {"row 26", [](Form& f) { f.fields[0].row = 26; }},
      {"column 81", [](Form& f) { f.fields[0].column = 81; }},
      {"a status row of 26", [](Form& f) { f.status_row = 26; }},
      {"a first field beyond the fields", [](Form& f) { f.first = 4; }},
      {"no cancel key", [](Form& f) { f.cancel_key = Key::Unknown(); }},
      {"an exit key as the cancel key",
       [](Form& f) { f.cancel_key = Key::Named(KeyCode::kEnter); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Form form = RecordForm();
    c.spoil(form);
    MemoryConsole console;
    console.PushKey(kCancel);
    EXPECT_THROW(RunForm(console, form), std::invalid_argument);
    EXPECT_EQ(console.keys_read(), 0);
    EXPECT_EQ(console.screen(), MemoryConsole().screen());
  }
  // Texts that cannot be shown where they go, also before anything is
  // drawn; the error names the field.
  struct TextCase {
    std::function<void(Form&)> spoil;
    const char* message_part;
  };
  // Positions are bytes counted from 1: "Name" takes bytes 1 to 4, so what follows it is at byte
  // 5, and "(999) " takes six, so the ideograph starts at byte 7. A wide character is refused in a
  // format although labels may hold it, since a separator has to fill exactly one column.
  const TextCase kTextCases[] = {
      {[](Form& f) { f.fields[0].label = "Name\x1b[31m: "; },
       "field 'name' label: U+001B cannot be shown at byte 5"},
      {[](Form& f) { f.fields[0].label = "Name\xC3: "; },
       "field 'name' label: malformed UTF-8 at byte 5"},
      {[](Form& f) { f.fields[1].value = "\u0301"; },
       "field 'phone' value: U+0301 has no character to go with at byte 1"},
      {[](Form& f) { f.fields[1].field.format = "(999) 名"; },
       "field 'phone' format: U+540D is not one column wide at byte 7"},
      {[](Form& f) { f.help = "PgDn\tsubmit"; }, "help: U+0009 cannot be shown at byte 5"},
  };
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.message_part);
    Form form = RecordForm();
    c.spoil(form);
    MemoryConsole console;
    try {
      RunForm(console, form);
      ADD_FAILURE() << "no error";
    } catch (const EncodingError& error) {
      // Only a part of the message is compared, the part that names the field, the character and
      // its place.
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
    EXPECT_EQ(console.screen(), MemoryConsole().screen());
  }
}

TEST(Form, TextsInAnyScriptComeBackAndLabelsAreMeasuredInColumns) {
  // Eighteen characters, so it fits both fields of 20 positions. It has letters of more than one
  // byte and a hyphen, which the two formats treat differently.
  const std::string kName = "José Müller-Łukasz";
  Form form;
  form.fields = {
      {.name = "free",
       .label = "Größe: ",
       .row = 2,
       .column = 1,
       .field = {.format = std::string(20, '#')},
       .value = kName},
      {.name = "letters",
       .label = "名前: ",
       .row = 3,
       .column = 1,
       .field = {.format = std::string(20, '@')},
       .value = kName},
      {.name = "typed",
       .label = "Preis (€): ",
       .row = 4,
       .column = 1,
       .field = {.format = std::string(6, '@'), .case_mode = CaseMode::kUpper}},
  };
  form.help = "Enter → next, PgDn ✓";
  MemoryConsole console;
  Screen first;
  console.OnKeyRead([&first](const MemoryConsole& c) {
    if (c.keys_read() == 0) first = c.screen();
  });
  // The two Enters pass over the first two fields without editing them, so their values come back
  // as the form took them in. Only the third field is typed into.
  PushKeys(console, {kEnter, kEnter, "jos\u00E9", kPgDn});
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values.at("free"), kName);
  // The '-' is a separator to a letter position: the value skips it, as a
  // paste does.
  const std::string kLetters = "José MüllerŁukasz";
  // The hyphen is lost when the opening value is put into the '@' positions, while the '#' field
  // above keeps it.
  EXPECT_EQ(result.values.at("letters"), kLetters);
  EXPECT_EQ(result.values.at("typed"), "JOSÉ");
  // "Größe: " takes 7 columns, "名前: " 6 (two wide characters), "Preis (€): "
  // 11: each field starts right after its label.
  EXPECT_EQ(Row(first, 2), "Größe: " + kName);
  EXPECT_EQ(Row(first, 3), "名前: " + kLetters);
  // Label and field start positions add up in columns: 1 + 7 = 8 here, and 1 + 6 = 7 for the row
  // below, whose label has only four characters.
  EXPECT_EQ(first.At(2, 8).ch, U'J');
  EXPECT_EQ(first.At(3, 7).ch, U'J');
  EXPECT_EQ(first.At(3, 1).width, 2);
  EXPECT_EQ(Row(console, 4), "Preis (€): JOSÉ");
  // Column 1 + 11; measured in bytes, the three-byte € would push the field two columns too far.
  EXPECT_EQ(console.screen().At(4, 12).ch, U'J');
  EXPECT_EQ(Row(first, 24), "Enter → next, PgDn ✓");
}

TEST(CheckFormField, ACheckTextThatCannotBeShownIsAnErrorNamingTheField) {
  // Has no row or column: CheckFormField works on the field and its text alone and draws nothing.
  FormField field{.name = "amount", .label = "Betrag: ", .field = {.format = "9999"}};
  field.check = [](const std::string&) { return CheckResult::Fail("zu groß: ≤ 100 €"); };
  // Text beyond ASCII is fine in a message, and comes back behind the field's label.
  EXPECT_EQ(CheckFormField(field, "1234"), "Betrag: zu groß: ≤ 100 €");
  // A check's text ends up on the status line, so an escape character in it is an error like one
  // in a label.
  field.check = [](const std::string&) { return CheckResult::Fail("too big\x1b[2J"); };
  try {
    CheckFormField(field, "1234");
    ADD_FAILURE() << "no error";
  } catch (const EncodingError& error) {
    EXPECT_NE(std::string(error.what()).find("field 'amount' check: U+001B cannot be shown"),
              std::string::npos)
        << error.what();
  }
}

// Characters beyond Latin-1, typed, reach the fields as themselves and take
// the field's case.
TEST(Form, TypedCharactersBeyondLatin1ReachTheFields) {
  // Neither field has a label, so these forms also show that a field may do without one.
  Form form;
  form.fields = {
      {.name = "city",
       .row = 2,
       .field = {.format = std::string(8, '@'), .case_mode = CaseMode::kUpper}},
      {.name = "price", .row = 3, .field = {.format = std::string(8, '&')}},
  };
  MemoryConsole console;
  // Each character is one key, whatever the number of its bytes in UTF-8.
  for (const char32_t c : std::u32string(U"łódź")) console.PushKey(Key::Char(c));
  console.PushKey(Key::Named(KeyCode::kTab));
  for (const char32_t c : std::u32string(U"€ 5")) console.PushKey(Key::Char(c));
  console.PushKey(Key::Named(KeyCode::kPgDn));
  const FormResult result = RunForm(console, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values.at("city"), "ŁÓDŹ");
  EXPECT_EQ(result.values.at("price"), "€ 5");
  // The bell would have rung for a character that a field did not take.
  EXPECT_EQ(console.bells(), 0);
}

// A rule says "passes" with CheckResult::Pass(), never with a text; a
// failure must have a message. A rule written as before, its message or ""
// for "passes", keeps working through CheckFromMessage.
TEST(CheckResult, PassesAndFailuresAreToldApart) {
  EXPECT_TRUE(CheckResult::Pass().passed());
  EXPECT_EQ(CheckResult::Pass().message(), "");
  EXPECT_FALSE(CheckResult::Fail("no such date").passed());
  EXPECT_EQ(CheckResult::Fail("no such date").message(), "no such date");
  // An empty message is refused at the point where the failure is made, before it could reach a
  // status line with nothing to say.
  EXPECT_THROW(CheckResult::Fail(""), std::invalid_argument);

  // The adapter turns "" into a pass and any other text into a failure with that text. Both
  // branches of the lambda's conditional become std::string, so "unlucky" is converted.
  const FieldCheck old_rule = CheckFromMessage(
      [](const std::string& data) { return data == "13" ? "unlucky" : std::string(); });
  EXPECT_EQ(old_rule("12"), CheckResult::Pass());
  EXPECT_EQ(old_rule("13"), CheckResult::Fail("unlucky"));
  // An empty function stays empty: a field with no old rule gets no check, not one that fails when
  // it is called.
  EXPECT_FALSE(CheckFromMessage({}));
  const FormField field{.label = "Number: ", .field = {.format = "99"}, .check = old_rule};
  EXPECT_EQ(CheckFormField(field, "12"), std::nullopt);
  EXPECT_EQ(CheckFormField(field, "13"), "Number: unlucky");
}

// The order is fixed. An empty field is asked only whether it is required; one that holds
// something is asked first whether it is complete, then by the caller's check. The first failure
// ends it.
TEST(CheckFormField, TheFirstRuleThatFailsGivesTheMessage) {
  // Puts what it was given into its message, so a case shows both that the check was asked and
  // which data reached it.
  const FieldCheck refuse_all = [](const std::string& data) {
    return CheckResult::Fail("bad: " + data);
  };
  // The text is the field's cells as they stand, with separators and padding, not the trimmed
  // value.
  struct Case {
    FormField field;
    std::string text;
    std::string message;  // "": every rule passes
  };
  // The check gets the data, not the cells: "12 " reaches it as "12" and "   12.50" as "12.50",
  // while the blank inside "1 2" stays. A blank counts as filling '~' but not a digit position, so
  // "12 34" is complete for 99~99 and "12  4" is not. Blanks around a label are left out of the
  // message, and a field without a label gives the message alone.
  const Case kCases[] = {
      {{.label = "Name: ", .field = {.format = "@@@"}, .required = true},
       "   ",
       "Name: a value is required"},
      {{.label = "Name: ", .field = {.format = "@@@"}, .required = true}, " a ", ""},
      {{.label = "Phone: ", .field = {.format = "(999) 999-9999"}, .complete = true},
       "(555) 123-456 ",
       "Phone: every position must be filled"},
      {{.label = "Phone: ", .field = {.format = "(999) 999-9999"}, .complete = true},
       "(555) 123-4567",
       ""},
      {{.label = "Phone: ", .field = {.format = "(999) 999-9999"}, .complete = true},
       "(   )    -    ",
       ""},  // empty and not required: the other rules do not apply
      {{.label = "Code: ", .field = {.format = "99~99"}, .complete = true},
       "12 34",
       ""},  // '~' holds a space
      {{.label = "Code: ", .field = {.format = "99~99"}, .complete = true},
       "12  4",
       "Code: every position must be filled"},
      {{.label = "Code: ", .field = {.format = "999"}, .check = refuse_all}, "   ", ""},
      {{.label = "Code: ", .field = {.format = "999"}, .check = refuse_all},
       "1 2",
       "Code: bad: 1 2"},
      {{.label = "Code: ", .field = {.format = "999"}, .complete = true, .check = refuse_all},
       "1 2",
       "Code: every position must be filled"},  // complete is asked before the check
      {{.field = {.format = "999"}, .check = refuse_all}, "12 ", "bad: 12"},  // no label
      {{.label = "  Paid (Y/N):  ", .field = {.format = "*"}, .check = refuse_all},
       "Y",
       "Paid (Y/N): bad: Y"},
      {{.label = "Amount: ", .field = {.format = "99999.99"}, .check = refuse_all},
       "   12.50",
       "Amount: bad: 12.50"},
      // A decimal field with no digit typed on either side of its point is
      // empty, however its fraction's zeros stand.
      {{.label = "Amount: ", .field = {.format = "99999.99"}, .required = true},
       "     .00",
       "Amount: a value is required"},
      {{.label = "Amount: ", .field = {.format = "99999.99"}, .required = true},
       "     .  ",
       "Amount: a value is required"},
      {{.label = "Amount: ", .field = {.format = "99999.99"}, .required = true}, "    5.00", ""},
      {{.label = "Amount: ", .field = {.format = "99999.99"}, .required = true}, "     .50", ""},
      {{.label = "Amount: ", .field = {.format = "99999.99"}, .check = refuse_all},
       "     .00",
       ""},  // empty: the check is not asked
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field.field.format + " '" + c.text + "'");
    const std::optional<std::string> message = CheckFormField(c.field, c.text);
    if (c.message.empty()) {
      // A pass is the absence of a message; an optional holding "" would not be equal to it.
      EXPECT_EQ(message, std::nullopt);
    } else {
      EXPECT_EQ(message, c.message);
    }
  }
}

// A form's fields and labels hold clusters as a single field does: Hindi in
// the label and in a free field, typed and pasted, comes back byte for
// byte; 山田太郎 in a letter field is drawn in 8 columns.
TEST(Form, ClustersInLabelsAndFieldsComeBackWhole) {
  Form form;
  form.fields = {
      {.name = "name", .label = "नाम: ", .row = 2, .column = 1, .field = {.format = "&&&&&&&&&&"}},
      {.name = "family", .label = "姓: ", .row = 3, .column = 1, .field = {.format = "@@@@@@@@"}}};
  // The same form is run twice on new consoles, so both ways of putting the text in must give the
  // same values and cells.
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    MemoryConsole console;
    if (pasted) {
      // A paste hands over the text in one piece. Typed, each character is a key of its own, so a
      // Hindi vowel sign arrives after its consonant and has to join the cell already there.
      console.PushPaste("नमस्ते");
      console.PushKey(Key::Named(KeyCode::kEnter));
      console.PushPaste("山田太郎");
    } else {
      PushKeys(console, {"नमस्ते", kEnter, "山田太郎"});
    }
    PushKeys(console, {kPgDn});
    const FormResult result = RunForm(console, form);
    EXPECT_EQ(result.Value("name"), "नमस्ते");
    EXPECT_EQ(result.Value("family"), "山田太郎");
    EXPECT_EQ(Row(console, 2), "नाम: नमस्ते");
    // Four ideographs of two columns each fill the eight '@' positions exactly.
    EXPECT_EQ(Row(console, 3), "姓: 山田太郎");
    // "姓: " is four columns; the ideographs take columns 5 to 12.
    EXPECT_EQ(console.screen().At(3, 11).width, 2);
    // Column 12 is the second half of the last ideograph, which starts on column 11, and holds no
    // character of its own.
    EXPECT_TRUE(console.screen().At(3, 12).IsContinuation());
  }
}

}  // namespace
}  // namespace fmtinput
