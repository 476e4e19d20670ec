#include "run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fmtinput/console/memory_console.h"
#include "output.h"
#include "test_requests.h"
#include "testing/keys.h"

namespace fmtinput::cli {
namespace {

using enum NamedColor;

using test::MakeField;

Request PhonePrompt() {
  Request request;
  request.fields = {MakeField("value", "Phone: ", "(999) 999-9999", "555")};
  return request;
}

Request ThreeFieldForm() {
  Request request;
  request.form = true;
  request.fields = {MakeField("name", "Name:", "@@@@@@@@@@"),
                    MakeField("phone", "Phone:", "(999) 999-9999"),
                    MakeField("amount", "Amount due:", "99999.99", "12.5")};
  return request;
}

Request UnicodeLabelForm() {
  Request request;
  request.form = true;
  request.fields = {MakeField("name", "名前:", "@@@@@@@@@@"),
                    MakeField("size", "Größe:", "(999) 999-9999"),
                    MakeField("price", "Preis (€):", "99999.99", "12.5")};
  return request;
}

// A row from `column` on, trailing blanks cut.
std::string Row(const Console& console, int row, int column = 1) {
  std::string text = console.screen().RowText(row).substr(static_cast<size_t>(column - 1));
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(Layout, PlacesOnTheFullScreenAndInline) {
  const struct {
    const char* what = "";
    Request request;
    Display display = Display::kInline;
    Layout expected;
  } cases[] = {
      // "Phone: " is 7 cells: the field from column 3 + 7. The help line
      // (48 cells for a prompt, 74 for a form) is wider than the fields.
      {"prompt, full screen", PhonePrompt(), Display::kFullScreen, {{{2, 3, 10}}, 24, 25, 48, 23}},
      {"prompt, inline", PhonePrompt(), Display::kInline, {{{1, 1, 8}}, 2, 3, 48, 21}},
      // "Amount due:" is 11 cells, one more before the fields: 3 + 11 + 1.
      {"form, full screen",
       ThreeFieldForm(),
       Display::kFullScreen,
       {{{2, 3, 15}, {3, 3, 15}, {4, 3, 15}}, 24, 25, 74, 28}},
      {"form, inline",
       ThreeFieldForm(),
       Display::kInline,
       {{{1, 1, 13}, {2, 1, 13}, {3, 1, 13}}, 4, 5, 74, 26}},
      // Labels are measured in columns: "名前:" takes 5 (two wide
      // characters), "Größe:" 6, "Preis (€):" 10; the fields from 1 + 10 + 1.
      {"labels beyond ASCII, inline",
       UnicodeLabelForm(),
       Display::kInline,
       {{{1, 1, 12}, {2, 1, 12}, {3, 1, 12}}, 4, 5, 74, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayOut(c.request, c.display), c.expected);
  }
}

Request WithHeader(Request request, std::string header, bool help = true) {
  request.header = std::move(header);
  request.help = help;
  return request;
}

// A header takes the first row (full screen: the top row, above the fields'
// own); without the help the status line takes the help's row, and the
// width the help would take stays for the rules' messages.
TEST(Layout, TheHeaderAndTheHelpRow) {
  const std::string wide(50, 'H');  // wider than the help line's 48
  const struct {
    const char* what = "";
    Request request;
    Display display = Display::kInline;
    Layout expected;
  } cases[] = {
      {"inline, a header",
       WithHeader(PhonePrompt(), "Call"),
       Display::kInline,
       {{{2, 1, 8}}, 3, 4, 48, 21, 1}},
      {"inline, no help",
       WithHeader(PhonePrompt(), "", false),
       Display::kInline,
       {{{1, 1, 8}}, 0, 2, 48, 21, 0}},
      {"inline, a header wider than the rest, no help",
       WithHeader(PhonePrompt(), wide, false),
       Display::kInline,
       {{{2, 1, 8}}, 0, 3, 50, 21, 1}},
      {"inline form, a header",
       WithHeader(ThreeFieldForm(), "Sign up"),
       Display::kInline,
       {{{2, 1, 13}, {3, 1, 13}, {4, 1, 13}}, 5, 6, 74, 26, 1}},
      // Full screen the header goes from column 3: 3 + 50 - 1.
      {"full screen, a header, no help",
       WithHeader(PhonePrompt(), wide, false),
       Display::kFullScreen,
       {{{2, 3, 10}}, 0, 25, 52, 23, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayOut(c.request, c.display), c.expected);
  }
  // The header ends on the last column (3 + 78 - 1 = 80) or beyond it.
  EXPECT_NO_THROW(LayOut(WithHeader(PhonePrompt(), std::string(78, 'H')), Display::kFullScreen));
  try {
    LayOut(WithHeader(PhonePrompt(), std::string(79, 'H')), Display::kFullScreen);
    ADD_FAILURE() << "no LayoutError";
  } catch (const LayoutError& error) {
    EXPECT_STREQ(error.what(), "--header: the header would end at column 81; the screen has 80");
  }
  // Inline, three fields and a header need 6 rows with the help, 5 without.
  EXPECT_NO_THROW(LayOut(WithHeader(ThreeFieldForm(), "H"), Display::kInline, 6, 80));
  EXPECT_THROW(LayOut(WithHeader(ThreeFieldForm(), "H"), Display::kInline, 5, 80), LayoutError);
  EXPECT_NO_THROW(LayOut(WithHeader(ThreeFieldForm(), "H", false), Display::kInline, 5, 80));
  EXPECT_THROW(LayOut(WithHeader(ThreeFieldForm(), "H", false), Display::kInline, 4, 80),
               LayoutError);
  // Full screen without the help the fields may take row 24, above the
  // status line; with it, a field on row 24 scrolls into view below the
  // help line's row instead of being refused.
  Request many = ThreeFieldForm();
  many.fields.resize(23, many.fields[0]);  // rows 2-24
  const Layout with_help = LayOut(many, Display::kFullScreen);
  EXPECT_EQ(with_help.help_row, 24);
  EXPECT_EQ(with_help.places.back().row, 24);
  many.help = false;
  const Layout without_help = LayOut(many, Display::kFullScreen);
  EXPECT_EQ(without_help.help_row, 0);
  EXPECT_EQ(without_help.status_row, 25);
  EXPECT_EQ(without_help.places.back().row, 24);
}

TEST(Layout, InlineTheHelpLineIsCutToANarrowTerminalButNeverTheFields) {
  const Layout prompt = LayOut(PhonePrompt(), Display::kInline);  // fields 21, help 48
  const struct {
    int terminal_columns;
    int drawn;
  } cases[] = {{0, 48}, {80, 48}, {48, 48}, {30, 30}, {21, 21}, {20, 21}, {5, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal_columns);
    EXPECT_EQ(InlineColumns(prompt, c.terminal_columns), c.drawn);
  }
}

TEST(Layout, WhatDoesNotFitIsNamed) {
  Request wide = PhonePrompt();
  wide.fields[0].format = std::string(71, '9');  // 3 + 7 + 71 - 1 = 80: fits
  EXPECT_NO_THROW(LayOut(wide, Display::kFullScreen));
  wide.fields[0].format += '9';  // longer than the room: it scrolls
  EXPECT_NO_THROW(LayOut(wide, Display::kFullScreen));
  // A prompt that leaves the field fewer than three columns for its
  // window: 3 + 76 = 79, and 79 + 72 - 1.
  wide.fields[0].label = std::string(76, 'P');
  try {
    LayOut(wide, Display::kFullScreen);
    ADD_FAILURE() << "no LayoutError";
  } catch (const LayoutError& error) {
    EXPECT_STREQ(error.what(),
                 "--format: the prompt and the field would end at column 150; the screen has 80");
  }
  Request form = ThreeFieldForm();
  form.fields[1].label = std::string(68, 'L');
  try {
    LayOut(form, Display::kInline, 25, 70);
    ADD_FAILURE() << "no LayoutError";
  } catch (const LayoutError& error) {
    // The first field already, two columns left for it: 1 + 68 + 1 + 10 - 1.
    EXPECT_STREQ(error.what(),
                 "--field name: the label and the field would end at column 79; the screen has 70");
  }
  Request many = ThreeFieldForm();
  many.fields.resize(22, many.fields[0]);  // rows 2-23, help 24, status 25: fits
  EXPECT_NO_THROW(LayOut(many, Display::kFullScreen));
  // Full screen, more fields than rows scroll: rows 2-41, the help still on
  // the next to last row.
  many.fields.resize(40, many.fields[0]);
  const Layout scrolled = LayOut(many, Display::kFullScreen);
  EXPECT_EQ(scrolled.places.back().row, 41);
  EXPECT_EQ(scrolled.help_row, 24);
  // Inline the region must fit: 22 fields, the help and the status line.
  many.fields.resize(23, many.fields[0]);
  EXPECT_NO_THROW(LayOut(many, Display::kInline));
  many.fields.push_back(many.fields[0]);
  EXPECT_THROW(LayOut(many, Display::kInline), LayoutError);
  EXPECT_NO_THROW(LayOut(ThreeFieldForm(), Display::kInline, 5, 80));
  EXPECT_THROW(LayOut(ThreeFieldForm(), Display::kInline, 4, 80), LayoutError);
}

TEST(RunRequest, TheFormAtTheLayoutsPlaces) {
  Request request = ThreeFieldForm();
  request.fields[1].rules = {.required = true, .complete = true};
  request.fields[1].case_mode = CaseMode::kUpper;
  request.fields[1].options.digits_only = true;
  const Form form = ToForm(request, LayOut(request, Display::kFullScreen));
  ASSERT_EQ(form.fields.size(), 3u);
  // Labels padded to the longest, "Amount due:", and one blank more.
  EXPECT_EQ(form.fields[0].label, "Name:       ");
  EXPECT_EQ(form.fields[2].label, "Amount due: ");
  const FormField& phone = form.fields[1];
  EXPECT_EQ(phone.name, "phone");
  EXPECT_EQ(phone.row, 3);
  EXPECT_EQ(phone.column, 3);
  EXPECT_EQ(phone.field.format, "(999) 999-9999");
  EXPECT_EQ(phone.field.case_mode, CaseMode::kUpper);
  EXPECT_TRUE(phone.field.options.digits_only);
  EXPECT_TRUE(phone.required);
  EXPECT_TRUE(phone.complete);
  EXPECT_FALSE(form.fields[0].required);
  EXPECT_EQ(form.help, kFormHelp);
  // The lines on the screen's last two rows whatever its size, blanked when
  // the form ends; the fields' rows as laid out, the fields' width needed.
  EXPECT_EQ(form.help_row, -2);
  EXPECT_EQ(form.status_row, -1);
  EXPECT_TRUE(form.clear_lines);
  EXPECT_EQ(form.last_row, 4);
  EXPECT_EQ(form.min_columns, 28);
  // One field: its prompt as given, the help of the keys it has.
  const Form single = ToForm(PhonePrompt(), LayOut(PhonePrompt(), Display::kFullScreen));
  EXPECT_EQ(single.fields[0].label, "Phone: ");
  EXPECT_EQ(single.help, kSingleFieldHelp);
}

TEST(RunRequest, LabelsBeyondAsciiArePaddedByColumnsAndTheFieldsLineUp) {
  const Request request = UnicodeLabelForm();
  const Form form = ToForm(request, LayOut(request, Display::kInline));
  EXPECT_EQ(form.fields[0].label, "名前:      ");  // 5 columns and 6 blanks
  EXPECT_EQ(form.fields[1].label, "Größe:     ");
  EXPECT_EQ(form.fields[2].label, "Preis (€): ");
  MemoryConsole console;
  console.PushKey(test_key::kCtrlX);
  std::vector<int> first_cells;  // the column where each field's first cell is
  console.OnKeyRead([&](const MemoryConsole& c) {
    for (int row = 1; row <= 3; ++row) {
      int column = 1;
      while (column <= 80 && c.screen().At(row, column).bg == kBlack) ++column;
      first_cells.push_back(column);
    }
  });
  RunRequest(console, request, LayOut(request, Display::kInline));
  EXPECT_EQ(first_cells, (std::vector<int>{12, 12, 12}));
}

// The key a character of a typed script stands for: '\r' Enter, '\t' Tab,
// '\x1b' Esc, '\x18' Ctrl+X, any other the character.
Key KeyFor(char c) {
  if (c == '\r') return test_key::kEnter;
  if (c == '\t') return test_key::kTab;
  if (c == '\x1b') return test_key::kEsc;
  if (c == '\x18') return test_key::kCtrlX;
  return test_key::Typed(static_cast<unsigned char>(c));
}

void Type(MemoryConsole& console, const std::string& keys) {
  for (char key : keys) console.PushKey(KeyFor(key));
}

// The keys these tests type were written for fields in overtype mode
// (--overtype), as FormattedInput opens them.
Outcome RunFullScreen(MemoryConsole& console, Request request) {
  for (FieldRequest& field : request.fields) field.overtype = true;
  return RunRequest(console, request, LayOut(request, Display::kFullScreen));
}

TEST(RunRequest, OneFieldSubmitted) {
  MemoryConsole console;
  Type(console, "5551234567\r");  // the cursor starts on the first placeholder: overtyped
  std::string while_editing;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 0) while_editing = Row(c, 2) + "|" + Row(c, 24);
  });
  const Outcome outcome = RunFullScreen(console, PhonePrompt());
  EXPECT_EQ(outcome, (Outcome{Outcome::End::kSubmitted, {"5551234567"}, {"(555) 123-4567"}}));
  EXPECT_EQ(while_editing, std::string("  Phone: (555)    -|") + kSingleFieldHelp);
  // The field stays; the help goes.
  EXPECT_EQ(Row(console, 2), "  Phone: (555) 123-4567");
  EXPECT_EQ(Row(console, 24), "");
  EXPECT_EQ(Row(console, 25), "");
  EXPECT_EQ(console.screen().At(2, 3).bg, kBlack);  // the prompt in the console's colours
}

TEST(RunRequest, CtrlXCancelsWhereEscRestores) {
  MemoryConsole console;
  Type(console,
       "99\x1b"
       "1\x18"
       "2\r");
  const Outcome outcome = RunFullScreen(console, PhonePrompt());
  EXPECT_EQ(outcome, Outcome{});
  EXPECT_EQ(outcome.end, Outcome::End::kCancelled);
  EXPECT_EQ(console.PendingKeys(), 2u);  // "2\r" never read
  // Esc put the 555 back, then 1 overtyped its first digit.
  EXPECT_EQ(Row(console, 2), "  Phone: (155)    -");
}

TEST(RunRequest, ASecretFieldTimedOutEndsWithNothingAndShowsNoDigit) {
  MemoryConsole console;
  Type(console, "12");
  console.PushTimeout();
  Request request = PhonePrompt();
  request.fields[0].secret = U'*';
  request.timeout = std::chrono::milliseconds(5000);
  const Outcome outcome = RunFullScreen(console, request);
  EXPECT_EQ(outcome.end, Outcome::End::kTimedOut);
  EXPECT_TRUE(outcome.data.empty());
  EXPECT_EQ(Row(console, 2), "  Phone: (***)    -");
  EXPECT_EQ(Row(console, 24), "");  // the help cleared, as on cancel
  EXPECT_EQ(console.timeouts().back(), std::chrono::milliseconds(5000));
}

TEST(RunRequest, ABrokenRuleKeepsTheUserInTheFieldWithItsMessage) {
  MemoryConsole console;
  Request request = PhonePrompt();
  request.fields[0].value = "";
  request.fields[0].rules = {.required = true, .complete = true};
  Type(console, "\r555\r1234567\r");
  std::vector<std::string> status_rows;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 1 || c.keys_read() == 5) status_rows.push_back(Row(c, 25));
  });
  const Outcome outcome = RunFullScreen(console, request);
  EXPECT_EQ(outcome, (Outcome{Outcome::End::kSubmitted, {"5551234567"}, {"(555) 123-4567"}}));
  EXPECT_EQ(status_rows, (std::vector<std::string>{"Phone: a value is required",
                                                   "Phone: every position must be filled"}));
}

TEST(RunRequest, AFormWithTheOthersShownAndValuesInFieldOrder) {
  MemoryConsole console;
  Type(console, "Ann\t5551234567");
  console.PushKey(test_key::kDown);
  std::string screen_in_second;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 4) screen_in_second = Row(c, 2) + "|" + Row(c, 3) + "|" + Row(c, 4);
  });
  Type(console, "\r");
  const Outcome outcome = RunFullScreen(console, ThreeFieldForm());
  EXPECT_EQ(outcome, (Outcome{Outcome::End::kSubmitted,
                              {"Ann", "5551234567", "12.50"},
                              {"Ann       ", "(555) 123-4567", "   12.50"}}));
  EXPECT_EQ(screen_in_second, "  Name:       Ann|  Phone:      (   )    -|  Amount due:    12.50");
  EXPECT_EQ(Row(console, 24), "");
  EXPECT_EQ(Row(console, 25), "");
}

// The command from its arguments (without the program's name) to what it
// prints, on a console with `keys` queued (one character a key, '>' Right),
// Enter after them.
std::string RunCommand(const std::vector<std::string>& args, const std::string& keys) {
  std::vector<std::string> argv{"formatted-input"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ParseResult parsed = ParseCommandLine(argv);
  EXPECT_EQ(parsed.err, "");
  if (!parsed.request) return "(not run)";
  MemoryConsole console;
  for (const char key : keys) console.PushKey(key == '>' ? test_key::kRight : KeyFor(key));
  console.PushKey(test_key::kEnter);
  const Outcome outcome = RunFullScreen(console, *parsed.request);
  std::string printed = FormatOutcome(*parsed.request, outcome);
  if (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

// Fields the command asks for, each with what is typed into it: the formats
// of the examples of the README and docs/command.md (a test below keeps them
// in step), and the fields its options make.
struct TypedField {
  std::vector<std::string> options;  // the format and its options
  std::string keys;                  // typed into the empty field
  // The data alone opens the same field: not when blanks the user left
  // between digits are in it, which a paste takes for separators.
  bool data_reopens = true;
};
const TypedField kTypedFields[] = {
    {{"--format", "(999) 999-9999"}, "5551234567"},
    {{"--format", "(999) 999-9999"}, "555"},
    {{"--format", "(999) 999-9999"}, "5>5>1", false},
    {{"--format", "(999) 999-9999", "--complete"}, "5551234567"},
    {{"--format", "@@@@@@@@@@@@@@@@@@@@"}, "Ann Lee"},
    {{"--format", "39/19/2999", "--digits-only"}, "31121999"},
    {{"--format", "@@@@@@@@", "--lower"}, "ROOT"},
    {{"--format", "99/99/9999"}, "24122026"},
    {{"--format", "9999-99-99"}, "20261224"},
    {{"--format", "99.99.99"}, "241226"},
    {{"--format", "99999.99", "--decimal-point-jumps"}, "12.5"},
    {{"--format", "99999.99"}, ""},           // untouched: empty
    {{"--format", "99999.99"}, "12", false},  // "12   .00": blanks before the point
    {{"--format", "999"}, "123"},
    {{"--format", "&&&&&&&&&&"}, "a-b c"},
};

// What --formatted prints, given back as --value, opens the same field: the
// same data, the same text. So does the data alone, where it can.
TEST(RunRequest, WhatIsPrintedGivenBackAsTheValueOpensTheSameField) {
  for (const TypedField& c : kTypedFields) {
    SCOPED_TRACE(c.options[1] + " typed '" + c.keys + "'");
    std::vector<std::string> formatted = c.options;
    formatted.emplace_back("--formatted");
    const std::string text = RunCommand(formatted, c.keys);
    const std::string data = RunCommand(c.options, c.keys);

    std::vector<std::string> from_text = c.options;
    from_text.insert(from_text.end(), {"--value", text});
    EXPECT_EQ(RunCommand(from_text, ""), data);
    from_text.emplace_back("--formatted");
    EXPECT_EQ(RunCommand(from_text, ""), text);
    if (!c.data_reopens) continue;
    std::vector<std::string> from_data = formatted;
    from_data.insert(from_data.end(), {"--value", data});
    EXPECT_EQ(RunCommand(from_data, ""), text);
  }
}

// Every format the examples of the README and of the command's page give
// the command (--format 'F', --field NAME 'LABEL' 'F', and those the text
// quotes for --date) is among the fields above.
TEST(RunRequest, TheFieldsAboveHoldTheDocumentedFormats) {
  std::set<std::string> tested;
  for (const TypedField& c : kTypedFields) tested.insert(c.options[1]);
  const std::regex option(
      R"(--format '([^']+)'|--field \S+ '[^']*' '([^']+)'|`([0-9]{2,4}[-/.][0-9]{2}[-/.][0-9]{2,4})`)");
  for (const char* page : {FI_README, FI_COMMAND_PAGE}) {
    SCOPED_TRACE(page);
    std::ifstream file(page);
    ASSERT_TRUE(file) << page;
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    std::set<std::string> documented;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
      for (size_t group = 1; group <= 3; ++group) {
        if ((*it)[group].matched) documented.insert((*it)[group].str());
      }
    }
    EXPECT_GE(documented.size(), 3u);  // the extraction found the examples
    for (const std::string& format : documented) {
      EXPECT_EQ(tested.count(format), 1u) << format << " is documented but not tested";
    }
  }
}

// A library user who writes names, labels and formats and lays the form out
// with LayOutForm sees the screen the command draws for the same fields.
TEST(RunRequest, TheLibrarysLayoutDrawsTheCommandsScreen) {
  const Request request = UnicodeLabelForm();
  const auto screen_of = [](auto run) {
    MemoryConsole console;
    console.PushKey(Key::Ctrl('x'));
    std::vector<std::string> rows;
    console.OnKeyRead([&](const MemoryConsole& c) {
      for (int row = 1; row <= c.screen().Rows(); ++row) rows.push_back(Row(c, row));
    });
    run(console);
    return rows;
  };
  const std::vector<std::string> command = screen_of([&](MemoryConsole& console) {
    RunRequest(console, request, LayOut(request, Display::kFullScreen));
  });
  const std::vector<std::string> library = screen_of([&](MemoryConsole& console) {
    Form form;
    for (const FieldRequest& wanted : request.fields) {
      FormField field;
      field.name = wanted.name;
      field.label = wanted.label;
      field.field.format = wanted.format;
      field.value = wanted.value;
      form.fields.push_back(field);
    }
    LayOutForm(form, {.top = 2, .left = 3});
    RunForm(console, form);
  });
  EXPECT_EQ(library, command);
  EXPECT_EQ(command[2], "  Größe:     (   )    -");
}

}  // namespace
}  // namespace fmtinput::cli
