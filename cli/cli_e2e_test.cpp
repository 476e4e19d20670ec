// formatted-input as scripts run it: the real command on an 80x25
// pseudo-terminal read by libvterm, mostly started by /bin/sh with its
// output captured or redirected, the interface on the terminal. Inline (the
// default) the interface starts at column 1 of the cursor's line, as
// read -p does; --full-screen takes the whole terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmtinput/version.h>

#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const char* const kCommand = FI_CLI_PATH;
const char* const kPromptHelp = "Enter done  Ins mode  Esc restore  Ctrl+X cancel";
const char* const kFormHelpLine =
    "Enter/Tab next  Up back  PgDn submit  Ins mode  Esc restore  Ctrl+X cancel";

// A row from `column` on, trailing blanks cut.
std::string Row(const PtyTerminal& term, int row, int column = 1) {
  std::string text = term.RowText(row).substr(static_cast<size_t>(column - 1));
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The shell loop that writes `count` lines, "earlier line 1" on, before the
// command runs: the output the interface must leave intact above it.
std::string EarlierOutput(int count) {
  return "i=1; while [ $i -le " + std::to_string(count) +
         R"( ]; do echo "earlier line $i"; i=$((i + 1)); done; )";
}

// Every row above `first_free` still shows its earlier line, moved up by
// `scrolled` lines. Returns the first row that does not, or 0.
int FirstDamagedRow(const PtyTerminal& term, int first_free, int scrolled) {
  for (int row = 1; row < first_free; ++row) {
    if (Row(term, row) != "earlier line " + std::to_string(row + scrolled)) return row;
  }
  return 0;
}

// The interface is up: the help line on `help_row` and the cursor shown in
// the field.
bool WaitForInterface(PtyTerminal& term, int help_row, const char* help = kPromptHelp) {
  return term.WaitFor([&] { return Row(term, help_row) == help && term.CursorVisible(); });
}

// Waits, without reading the program's output, until the terminal is in
// raw mode (no echo): the program has it. False after ten seconds.
bool InRawModeUnpumped(const PtyTerminal& term) {
  for (int tries = 0; tries < 1000; ++tries) {
    if ((term.SlaveTermios().c_lflag & ECHO) == 0) return true;
    usleep(10000);
  }
  return false;
}

// A pty, a folder for the files a script writes, and the command in $FI,
// the folder in $D.
class CommandOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/fi-cli-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    before_ = term_.SlaveTermios();
  }
  void TearDown() override {
    for (const char* file : {"/out", "/err", "/status"}) unlink((dir_ + file).c_str());
    rmdir(dir_.c_str());
  }

  void RunScript(const std::string& script, PtyTerminal& term) {
    term.Spawn({"/bin/sh", "-c", script}, {"FI=" + std::string(kCommand), "D=" + dir_});
  }
  void RunScript(const std::string& script) { RunScript(script, term_); }
  std::string File(const char* name) const { return ReadFile(dir_ + "/" + name); }

  PtyTerminal term_;
  termios before_{};
  std::string dir_;
};

TEST_F(CommandOnTerminal, CommandSubstitutionCapturesOnlyTheValue) {
  RunScript(R"(v=$("$FI" --overtype --format '(999) 999-9999' --value 555 --prompt 'Phone: '); )"
            R"(echo $? > "$D/status"; printf %s "$v" > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  // Inline at the cursor's line: "Phone: " from column 1, the field from
  // column 8, the cursor on its first placeholder, column 9; the status
  // line below the help.
  EXPECT_EQ(Row(term_, 1), "Phone: (555)    -");
  EXPECT_EQ(term_.CursorRow(), 1);
  EXPECT_EQ(term_.CursorCol(), 9);
  EXPECT_EQ(Row(term_, 3), "");

  term_.Send("5551234567");
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1) == "Phone: (555) 123-4567"; }))
      << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "5551234567");
  // Like read: the line keeps the final value, the help is gone and the
  // cursor is at the start of the next line; nothing else was written.
  EXPECT_EQ(Row(term_, 1), "Phone: (555) 123-4567");
  EXPECT_EQ(Row(term_, 2), "");
  EXPECT_EQ(Row(term_, 3), "");
  EXPECT_EQ(term_.ScrolledLines(), 0);
  ExpectHandedBack(term_, before_, 2);
}

// Text a script printed on the cursor's line stays, as with read -p: the
// field goes right after it when the terminal says where the cursor is and
// the field fits there; on the next line when the terminal does not answer,
// when the field would not fit, and for a form. Keys typed before the
// terminal's answer, and an answer that comes late, land right.
TEST_F(CommandOnTerminal, TextOnTheCursorsLineStays) {
  const std::string wide(70, 'w');
  const struct {
    const char* what;
    std::string printed;  // by printf before the command
    bool answers;         // the terminal answers the cursor position request
    // Typed once the command has the terminal, before the terminal's
    // answer (which is only written when the test pumps) can come.
    const char* typed_ahead;
    int field_row;
    int field_column;       // where the field's first cell is
    const char* late = "";  // typed once the field is up, before the digits
  } cases[] = {
      {"after the text", "Phone: ", true, "", 1, 8},
      {"typed ahead of the answer", "Phone: ", true, "555", 1, 8},
      {"at column 1, as ever", "", true, "", 1, 1},
      {"no answer: the next line", "Phone: ", false, "", 2, 1},
      {"a late answer is no key", "Phone: ", false, "", 2, 1, "\x1b[1;5R\x1b[1;8R"},
      {"no room after the text: the next line", wide, true, "", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    term.AnswerQueries(c.answers);
    RunScript("printf '" + c.printed +
                  R"('; "$FI" --overtype --format '(999) 999-9999' > "$D/out"; )" +
                  R"(echo $? > "$D/status")",
              term);
    if (*c.typed_ahead != '\0') {
      // Not pumped meanwhile: the answer, if any, comes after these keys.
      ASSERT_TRUE(InRawModeUnpumped(term));
      term.Send(c.typed_ahead);
    }
    ASSERT_TRUE(WaitForInterface(term, c.field_row + 1)) << term.ScreenText();
    const std::string field_from = Row(term, c.field_row, c.field_column);
    EXPECT_EQ(field_from.substr(0, 1), "(") << term.ScreenText();
    // The text printed, whole, on the first row (cut of its trailing blank).
    const std::string printed = c.printed.substr(0, c.printed.find_last_not_of(' ') + 1);
    EXPECT_EQ(Row(term, 1).substr(0, printed.size()), printed);
    const std::string before = c.field_row == 1 ? c.printed : std::string();
    EXPECT_EQ(term.CursorRow(), c.field_row);

    term.Send(c.late);
    term.Send(std::string_view(c.typed_ahead).find('5') == 0 ? "1234567" : "5551234567");
    ASSERT_TRUE(term.WaitFor([&] {
      return Row(term, c.field_row, c.field_column) == "(555) 123-4567";
    })) << term.ScreenText();
    EXPECT_EQ(term.CursorRow(), c.field_row);
    EXPECT_EQ(term.CursorCol(), c.field_column + 14 - 1);  // on the last cell
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "0\n");
    EXPECT_EQ(File("out"), "5551234567\n");
    EXPECT_EQ(Row(term, c.field_row), before + "(555) 123-4567");
    EXPECT_EQ(Row(term, 1), c.field_row == 1 ? before + "(555) 123-4567" : printed);
    EXPECT_EQ(Row(term, c.field_row + 1), "");  // the help is gone
    ExpectHandedBack(term, before_, c.field_row + 1);
  }
}

// A form after text on the cursor's line starts on the next line, its
// labels lined up from column 1; the text stays.
TEST_F(CommandOnTerminal, AFormAfterTextStartsOnTheNextLine) {
  RunScript(R"(printf 'Details: '; "$FI" --overtype --field name 'Name:' '@@@@@@' )"
            R"(--field born 'Born:' '99/99/9999' > "$D/out"; echo $? > "$D/status")");
  ASSERT_TRUE(WaitForInterface(term_, 4, kFormHelpLine)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Details:");
  EXPECT_EQ(Row(term_, 2).substr(0, 5), "Name:");
  EXPECT_EQ(Row(term_, 3).substr(0, 5), "Born:");
  EXPECT_EQ(term_.CursorRow(), 2);
  term_.Send("\x18");  // cancel
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_NE(File("status"), "0\n");
  EXPECT_EQ(Row(term_, 1), "Details:");
}

// The prompt where earlier output has left the cursor: mid-screen, below it;
// on the last row, the terminal scrolls up to make room for the prompt, the
// help and the status line, and the earlier output moves up intact.
TEST_F(CommandOnTerminal, APromptBelowEarlierOutputLeavesItIntact) {
  const struct {
    const char* what;
    int earlier;     // lines written before the command
    int prompt_row;  // where the prompt is drawn
    int scrolled;    // lines the terminal scrolled to make room
  } cases[] = {
      {"mid-screen", 10, 11, 0},
      {"two rows above the bottom", 22, 23, 0},
      {"one row above the bottom", 23, 23, 1},
      {"on the last row", 24, 23, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    RunScript(EarlierOutput(c.earlier) +
                  R"(v=$("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: '); )"
                  R"(printf %s "$v" > "$D/out")",
              term);
    ASSERT_TRUE(WaitForInterface(term, c.prompt_row + 1)) << term.ScreenText();
    EXPECT_EQ(Row(term, c.prompt_row), "Phone: (   )    -");
    EXPECT_EQ(term.CursorRow(), c.prompt_row);
    EXPECT_EQ(term.CursorCol(), 9);
    EXPECT_EQ(FirstDamagedRow(term, c.prompt_row, c.scrolled), 0) << term.ScreenText();
    EXPECT_EQ(term.ScrolledLines(), c.scrolled);

    term.Send("5551234567\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), "5551234567");
    EXPECT_EQ(Row(term, c.prompt_row), "Phone: (555) 123-4567");
    EXPECT_EQ(Row(term, c.prompt_row + 1), "");
    EXPECT_EQ(FirstDamagedRow(term, c.prompt_row, c.scrolled), 0) << term.ScreenText();
    EXPECT_EQ(term.ScrolledLines(), c.scrolled);  // the hand-back scrolls no more
    ExpectHandedBack(term, before, c.prompt_row + 1);
  }
}

// A form started on the third row from the bottom needs five rows: the
// terminal scrolls two lines, the fields, the help and the status line fill
// the last five rows, and what the script prints next follows the fields.
TEST_F(CommandOnTerminal, AFormNearTheBottomScrollsTheTerminalToMakeRoom) {
  RunScript(EarlierOutput(22) +
            R"(form=$("$FI" --overtype --output shell --field name 'Name:' '@@@@@@@@@@' )"
            R"(--field phone 'Phone:' '(999) 999-9999' --complete )"
            R"(--field born 'Born:' '99/99/9999') || exit; )"
            R"(eval "$form"; echo "$name|$phone|$born")");
  ASSERT_TRUE(WaitForInterface(term_, 24, kFormHelpLine)) << term_.ScreenText();
  EXPECT_EQ(term_.ScrolledLines(), 2);
  EXPECT_EQ(FirstDamagedRow(term_, 21, 2), 0) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 21), "Name:");
  EXPECT_EQ(Row(term_, 22), "Phone: (   )    -");
  EXPECT_EQ(Row(term_, 23), "Born:    /  /");
  // "Phone:" is the longest label: the fields from column 1 + 6 + 1.
  EXPECT_EQ(term_.CursorRow(), 21);
  EXPECT_EQ(term_.CursorCol(), 8);

  term_.Send("Ann\r555\r");
  ASSERT_TRUE(term_.WaitForText(25, "Phone: every position must be filled")) << term_.ScreenText();
  EXPECT_EQ(term_.CursorRow(), 22);
  term_.Send("1234567\r01022000\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(Row(term_, 21), "Name:  Ann");
  EXPECT_EQ(Row(term_, 22), "Phone: (555) 123-4567");
  EXPECT_EQ(Row(term_, 23), "Born:  01/02/2000");
  EXPECT_EQ(Row(term_, 24), "Ann|5551234567|01022000");
  EXPECT_EQ(Row(term_, 25), "");
  EXPECT_EQ(FirstDamagedRow(term_, 21, 2), 0) << term_.ScreenText();
  EXPECT_EQ(term_.ScrolledLines(), 2);
  ExpectHandedBack(term_, before_, 25);
}

TEST_F(CommandOnTerminal, AFormEvaluatedFromShellOutput) {
  RunScript(
      R"(out=$("$FI" --overtype --output shell --field name 'Name:' '@@@@@@@@@@' )"
      R"(--field phone 'Phone:' '(999) 999-9999' --complete )"
      R"(--field note 'Note:' '&&&&&&&&&&&&&&&&&&&&' "it's \$HOME \`id\` \\"); )"
      R"(echo $? > "$D/status"; eval "$out"; printf '%s|%s|%s' "$name" "$phone" "$note" > "$D/out")");
  // The longest label, "Phone:", is 6 cells: the fields from column
  // 1 + 6 + 1.
  ASSERT_TRUE(term_.WaitFor([&] {
    return Row(term_, 1) == "Name:" && Row(term_, 2) == "Phone: (   )    -" &&
           Row(term_, 3) == "Note:  it's $HOME `id` \\" && term_.CursorVisible();
  })) << term_.ScreenText();
  EXPECT_EQ(term_.CursorCol(), 8);
  term_.Send("Ann\r555\r");
  ASSERT_TRUE(term_.WaitForText(5, "Phone: every position must be filled")) << term_.ScreenText();
  EXPECT_EQ(term_.CursorRow(), 2);
  // The field left keeps the colours of the one being edited: the cursor
  // alone marks where the user is.
  EXPECT_EQ(term_.Cell(1, 8).bg_index, term_.Cell(2, 8).bg_index);
  EXPECT_EQ(term_.Cell(1, 8).bg_index, 7);
  term_.Send("1234567\r");  // the user stays where they were in the field
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorRow() == 3 && term_.CursorVisible(); }))
      << term_.ScreenText();
  EXPECT_EQ(Row(term_, 4), kFormHelpLine);
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "Ann|5551234567|it's $HOME `id` \\");
  ExpectHandedBack(term_, before_, 4);
}

// The README's form example, word for word but for where it prints.
TEST_F(CommandOnTerminal, TheReadmeFormExample) {
  RunScript(R"(PATH=$(dirname "$FI"):$PATH
form=$(formatted-input --output shell --required \
    --field name 'Name:' '@@@@@@@@@@@@@@@@@@@@' \
    --field phone 'Phone:' '(999) 999-9999' --complete \
    --field born 'Born (DD/MM/YYYY):' '39/19/2999' --digits-only) || exit
eval "$form"
printf '%s, %s, %s\n' "$name" "$phone" "$born" > "$D/out")");
  ASSERT_TRUE(term_.WaitFor([&] {
    return Row(term_, 3) == "Born (DD/MM/YYYY):   /  /" && term_.CursorRow() == 1 &&
           term_.CursorVisible();
  })) << term_.ScreenText();
  // Enter on an empty name is refused; 4 is refused at the day's tens.
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitForText(5, "Name: a value is required")) << term_.ScreenText();
  term_.Send("Ann Lee\r5551234567\r");
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorRow() == 3; })) << term_.ScreenText();
  term_.Send("401022000\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "Ann Lee, 5551234567, 01022000\n");
  EXPECT_EQ(Row(term_, 3), "Born (DD/MM/YYYY): 01/02/2000");
}

// A form file gives what the same form of --field options gives; a field
// whose "when" does not hold is passed over and prints null.
TEST_F(CommandOnTerminal, AFormFileAsTheOptions) {
  const std::string forms = FI_FORMS;
  const std::string by_options =
      R"("$FI" --output json --required --field name 'Name:' '@@@@@@@@@@@@@@@@@@@@' )"
      R"(--field phone 'Phone:' '(999) 999-9999' --complete )"
      R"(--field born 'Born (DD/MM/YYYY):' '39/19/2999' --digits-only)";
  for (const std::string& command :
       {by_options, "\"$FI\" --output json --form '" + forms + "/signup.json'"}) {
    SCOPED_TRACE(command);
    PtyTerminal term;
    RunScript(command + R"( > "$D/out"; echo $? > "$D/status")", term);
    ASSERT_TRUE(term.WaitFor([&] {
      return Row(term, 3) == "Born (DD/MM/YYYY):   /  /" && term.CursorVisible();
    })) << term.ScreenText();
    term.Send("Ann Lee\r5551234567\r01022000\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), R"({"name":"Ann Lee","phone":"5551234567","born":"01022000"})"
                           "\n");
    EXPECT_EQ(File("status"), "0\n");
  }
  for (const bool ship : {false, true}) {
    SCOPED_TRACE(ship ? "shipped" : "not shipped");
    PtyTerminal term;
    RunScript("\"$FI\" --output json --form '" + forms + R"(/delivery.json' > "$D/out")", term);
    ASSERT_TRUE(term.WaitFor([&] {
      return Row(term, 2) == "Ship it (Y/N): N" && term.CursorVisible();
    })) << term.ScreenText();
    if (!ship) {
      term.Send("\r");  // N: the street and the ZIP are not asked
      EXPECT_EQ(term.WaitExit(), 0);
      EXPECT_EQ(File("out"), R"({"ship":"N","street":null,"zip":null})"
                             "\n");
      continue;
    }
    term.Send("\x7fy\r");  // Y: the street is asked next
    ASSERT_TRUE(term.WaitFor([&] { return term.CursorRow() == 3; })) << term.ScreenText();
    term.Send("Elm St\r12345\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), R"({"ship":"Y","street":"Elm St","zip":"12345"})"
                           "\n");
  }
}

// Standard input that is not the terminal gives the defaults, a line a
// field; the interface stays on the terminal, and what the command did not
// take of the input is left for the script.
TEST_F(CommandOnTerminal, DefaultsComeFromStandardInput) {
  const struct {
    const char* what;
    const char* script;
    std::vector<std::string> rows;  // the interface as it opens
    int help_row;
    const char* help;
    const char* out;
  } cases[] = {
      {"one field",
       R"(echo 5551234567 | "$FI" --overtype --format '(999) 999-9999' > "$D/out")",
       {"(555) 123-4567"},
       2,
       kPromptHelp,
       "5551234567\n"},
      {"a form: a line a field, the last without a newline, a VALUE given kept",
       R"(printf 'Ann\nignored\n01022000' | "$FI" --overtype --field name Name: '@@@@@@' )"
       R"(--field phone Phone: '(999) 999-9999' 5551234567 --field born Born: 99/99/9999 )"
       R"(> "$D/out")",
       {"Name:  Ann", "Phone: (555) 123-4567", "Born:  01/02/2000"},
       4,
       kFormHelpLine,
       "Ann\n5551234567\n01022000\n"},
      {"lines missing: empty defaults",
       R"(echo Ann | "$FI" --overtype --field name Name: '@@@@@@' --field born Born: 99/99/9999 > "$D/out")",
       {"Name: Ann", "Born:   /  /"},
       3,
       kFormHelpLine,
       "Ann\n\n"},
      {"only the lines it takes",
       R"(printf '12\n34\n56\n' | { "$FI" --overtype --format 99 > "$D/out"; cat > "$D/err"; })",
       {"12"},
       2,
       kPromptHelp,
       "12\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(c.script, term);
    ASSERT_TRUE(WaitForInterface(term, c.help_row, c.help)) << term.ScreenText();
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(Row(term, static_cast<int>(i) + 1), c.rows[i]);
    }
    term.Send(c.help_row == 2 ? "\r" : "\x1b[6~");  // Enter; PgDn submits a form
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), c.out);
  }
  EXPECT_EQ(File("err"), "34\n56\n");
}

// --header on the first row of the interface, the prompt below it; the
// header stays with the value when the program ends.
TEST_F(CommandOnTerminal, AHeaderAboveThePrompt) {
  RunScript(
      R"(v=$("$FI" --overtype --header 'Call back' --format '(999) 999-9999' --prompt 'Phone: '); )"
      R"(printf %s "$v" > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 3)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Call back");
  EXPECT_EQ(Row(term_, 2), "Phone: (   )    -");
  EXPECT_EQ(term_.CursorRow(), 2);
  EXPECT_EQ(term_.CursorCol(), 9);
  EXPECT_EQ(term_.Cell(1, 1).bg_index, PtyTerminal::kDefaultColour);
  term_.Send("5551234567\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "5551234567");
  EXPECT_EQ(Row(term_, 1), "Call back");
  EXPECT_EQ(Row(term_, 2), "Phone: (555) 123-4567");
  EXPECT_EQ(Row(term_, 3), "");
  ExpectHandedBack(term_, before_, 3);
}

// A header wider than the terminal is cut to it, as the help line is.
TEST_F(CommandOnTerminal, AHeaderWiderThanTheTerminalIsCut) {
  PtyTerminal term(25, 30);
  RunScript(R"sh("$FI" --overtype --header "$(printf '%040d' 0)" --format 999 > "$D/out")sh", term);
  ASSERT_TRUE(WaitForInterface(term, 3, std::string(kPromptHelp).substr(0, 30).c_str()))
      << term.ScreenText();
  EXPECT_EQ(Row(term, 1), std::string(30, '0'));
  EXPECT_EQ(Row(term, 2), "");  // the empty field, in colour
  term.Send("7\r");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "7\n");
}

// --no-help: the rules' messages on the row below the fields, nothing
// else; full screen with a header on the top row and row 24 left empty.
TEST_F(CommandOnTerminal, NoHelpRow) {
  const struct {
    const char* what;
    const char* args;
    int field_row, status_row, after_row;
    const char* header;  // on row 1 from column header_column
    int header_column;
  } cases[] = {
      {"inline", "", 1, 2, 2, "", 1},
      {"full screen, a header", "--full-screen --header 'Order form'", 2, 25, 3, "Order form", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    RunScript(
        std::string(R"("$FI" --overtype --no-help --required --format 999 --prompt 'Code: ' )") +
            c.args + R"( > "$D/out")",
        term);
    ASSERT_TRUE(term.WaitFor([&] {
      return Row(term, c.field_row, c.header_column) == "Code:" && term.CursorVisible();
    })) << term.ScreenText();
    EXPECT_EQ(Row(term, 1, c.header_column), c.field_row == 1 ? "Code:" : c.header);
    for (int row = c.field_row + 1; row <= term.rows(); ++row) EXPECT_EQ(Row(term, row), "");
    term.Send("\r");  // refused: the rule's message is the only line below
    ASSERT_TRUE(term.WaitForText(c.status_row, "a value is required")) << term.ScreenText();
    term.Send("42\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), "42\n");
    ExpectHandedBack(term, before, c.after_row);
  }
}

// A line of standard input that cannot be a default is bad usage, found
// before anything is drawn; input without an end of line is not read
// without bound.
TEST_F(CommandOnTerminal, ABadLineOfStandardInputIsBadUsage) {
  const struct {
    const char* what;
    const char* input;  // a command that writes the input, or a redirection from a file
    const char* err;
  } cases[] = {
      {"a control character", R"(printf 'ok\n\033[2J\n' |)",
       "formatted-input: standard input, line 2 (the default of --field b): a control character "
       "(code 27) at byte 1 cannot be shown\n"},
      {"more than the field holds", R"(printf 'ok\nxyz\n' |)",
       "formatted-input: standard input, line 2 (the default of --field b): 'z' (U+007A) at "
       "character 3 finds no place in the field '@@'\n"},
      {"no end of line", "head -c 100000 /dev/zero | tr '\\0' a |",
       "formatted-input: standard input, line 1: longer than 65536 bytes\n"},
      // The bound itself: a line of 65536 bytes is read (and then is too
      // long for the field), one byte more is not.
      {"a line of the longest length", "head -c 65536 /dev/zero | tr '\\0' a |",
       "formatted-input: standard input, line 1 (the default of --field a): 'a' (U+0061) at "
       "character 3 finds no place in the field '@@'\n"},
      {"one byte longer", "head -c 65537 /dev/zero | tr '\\0' a |",
       "formatted-input: standard input, line 1: longer than 65536 bytes\n"},
      // Input that cannot be read is no empty input.
      {"a directory", "< /", "formatted-input: standard input: Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(
        std::string(c.input) +
            R"( "$FI" --overtype --field a A @@ --field b B @@ 2> "$D/err"; echo $? > "$D/status")",
        term);
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "2\n");
    EXPECT_EQ(File("err"), c.err);
    EXPECT_EQ(term.BytesReceived(), 0u);  // nothing was drawn
  }
}

// With standard output closed the result would be lost: bad usage before
// anything is drawn, the message naming standard output, not an option
// that was never given.
TEST_F(CommandOnTerminal, StandardOutputClosedIsBadUsage) {
  RunScript(R"("$FI" --format 999 >&- 2> "$D/err"; echo $? > "$D/status")");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "2\n");
  EXPECT_EQ(File("err"),
            "formatted-input: standard output (descriptor 1) is not open (Bad file descriptor)\n");
  EXPECT_EQ(term_.BytesReceived(), 0u);
}

// --full-screen on 80x25: the whole screen, the prompt on row 2 from column 3, the
// help on row 24; the cursor handed back below the field.
TEST_F(CommandOnTerminal, FullScreenDrawsOnTheWholeScreen) {
  RunScript(R"(v=$("$FI" --overtype --full-screen --format '(999) 999-9999' --prompt 'Phone: '); )"
            R"(printf %s "$v" > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 24)) << term_.ScreenText();
  // "Phone: " from column 3, the field from column 10, the cursor on its
  // first placeholder, column 11.
  EXPECT_EQ(Row(term_, 2, 3), "Phone: (   )    -");
  EXPECT_EQ(term_.CursorRow(), 2);
  EXPECT_EQ(term_.CursorCol(), 11);
  term_.Send("5551234567\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "5551234567");
  EXPECT_EQ(Row(term_, 2, 3), "Phone: (555) 123-4567");
  EXPECT_EQ(Row(term_, 24), "");
  ExpectHandedBack(term_, before_, 3);
}

// The prompt and the help in the terminal's own colours (a light-themed
// terminal keeps its look), the field in colour; with NO_COLOR no colour at
// all, the field in reverse video.
TEST_F(CommandOnTerminal, OnlyTheFieldIsColouredAndNoColorGivesReverseVideo) {
  const struct {
    const char* what;
    std::vector<std::string> env;
    int field_fg, field_bg;
    bool field_reverse;
  } cases[] = {
      {"colour", {}, 0, 7, false},
      {"NO_COLOR", {"NO_COLOR=1"}, PtyTerminal::kDefaultColour, PtyTerminal::kDefaultColour, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    term.Spawn({kCommand, "--format", "999", "--prompt", "Code: "}, c.env);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    for (int column = 1; column <= 6; ++column) {  // "Code: "
      const PtyTerminal::CellInfo cell = term.Cell(1, column);
      EXPECT_EQ(cell.fg_index, PtyTerminal::kDefaultColour) << "column " << column;
      EXPECT_EQ(cell.bg_index, PtyTerminal::kDefaultColour) << "column " << column;
      EXPECT_FALSE(cell.reverse) << "column " << column;
    }
    for (int column = 1; column <= 38; ++column) {  // the help line
      const PtyTerminal::CellInfo cell = term.Cell(2, column);
      EXPECT_EQ(cell.bg_index, PtyTerminal::kDefaultColour) << "help, column " << column;
      EXPECT_FALSE(cell.reverse) << "help, column " << column;
    }
    for (int column = 7; column <= 9; ++column) {  // the field
      const PtyTerminal::CellInfo cell = term.Cell(1, column);
      EXPECT_EQ(cell.fg_index, c.field_fg) << "column " << column;
      EXPECT_EQ(cell.bg_index, c.field_bg) << "column " << column;
      EXPECT_EQ(cell.reverse, c.field_reverse) << "column " << column;
    }
    // Past the field the line is the terminal's, untouched.
    EXPECT_EQ(term.Cell(1, 10).bg_index, PtyTerminal::kDefaultColour);
    EXPECT_FALSE(term.Cell(1, 10).reverse);
    term.Send("\x18");
    EXPECT_EQ(term.WaitExit(), 1);
  }
}

// A terminal narrower than the prompt and its field shows in the region a
// notice of the columns it needs, drops what is typed meanwhile, and waits
// for a resize, as the demo does for a terminal smaller than 80x25; then the
// prompt works. One wide enough for the field but not for the help line (38
// columns) gets the help cut to its width instead.
TEST_F(CommandOnTerminal, ATooNarrowTerminalWaitsForAResize) {
  PtyTerminal term(25, 18);
  const termios before = term.SlaveTermios();
  RunScript(R"(echo "earlier 1"; )"
            R"(v=$("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: '); )"
            R"(echo $? > "$D/status"; printf %s "$v" > "$D/out")",
            term);
  // "Phone: " and the field take 21 columns; lines cut to 17.
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 2) == "Needs 21 columns,"; }))
      << term.ScreenText();
  EXPECT_EQ(Row(term, 1), "earlier 1");
  term.Send("9");  // dropped: the user cannot see the field
  ASSERT_TRUE(term.WaitForInputRead());
  term.Resize(25, 80);
  // The region keeps the width it was opened with: the help cut to 21
  // (its blank at the cut not seen).
  std::string cut = std::string(kPromptHelp).substr(0, 21);
  cut.erase(cut.find_last_not_of(' ') + 1);
  ASSERT_TRUE(WaitForInterface(term, 3, cut.c_str())) << term.ScreenText();
  EXPECT_EQ(Row(term, 2), "Phone: (   )    -");
  EXPECT_EQ(Row(term, 1), "earlier 1");
  term.Send("5551234567\r");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "5551234567");
  EXPECT_EQ(Row(term, 2), "Phone: (555) 123-4567");
  ExpectHandedBack(term, before, 3);
}

// A field after text on the cursor's line needs the columns up to its own
// end: a terminal narrowed below them shows the notice after the text, and
// the field comes back after it once the terminal is wide again.
TEST_F(CommandOnTerminal, AFieldAfterTextNeedsTheColumnsUpToItsEnd) {
  RunScript(R"(printf 'Phone: '; "$FI" --overtype --format '(999) 999-9999' > "$D/out"; )"
            R"(echo $? > "$D/status")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Phone: (   )    -");
  term_.Resize(25, 18);  // wide enough for the field alone, not after the text
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1).rfind("Phone: Needs 21", 0) == 0; }))
      << term_.ScreenText();
  term_.Resize(25, 80);
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1) == "Phone: (   )    -"; }))
      << term_.ScreenText();
  term_.Send("5551234567\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "5551234567\n");
  EXPECT_EQ(Row(term_, 1), "Phone: (555) 123-4567");
}

// A phone number copied from somewhere, in any spelling, pasted at the
// prompt (the terminal's bracketed paste) lands whole, with no bell.
TEST_F(CommandOnTerminal, APastedPhoneNumberLandsWhole) {
  for (const std::string& pasted : {std::string("(555) 123-4567"), std::string("555-123-4567"),
                                    std::string("5551234567"), std::string("555.123.4567")}) {
    SCOPED_TRACE(pasted);
    PtyTerminal term(25, 80);
    RunScript(
        R"(v=$("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: '); printf %s "$v" > "$D/out")",
        term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    term.Send("\x1b[200~" + pasted + "\x1b[201~");
    ASSERT_TRUE(term.WaitFor([&] { return Row(term, 1) == "Phone: (555) 123-4567"; }))
        << term.ScreenText();
    ASSERT_TRUE(term.WaitForQuiet());
    EXPECT_EQ(term.Bells(), 0);
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), "5551234567");
  }
}

TEST_F(CommandOnTerminal, AHelpLineWiderThanTheTerminalIsCut) {
  PtyTerminal term(25, 30);
  RunScript(
      R"(v=$("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: '); printf %s "$v" > "$D/out")",
      term);
  ASSERT_TRUE(WaitForInterface(term, 2, std::string(kPromptHelp).substr(0, 30).c_str()))
      << term.ScreenText();
  EXPECT_EQ(Row(term, 1), "Phone: (   )    -");
  term.Send("5551234567\r");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "5551234567");
}

// A prompt beyond code page 437 and a value in several scripts: the prompt
// is measured in columns, and every output gives the value back byte for
// byte.
TEST_F(CommandOnTerminal, UnicodePromptAndValueComeBackByteForByte) {
  const std::string kName = "José Müller-Łukasz";
  const std::string kArgs =
      "--format '####################' --value '" + kName + "' --prompt 'Preis (€): '";
  const struct {
    const char* output;
    std::string script;
    std::string out;
  } cases[] = {
      {"lines", R"("$FI" --overtype )" + kArgs + R"( > "$D/out")", kName + "\n"},
      {"shell, through eval",
       R"sh(eval "$("$FI" --overtype )sh" + kArgs +
           R"sh( --output shell --name name)"; printf %s "$name" > "$D/out")sh",
       kName},
      {"json", R"("$FI" --overtype )" + kArgs + R"( --output json > "$D/out")",
       "{\"value\":\"" + kName + "\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    PtyTerminal term;
    RunScript(c.script + R"(; echo $? > "$D/status")", term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    EXPECT_EQ(Row(term, 1), "Preis (€): " + kName);
    EXPECT_EQ(term.CursorCol(), 12) << "the field starts after the prompt's 11 columns";
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "0\n");
    EXPECT_EQ(File("out"), c.out);
  }
}

TEST_F(CommandOnTerminal, TypedLettersBeyondAsciiAndTheirUpperCase) {
  RunScript(R"("$FI" --overtype --format '@@@@@@' --upper --prompt 'Name: ' > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("jos\xC3\xA9");  // é, as a UTF-8 terminal sends it
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1) == "Name: JOSÉ"; })) << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "JOSÉ\n");
}

// A name beyond code page 437, typed as a UTF-8 terminal sends it, comes
// back byte for byte from a free field; a letter field takes its letters and
// the space and refuses the hyphen.
TEST_F(CommandOnTerminal, TypedNameBeyondCodePage437ComesBackByteForByte) {
  const std::string kName = "José Müller-Łukasz";
  const struct {
    const char* what;
    std::string format;
    std::string out;
  } cases[] = {
      {"free field", std::string(18, '&'), kName + "\n"},
      {"letter field", std::string(18, '@'), "José MüllerŁukasz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(R"("$FI" --overtype --format ')" + c.format + R"(' --prompt 'Name: ' > "$D/out")",
              term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    term.Send(kName);
    const std::string shown = "Name: " + c.out.substr(0, c.out.size() - 1);
    ASSERT_TRUE(term.WaitFor([&] { return Row(term, 1) == shown; })) << term.ScreenText();
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), c.out);
  }
}

TEST_F(CommandOnTerminal, AWideCharacterWithOnePositionLeftRingsAndChangesNothing) {
  RunScript(R"("$FI" --overtype --format '###' --value ab > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("\x1b[C\x1b[C");  // to the last position
  term_.Send("\xE5\x90\x8D");  // 名
  ASSERT_TRUE(term_.WaitFor([&] { return term_.Bells() == 1; })) << term_.ScreenText();
  term_.Send("\x1b[H\xC5\x81\r");  // Home, Ł, then Enter
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "Łb\n");
}

// What a script sees: the status, and on stdout only the result.
TEST_F(CommandOnTerminal, ExitStatusesAsAScriptSeesThem) {
  const struct {
    const char* what;
    const char* args;
    const char* keys;  // typed once the field is open; none for a usage error
    const char* status;
    const char* out;
  } cases[] = {
      {"submitted", "--format 999 --value 123 --output json", "\r", "0\n", "{\"value\":\"123\"}\n"},
      {"submitted, formatted", "--format '(999)' --value 12 --formatted", "\r", "0\n", "(12 )\n"},
      {"UTF-8 value", "--format '@@@@@' --value 'Zoë' --upper --output shell", "\r", "0\n",
       "value='Zoë'\n"},
      {"'*' keeps y as typed", "--format '*'", "y\r", "0\n", "y\n"},
      {"'*' with --upper stores N", "--format '*' --upper", "n\r", "0\n", "N\n"},
      {"cancelled", "--format 999 --value 123", "4\x18", "1\n", ""},
      {"bad usage", "--format 999 --bogus", nullptr, "2\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(std::string(R"("$FI" --overtype )") + c.args +
                  R"( > "$D/out" 2> "$D/err"; echo $? > "$D/status")",
              term);
    if (c.keys != nullptr) {
      ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
      term.Send(c.keys);
    }
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), c.status);
    EXPECT_EQ(File("out"), c.out);
    if (c.keys == nullptr) {
      EXPECT_EQ(File("err"),
                "formatted-input: The following argument was not expected: --bogus\n"
                "Run 'formatted-input --help' for the options.\n");
      EXPECT_EQ(term.BytesReceived(), 0u);  // the terminal was never touched
    } else {
      EXPECT_EQ(File("err"), "");
    }
  }
}

// A mistake on the command line is reported on the terminal (stderr) with
// the argument it quotes made visible: the control sequences in it neither
// switch to the alternate screen nor hide the cursor.
TEST(CommandMessages, QuotedArgumentsCannotDriveTheTerminal) {
  const std::string attack = "\x1b[?1049h\x1b[?25l\x1b]2;pwned\a";
  const std::string shown = "\\x1b[?1049h\\x1b[?25l\\x1b]2;pwned\\x07";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--format", "9", "--output", "shell", "--name", attack},
       "formatted-input: --name " + shown + ": not a shell"},
      {{"--format", "9", "--output", attack}, "formatted-input: --output: " + shown + " not in"},
      {{"--format", "9", attack},
       "formatted-input: The following argument was not expected: " + shown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    PtyTerminal term;
    std::vector<std::string> argv = {kCommand};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    term.Spawn(argv);
    EXPECT_EQ(term.WaitExit(), 2);
    ASSERT_TRUE(term.WaitForQuiet());
    // The message wraps at column 80: rows 1 and 2 read as one.
    EXPECT_EQ((term.RowText(1) + term.RowText(2)).find(c.message), 0u) << term.ScreenText();
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.CursorVisible());
  }
}

// --output-fd N: the result on descriptor N, stdout left alone; a
// descriptor that is not open for writing is bad usage before anything is
// drawn.
TEST_F(CommandOnTerminal, TheResultOnAnotherDescriptor) {
  const struct {
    const char* what;
    const char* redirect;  // of descriptor 3
    const char* status;
    const char* out;  // descriptor 3's file
    const char* err;
  } cases[] = {
      {"open for writing", R"(3> "$D/out")", "0\n", "{\"value\":\"12\"}\n", ""},
      {"closed", "3>&-", "2\n", "",
       "formatted-input: --output-fd 3: descriptor 3 is not open (Bad file descriptor)\n"},
      {"read only", "3< /dev/null", "2\n", "",
       "formatted-input: --output-fd 3: descriptor 3 is open for reading only\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    unlink((dir_ + "/out").c_str());
    RunScript(
        std::string(R"("$FI" --overtype --format 999 --value 12 --output json --output-fd 3 )") +
            c.redirect + R"( > "$D/stdout" 2> "$D/err"; echo $? > "$D/status")",
        term);
    if (std::string(c.status) == "0\n") {
      ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
      term.Send("\r");
    }
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), c.status);
    EXPECT_EQ(File("out"), c.out);
    EXPECT_EQ(File("stdout"), "");
    EXPECT_EQ(File("err"), c.err);
    if (std::string(c.status) != "0\n") {
      EXPECT_EQ(term.BytesReceived(), 0u);  // nothing was drawn
    }
  }
  unlink((dir_ + "/stdout").c_str());
}

// Ctrl+C and SIGTERM end the program by the signal (130 and 143 in a shell),
// the terminal handed back as it was found, the cursor on the line below the
// field, where Ctrl+X leaves it too.
TEST_F(CommandOnTerminal, InterruptAndTerminateHandTheTerminalBack) {
  const struct {
    const char* what;
    void (*act)(PtyTerminal&);
    int status;
    bool full_screen;
    int help_row;
  } cases[] = {
      {"Ctrl+C", [](PtyTerminal& t) { t.Send("\x03"); }, -SIGINT, false, 2},
      {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, -SIGTERM, false, 2},
      {"Ctrl+X", [](PtyTerminal& t) { t.Send("\x18"); }, 1, false, 2},
      {"Ctrl+C, full screen", [](PtyTerminal& t) { t.Send("\x03"); }, -SIGINT, true, 24},
      {"Ctrl+X, full screen", [](PtyTerminal& t) { t.Send("\x18"); }, 1, true, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    std::vector<std::string> args = {kCommand, "--format", "999", "--value", "123"};
    if (c.full_screen) args.push_back("--full-screen");
    term.Spawn(args);
    ASSERT_TRUE(WaitForInterface(term, c.help_row)) << term.ScreenText();
    c.act(term);
    EXPECT_EQ(term.WaitExit(), c.status);
    EXPECT_EQ(Row(term, c.help_row), "") << "the help goes with the program, as on Enter";
    EXPECT_EQ(Row(term, c.help_row + 1), "");  // nothing printed
    const int field_row = c.full_screen ? 2 : 1;
    EXPECT_EQ(c.full_screen ? Row(term, 2, 3) : Row(term, 1), "123") << "the field stays";
    ExpectHandedBack(term, before, field_row + 1);
  }
}

// True once every process named in `path` (a pid a line) is gone, dead or
// a zombie its new parent has yet to reap; false after ten seconds.
bool ProcessesGone(const std::string& path, size_t expected) {
  std::vector<std::string> pids;
  std::ifstream file(path);
  for (std::string pid; file >> pid;) pids.push_back(pid);
  if (pids.size() != expected) return false;
  for (int tries = 0; tries < 1000; ++tries) {
    bool all = true;
    for (const std::string& pid : pids) {
      std::ifstream stat("/proc/" + pid + "/stat");
      std::string number, name, state;
      if (stat >> number >> name >> state && state != "Z") all = false;
    }
    if (all) return true;
    usleep(10000);
  }
  for (const std::string& pid : pids) {  // with the groups they lead
    kill(-std::stoi(pid), SIGKILL);
    kill(std::stoi(pid), SIGKILL);
  }
  return false;
}

// A check still running when the command is ended, by a signal or by the
// keyboard's, is ended with everything in its group; the terminal is handed
// back as ever. The check has no terminal, so the terminal's own signals
// never reach it.
TEST_F(CommandOnTerminal, ACheckRunningWhenTheCommandEndsEndsWithIt) {
  const std::string pids = dir_ + "/pids";
  const struct {
    const char* what;
    void (*act)(PtyTerminal&);
    int status;
  } cases[] = {
      {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, -SIGTERM},
      {"SIGHUP", [](PtyTerminal& t) { t.Signal(SIGHUP); }, -SIGHUP},
      {"SIGINT", [](PtyTerminal& t) { t.Signal(SIGINT); }, -SIGINT},
      {"Ctrl+C", [](PtyTerminal& t) { t.Send("\x03"); }, -SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    // The check writes its own pid and its background child's to a new
    // file and renames it, so that the test reads both or neither.
    std::string check = "echo $$ > '";
    check.append(pids).append(".new'; sleep 1050 & echo $! >> '");
    check.append(pids).append(".new'; mv '").append(pids).append(".new' '");
    check.append(pids).append("'; sleep 1051");
    term.Spawn({kCommand, "--format", "999", "--check", check});
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    term.Send("1\r");
    ASSERT_TRUE(term.WaitFor([&] { return access(pids.c_str(), F_OK) == 0; }));
    c.act(term);
    EXPECT_EQ(term.WaitExit(), c.status);
    EXPECT_TRUE(ProcessesGone(pids, 2)) << File("pids");
    ExpectHandedBack(term, before, 2);
    unlink(pids.c_str());
  }
}

// Not captured, the result follows the interface on the terminal, on the
// line below the prompt.
TEST_F(CommandOnTerminal, UncapturedOutputGoesBelowThePrompt) {
  term_.Spawn({kCommand, "--format", "99999", "--value", "42", "--prompt", "Code: "});
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(Row(term_, 1), "Code: 42");
  EXPECT_EQ(Row(term_, 2), "42");
  ExpectHandedBack(term_, before_, 3);
  EXPECT_EQ(term_.ScrolledLines(), 0);
}

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs the command in a new session, without a controlling terminal, its
// stdin /dev/null and its stdout and stderr read back.
Ran RunWithoutTerminal(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // A terminal named as the harness's are: without TERM the command
    // would take the line mode, which lays nothing out.
    setenv("TERM", "xterm-256color", 1);
    std::vector<char*> argv = {const_cast<char*>(kCommand)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(kCommand, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Ran ran;
  for (auto [fd, text] : {std::pair{out[0], &ran.out}, std::pair{err[0], &ran.err}}) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
      text->append(buffer, static_cast<size_t>(got));
    close(fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return ran;
}

TEST(CommandWithoutTerminal, NoTerminalAndBadUsageSayWhyWithStatusTwo) {
  const std::string usage = "\nRun 'formatted-input --help' for the options.\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--format", "999"},
       2,
       "",
       "formatted-input: no terminal to ask on: /dev/tty: No such device or address\n"},
      {{"--format", ""},
       2,
       "",
       "formatted-input: --format '': the format has no position to type in" + usage},
      {{"--field", "a b", "A", "9", "--output", "shell"},
       2,
       "",
       "formatted-input: --field a b: not a shell variable name (letters, digits and _, not "
       "starting with "
       "a digit), which --output shell needs" +
           usage},
      // The screen model is 80 columns wide: a field longer than the room
      // after its prompt scrolls, but a prompt that leaves it fewer than
      // three columns is a usage error, found before the terminal is looked
      // for; one that fits gets as far as looking (inline from column 1,
      // full screen from column 3).
      {{"--format", "999", "--prompt", std::string(78, 'P')},
       2,
       "",
       "formatted-input: --format: the prompt and the field would end at column 81; the screen has "
       "80\n"},
      {{"--format", std::string(78, '9'), "--prompt", "> "},
       2,
       "",
       "formatted-input: no terminal to ask on: /dev/tty: No such device or address\n"},
      {{"--format", "999", "--prompt", std::string(76, 'P'), "--full-screen"},
       2,
       "",
       "formatted-input: --format: the prompt and the field would end at column 81; the screen has "
       "80\n"},
      {{"--format", std::string(76, '9'), "--prompt", "> ", "--full-screen"},
       2,
       "",
       "formatted-input: no terminal to ask on: /dev/tty: No such device or address\n"},
      // json prints a name as it is: one that is not UTF-8 is bad usage.
      {{"--format", "999", "--name", "\xff", "--output", "json"},
       2,
       "",
       "formatted-input: --name \\xff: the name is not UTF-8 (malformed at byte 1)" + usage},
      // eval would fail on a readonly variable, or set one the shell resets.
      {{"--format", "999", "--name", "SECONDS", "--output", "shell"},
       2,
       "",
       "formatted-input: --name SECONDS: a variable the shell sets or reads itself, which --output "
       "shell must not set; use a prefix, such as form_SECONDS" +
           usage},
      // Longer than the screen: the field scrolls; only the terminal is missing.
      {{"--format", std::string(40000, '9')},
       2,
       "",
       "formatted-input: no terminal to ask on: /dev/tty: No such device or address\n"},
      {{"--version"}, 0, std::string("formatted-input ") + FMTINPUT_VERSION_STRING + "\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Ran ran = RunWithoutTerminal(c.args);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, c.err);
  }
  const Ran help = RunWithoutTerminal({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--field NAME LABEL FORMAT [VALUE]"), std::string::npos) << help.out;
}

// A default the field cannot take whole is bad usage, before anything is
// drawn: the message names the option and the first character refused.
TEST_F(CommandOnTerminal, ADefaultTheFieldRefusesIsBadUsage) {
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"--format '(999) 999-9999' --value abc",
       "formatted-input: --value: 'a' (U+0061) at character 1 finds no place in the field "
       "'(999) 999-9999'\n"},
      {"--field a A @@@ --field n N 99999.99 1234567",
       "formatted-input: --field n VALUE: '6' (U+0036) at character 6 finds no place in the "
       "field '99999.99'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    PtyTerminal term;
    RunScript(std::string(R"("$FI" --overtype )") + c.args +
                  R"( > "$D/out" 2> "$D/err"; echo $? > "$D/status")",
              term);
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "2\n");
    EXPECT_EQ(File("out"), "");
    EXPECT_EQ(File("err"), std::string(c.err) + "Run 'formatted-input --help' for the options.\n");
    EXPECT_EQ(term.BytesReceived(), 0u);  // nothing was drawn
  }
}

// What --formatted prints, given back as --value, opens the same field: the
// phone number as shown, the blank the user left where it was.
TEST_F(CommandOnTerminal, TheFormattedResultGivenBackOpensTheSameField) {
  RunScript(
      R"(v=$("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: ' --formatted); )"
      R"(printf '%s|' "$v" > "$D/out"; )"
      R"("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: ' --value "$v" >> "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("55\x1b[C5123");  // a blank left after 55
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1) == "Phone: (55 ) 512-3"; }))
      << term_.ScreenText();
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitFor([&] {
    return Row(term_, 2) == "Phone: (55 ) 512-3" && Row(term_, 3) == kPromptHelp &&
           term_.CursorVisible();
  })) << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "(55 ) 512-3   |55 5123\n");
}

// --required refuses a decimal field left as it opened: no digit typed on
// either side of the point is no value, whatever its zeros show.
TEST_F(CommandOnTerminal, RequiredRefusesAnUntouchedDecimalField) {
  RunScript(R"("$FI" --overtype --required --format 99999.99 --prompt 'Amount: ' > "$D/out"; )"
            R"(echo $? > "$D/status")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Amount:      .00");
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitForText(3, "Amount: a value is required")) << term_.ScreenText();
  EXPECT_EQ(term_.CursorRow(), 1);
  term_.Send(
      "\x1b[C\x1b[C\x1b[C\x1b[C"
      "5\r");  // on to the last integer place
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "5.00\n");
}

// A terminal that cannot move the cursor, or that TERM does not name (unset
// or empty), is asked a line at a time: lines of text only. A line the mask
// cannot take is refused with its message and asked again.
TEST_F(CommandOnTerminal, DumbTerminalAsksALineAtATime) {
  for (const char* set : {"export TERM=dumb", "unset TERM", "export TERM="}) {
    SCOPED_TRACE(set);
    PtyTerminal term;
    term.Spawn({"/bin/sh", "-c",
                std::string(set) + R"(; v=$("$FI" --format '(999) 999-9999' --prompt 'Phone: '); )"
                                   R"(echo $? > "$D/status"; printf %s "$v" > "$D/out")"},
               {"FI=" + std::string(kCommand), "D=" + dir_});
    ASSERT_TRUE(term.WaitForText(1, "Phone, 10 digits as (999) 999-9999:")) << term.ScreenText();
    term.Send("12ab\n");
    ASSERT_TRUE(term.WaitForText(3, "Phone, 10 digits as (999) 999-9999:")) << term.ScreenText();
    EXPECT_EQ(Row(term, 2), "Phone: 'a' (U+0061) at character 3 finds no place in the field");
    term.Send("5551234567\n");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "0\n");
    EXPECT_EQ(File("out"), "5551234567");
    // Nothing but text and line ends: no escape sequence, no other control.
    const std::string raw = term.RawOutputSince(0);
    for (const char byte : raw) {
      EXPECT_TRUE(byte == '\n' || byte == '\r' || static_cast<unsigned char>(byte) >= 0x20)
          << "byte " << static_cast<int>(byte) << " in " << raw;
    }
  }
}

// Whether the locale `name` can be set: made by localedef (scripts/test.sh
// makes de_DE.UTF-8 and fr_FR.UTF-8). In CI a missing locale is a failure.
bool HaveLocale(const char* name) {
  const char* const was = std::setlocale(LC_MESSAGES, nullptr);
  const std::string before = was == nullptr ? "C" : was;
  const bool have = std::setlocale(LC_MESSAGES, name) != nullptr;
  std::setlocale(LC_MESSAGES, before.c_str());
  return have;
}

#define NEED_LOCALE(name)                                                                 \
  do {                                                                                    \
    if (!HaveLocale(name)) {                                                              \
      if (std::getenv("CI") != nullptr) FAIL() << "no locale " << (name);                 \
      GTEST_SKIP() << "no locale " << (name) << ": localedef -i ... -f UTF-8 " << (name); \
    }                                                                                     \
  } while (false)

// A '*' position takes the letters the user's language says yes and no
// with, and stores Y and N: J under German, O under French.
TEST_F(CommandOnTerminal, YesNoTakesTheLocalesLetters) {
  struct Case {
    const char* locale;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "j", "Y"},
      {"de_DE.UTF-8", "N", "N"},
      {"fr_FR.UTF-8", "o", "Y"},
      {"C", "j", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    NEED_LOCALE(c.locale);
    PtyTerminal term;
    term.Spawn({"/bin/sh", "-c",
                R"(unset LC_ALL LC_MESSAGES; "$FI" --format '*' --prompt 'Paid: ' > "$D/out"; )"
                R"(echo $? > "$D/status")"},
               {"FI=" + std::string(kCommand), "D=" + dir_, std::string("LANG=") + c.locale});
    ASSERT_TRUE(term.WaitFor([&] { return term.CursorVisible(); })) << term.ScreenText();
    term.Send(c.typed);
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), std::string(c.stored) + "\n");
  }
}

// The help line and the rules' messages in the user's language (the
// library's texts and the command's), English under C.
TEST_F(CommandOnTerminal, TextsInTheUsersLanguage) {
  struct Case {
    const char* locale;
    const char* form_help;
    const char* required;
    const char* prompt_help;
    const char* range;
    const char* upper;   // --upper in --help
    const char* line;    // a field asked in the line mode
    const char* notice;  // of a terminal one row high: its first row
  };
  const Case cases[] = {
      {"de_DE.UTF-8",
       "Enter weiter  ↑ zurück  BildAb senden  Einfg Modus  Esc Original  Strg+X Abbruch",
       "A: ein Wert ist erforderlich", "Enter fertig  Einfg Modus  Esc Original  Strg+X Abbruch",
       "N: muss zwischen 10 und 20 liegen", "Getippte Buchstaben als Großbuchstaben speichern",
       "PLZ, 5 Ziffern [Enter behält 12345]:",
       "Dieses Formular braucht einen größeren Bildschirm (mindestens 4 Zeilen)."},
      {"fr_FR.UTF-8",
       "Entrée suiv.  ↑ préc.  PgSuiv envoi  Inser mode  Échap rétablir  Ctrl+X annuler",
       "A: une valeur est requise", "Entrée valider  Inser mode  Échap rétablir  Ctrl+X annuler",
       "N: doit être entre 10 et 20", "Enregistrer les lettres tapées en majuscules",
       "PLZ, 5 chiffres [Entrée garde 12345]:",
       "Ce formulaire demande un écran plus grand (au moins 4 lignes). Ctrl+X annule."},
      {"C", kFormHelpLine, "A: a value is required", kPromptHelp, "N: must be from 10 to 20",
       "Store typed letters in upper case", "PLZ, 5 digits [Enter keeps 12345]:",
       "This form needs a larger screen (4 rows at least). Ctrl+X cancels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    NEED_LOCALE(c.locale);
    const std::vector<std::string> env = {
        "FI=" + std::string(kCommand), "D=" + dir_, std::string("LANG=") + c.locale,
        std::string("FORMATTED_INPUT_LOCALEDIR=") + FI_LOCALE_BUILD_DIR};
    PtyTerminal form;
    form.Spawn({"/bin/sh", "-c",
                R"(unset LC_ALL LC_MESSAGES; "$FI" --field a 'A:' 99 --required --field b 'B:' 9 )"
                R"(> /dev/null)"},
               env);
    ASSERT_TRUE(form.WaitForText(3, c.form_help)) << form.ScreenText();
    form.Send("\r");
    ASSERT_TRUE(form.WaitForText(4, c.required)) << form.ScreenText();
    form.Send("\x18");
    EXPECT_EQ(form.WaitExit(), 1);  // cancelled

    PtyTerminal prompt;
    prompt.Spawn({"/bin/sh", "-c",
                  R"(unset LC_ALL LC_MESSAGES; "$FI" --format 99 --range 10..20 --prompt 'N: ' )"
                  R"(> /dev/null)"},
                 env);
    ASSERT_TRUE(prompt.WaitForText(2, c.prompt_help)) << prompt.ScreenText();
    prompt.Send("5\r");
    ASSERT_TRUE(prompt.WaitForText(3, c.range)) << prompt.ScreenText();
    prompt.Send("\x18");
    EXPECT_EQ(prompt.WaitExit(), 1);

    PtyTerminal help;
    help.Spawn({"/bin/sh", "-c", R"(unset LC_ALL LC_MESSAGES; "$FI" --help > "$D/out")"}, env);
    EXPECT_EQ(help.WaitExit(), 0);
    EXPECT_NE(File("out").find(c.upper), std::string::npos) << File("out");

    PtyTerminal lines;
    lines.Spawn({"/bin/sh", "-c",
                 R"(unset LC_ALL LC_MESSAGES; "$FI" --accessible --format 99999 --value 12345 )"
                 R"(--prompt 'PLZ: ' > /dev/null)"},
                env);
    ASSERT_TRUE(lines.WaitForText(1, c.line)) << lines.ScreenText();
    lines.Send("\n");
    EXPECT_EQ(lines.WaitExit(), 0);

    PtyTerminal low(1, 80);
    low.Spawn({"/bin/sh", "-c",
               R"(unset LC_ALL LC_MESSAGES; "$FI" --full-screen --format 999 > /dev/null)"},
              env);
    ASSERT_TRUE(low.WaitForText(1, c.notice)) << low.ScreenText();
    low.Send("\x18");
    EXPECT_EQ(low.WaitExit(), 1);
  }
}

// A bad usage is told in the user's language, the values it quotes in
// their places; under C byte for byte the English message.
TEST_F(CommandOnTerminal, BadUsageInTheUsersLanguage) {
  struct Case {
    const char* locale;
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "--format 99 --upper --lower",
       "formatted-input: --upper und --lower schließen einander aus\n"
       "'formatted-input --help' zeigt die Optionen.\n"},
      {"de_DE.UTF-8", "--format 99 --timeout 1.2345",
       "formatted-input: --timeout '1.2345': höchstens 3 Stellen nach dem Punkt\n"
       "'formatted-input --help' zeigt die Optionen.\n"},
      {"fr_FR.UTF-8", "--field x X: '' --text 3 --number 99",
       "formatted-input: --field x: --text, --number et --choices s'excluent\n"
       "Lancer 'formatted-input --help' pour voir les options.\n"},
      {"fr_FR.UTF-8", "--choices 'a|b' --value c",
       "formatted-input: --value 'c' : ne fait pas partie des choix\n"
       "Lancer 'formatted-input --help' pour voir les options.\n"},
      {"de_DE.UTF-8", "--format 99 --bogus",
       "formatted-input: Dieses Argument wurde nicht erwartet: --bogus\n"
       "'formatted-input --help' zeigt die Optionen.\n"},
      {"fr_FR.UTF-8", "--format 99 --output xml",
       "formatted-input: --output : xml n'est pas dans {lines,shell,json}\n"
       "Lancer 'formatted-input --help' pour voir les options.\n"},
      {"C", "--format 99 --bogus",
       "formatted-input: The following argument was not expected: --bogus\n"
       "Run 'formatted-input --help' for the options.\n"},
      {"C", "--format 99 --output xml",
       "formatted-input: --output: xml not in {lines,shell,json}\n"
       "Run 'formatted-input --help' for the options.\n"},
      {"C", "--format 99 --upper --lower",
       "formatted-input: --upper and --lower exclude each other\n"
       "Run 'formatted-input --help' for the options.\n"},
      {"C", "--choices 'a|b' --value c",
       "formatted-input: --value 'c': not one of the choices\n"
       "Run 'formatted-input --help' for the options.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.args);
    NEED_LOCALE(c.locale);
    PtyTerminal term;
    term.Spawn({"/bin/sh", "-c",
                std::string(R"(unset LC_ALL LC_MESSAGES; "$FI" )") + c.args +
                    R"( > /dev/null 2> "$D/err"; echo $? > "$D/status")"},
               {"FI=" + std::string(kCommand), "D=" + dir_, std::string("LANG=") + c.locale,
                std::string("FORMATTED_INPUT_LOCALEDIR=") + FI_LOCALE_BUILD_DIR});
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "2\n");
    EXPECT_EQ(File("err"), c.err);
  }
}

// CLI11's headings in --help in the user's language too.
TEST_F(CommandOnTerminal, HelpHeadingsInTheUsersLanguage) {
  struct Case {
    const char* locale;
    const char* usage;
    const char* options;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "Aufruf: formatted-input [OPTIONEN]\n", "\nOptionen:\n"},
      {"fr_FR.UTF-8", "Utilisation: formatted-input [OPTIONS]\n", "\nOptions:\n"},
      {"C", "Usage: formatted-input [OPTIONS]\n", "\nOptions:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    NEED_LOCALE(c.locale);
    PtyTerminal term;
    term.Spawn({"/bin/sh", "-c", R"(unset LC_ALL LC_MESSAGES; "$FI" --help > "$D/out")"},
               {"FI=" + std::string(kCommand), "D=" + dir_, std::string("LANG=") + c.locale,
                std::string("FORMATTED_INPUT_LOCALEDIR=") + FI_LOCALE_BUILD_DIR});
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_NE(File("out").find(c.usage), std::string::npos) << File("out");
    EXPECT_NE(File("out").find(c.options), std::string::npos) << File("out");
  }
}

// A form in the line mode (--accessible): its fields in order, a choice
// field's choices numbered, a default kept by Enter, a rule's refusal
// asked again; Ctrl+D cancels with status 1.
TEST_F(CommandOnTerminal, AccessibleFormAsksFieldByField) {
  RunScript(R"("$FI" --accessible --output shell --field name 'Name:' '@@@@@@@@' --required )"
            R"(--choice size 'Size:' 'small|medium|large' --field zip 'Zip:' 99999 12345 )"
            R"(> "$D/out"; echo $? > "$D/status")");
  ASSERT_TRUE(term_.WaitForText(1, "Name, 8 letters:")) << term_.ScreenText();
  term_.Send("\n");
  ASSERT_TRUE(term_.WaitForText(2, "Name: a value is required")) << term_.ScreenText();
  ASSERT_TRUE(term_.WaitForText(3, "Name, 8 letters:")) << term_.ScreenText();
  term_.Send("Ann\n");
  ASSERT_TRUE(term_.WaitForText(7, "Size, one of the 3 choices by its number: "))
      << term_.ScreenText();
  EXPECT_EQ(Row(term_, 4), "  1 small");
  EXPECT_EQ(Row(term_, 6), "  3 large");
  term_.Send("2\n");
  ASSERT_TRUE(term_.WaitForText(8, "Zip, 5 digits [Enter keeps 12345]:")) << term_.ScreenText();
  term_.Send("\n");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "name='Ann'\nsize='medium'\nzip='12345'\n");
}

// A secret field's line is not echoed, and the terminal echoes again after.
TEST_F(CommandOnTerminal, LineModeSecretIsNotEchoed) {
  term_.Spawn({"/bin/sh", "-c",
               R"("$FI" --secret --format 9999 --prompt 'PIN: ' > "$D/out"; )"
               R"(echo $? > "$D/status")"},
              {"FI=" + std::string(kCommand), "D=" + dir_, "FORMATTED_INPUT_ACCESSIBLE=1"});
  ASSERT_TRUE(term_.WaitForText(1, "PIN, 4 digits:")) << term_.ScreenText();
  ASSERT_TRUE(term_.WaitFor([&] { return (term_.SlaveTermios().c_lflag & ECHO) == 0; }));
  term_.Send("4711\n");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "4711\n");
  EXPECT_EQ(term_.RawOutputSince(0).find("4711"), std::string::npos) << term_.ScreenText();
  EXPECT_NE(term_.SlaveTermios().c_lflag & ECHO, 0u);
}

// Ctrl+D (the end of the input) cancels: status 1, nothing printed.
TEST_F(CommandOnTerminal, LineModeEndOfInputCancels) {
  term_.Spawn({"/bin/sh", "-c",
               R"("$FI" --field a 'A:' 999 --field b 'B:' 999 > "$D/out"; )"
               R"(echo $? > "$D/status")"},
              {"FI=" + std::string(kCommand), "D=" + dir_, "FORMATTED_INPUT_ACCESSIBLE=1"});
  ASSERT_TRUE(term_.WaitForText(1, "A, 3 digits:")) << term_.ScreenText();
  term_.Send("12\n");
  ASSERT_TRUE(term_.WaitForText(2, "B, 3 digits:")) << term_.ScreenText();
  term_.Send("\x04");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "1\n");
  EXPECT_EQ(File("out"), "");
}

// --full-screen on a terminal larger than 80x25: the whole terminal, the
// help and status lines on its last two rows; a resize moves them, keeps
// what was typed, and the help goes at the end.
TEST_F(CommandOnTerminal, FullScreenUsesTheWholeTerminalAndFollowsIt) {
  PtyTerminal term(40, 120);
  const termios before = term.SlaveTermios();
  RunScript(R"(v=$("$FI" --overtype --full-screen --format '(999) 999-9999' --prompt 'Phone: '); )"
            R"(printf %s "$v" > "$D/out")",
            term);
  ASSERT_TRUE(WaitForInterface(term, 39)) << term.ScreenText();
  EXPECT_EQ(Row(term, 2, 3), "Phone: (   )    -");
  EXPECT_EQ(Row(term, 24), "") << "not the 80x25 corner";
  term.Send("555");
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 2, 3) == "Phone: (555)    -"; }));
  term.Resize(30, 100);
  // The terminal scrolls the old help line up to row 29 itself; the
  // program's frame draws the prompt back on row 2.
  ASSERT_TRUE(term.WaitFor([&] {
    return Row(term, 2, 3) == "Phone: (555)    -" && Row(term, 29) == kPromptHelp;
  })) << term.ScreenText();
  EXPECT_EQ(term.CursorRow(), 2);
  EXPECT_EQ(term.CursorCol(), 16) << "after (555) , on the first digit of the exchange";
  term.Send("1234567\r");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "5551234567");
  EXPECT_EQ(Row(term, 29), "");
  ExpectHandedBack(term, before, 3);
}

// A full-screen terminal too low for the form, one row high: the notice
// says how many rows it needs (with the help, or without it), the form is
// drawn once the terminal is high enough, and Ctrl+X cancels behind the
// notice as anywhere.
TEST_F(CommandOnTerminal, AFullScreenTerminalOneRowHighWaitsBehindTheNotice) {
  const struct {
    const char* what;
    const char* options;
    const char* notice;
    bool grow;  // else cancelled behind the notice
  } cases[] = {
      {"with the help", "", "This form needs a larger screen (4 rows at least). Ctrl+X cancels.",
       true},
      {"without", " --no-help",
       "This form needs a larger screen (3 rows at least). Ctrl+X cancels.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term(1, 80);
    RunScript(std::string(R"("$FI" --full-screen --format 999)") + c.options +
                  R"( > "$D/out" 2> "$D/err"; echo $? > "$D/status")",
              term);
    ASSERT_TRUE(term.WaitForText(1, c.notice)) << term.ScreenText();
    if (c.grow) {
      term.Resize(25, 80);
      ASSERT_TRUE(WaitForInterface(term, 24)) << term.ScreenText();
      term.Send("12\r");
      EXPECT_EQ(term.WaitExit(), 0);
      EXPECT_EQ(File("status"), "0\n");
      EXPECT_EQ(File("out"), "12\n");
    } else {
      term.Send("\x18");
      EXPECT_EQ(term.WaitExit(), 0);
      EXPECT_EQ(File("status"), "1\n");
    }
    EXPECT_EQ(File("err"), "");
  }
}

// Forty fields on 25 rows: the form scrolls, every field is reached, edited
// and submitted, the current one always in view with its label.
TEST_F(CommandOnTerminal, AFortyFieldFormScrollsAndEveryFieldIsSubmitted) {
  std::string command = R"(v=$("$FI" --overtype --full-screen)";
  std::string expected;
  for (int i = 1; i <= 40; ++i) {
    command += " --field f" + std::to_string(i) + " 'Field " + std::to_string(i) + ":' 999";
    expected += std::to_string(100 + i) + "\n";
  }
  RunScript(command + R"(); echo $? > "$D/status"; printf '%s\n' "$v" > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 24, kFormHelpLine)) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 23), "\u2193 more below");
  for (int i = 1; i <= 40; ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    const std::string label = "Field " + std::to_string(i) + ":";
    ASSERT_TRUE(term_.WaitFor([&] {
      return Row(term_, term_.CursorRow(), 3).substr(0, label.size()) == label &&
             term_.CursorRow() >= 3 && term_.CursorRow() <= 22;
    })) << term_.ScreenText();
    term_.Send(std::to_string(100 + i) + "\r");
  }
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), expected);
  EXPECT_EQ(Row(term_, 2), "\u2191 more above");
  EXPECT_EQ(Row(term_, 22, 3), "Field 40: 140");
  EXPECT_EQ(Row(term_, 24), "");
}

// A prompt and field 150 columns wide on a 160-column terminal, and ones
// that end on its last column, inline and full screen ("Wide prompt: " takes
// 13 columns); one column more is bad usage, refused before anything is
// drawn.
TEST_F(CommandOnTerminal, APromptAndFieldAsWideAsTheTerminalAllows) {
  const struct {
    const char* what;
    bool full_screen;
    int width;  // the field's
    int row, column;
  } cases[] = {
      {"inline: 13 + 147 = 160", false, 147, 1, 1},
      {"full screen: 2 + 13 + 145 = 160", true, 145, 2, 3},
      {"inline, 150 columns in all", false, 137, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto args = [&](int width) {
      std::vector<std::string> argv = {kCommand, "--format",
                                       std::string(static_cast<size_t>(width), '9'), "--prompt",
                                       "Wide prompt: "};
      if (c.full_screen) argv.push_back("--full-screen");
      return argv;
    };
    PtyTerminal term(25, 160);
    term.Spawn(args(c.width));
    ASSERT_TRUE(WaitForInterface(term, c.full_screen ? 24 : 2)) << term.ScreenText();
    const std::string digits(static_cast<size_t>(c.width), '7');
    term.Send(digits);
    ASSERT_TRUE(term.WaitFor([&] {
      return Row(term, c.row, c.column) == "Wide prompt: " + digits;
    })) << term.ScreenText();
    EXPECT_EQ(term.CursorCol(), c.column + 13 + c.width - 1) << "on the last position";
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    if (c.column + 13 + c.width - 1 < 160) continue;
    // One column more scrolls: the window ends in the last column with the
    // mark of what is hidden.
    PtyTerminal beyond(25, 160);
    beyond.Spawn(args(c.width + 1));
    ASSERT_TRUE(WaitForInterface(beyond, c.full_screen ? 24 : 2)) << beyond.ScreenText();
    EXPECT_EQ(beyond.Cell(c.row, 160).chars, U"\u203A");
    beyond.Send("\x18");
    EXPECT_EQ(beyond.WaitExit(), 1);
  }
}

// The cancel key acts behind the notice of a terminal too small, as Ctrl+C
// does; what was typed before it showed is kept.
TEST_F(CommandOnTerminal, TheCancelKeyActsBehindEveryNotice) {
  const struct {
    const char* what;
    bool full_screen;
    int rows, columns;  // the size that is too small
  } cases[] = {
      {"inline, narrower than the field", false, 25, 15},
      {"full screen, narrower than the field", true, 25, 15},
      {"full screen, too low", true, 3, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    std::vector<std::string> args = {kCommand, "--format", "(999) 999-9999", "--prompt", "Phone: "};
    if (c.full_screen) args.push_back("--full-screen");
    term.Spawn(args);
    ASSERT_TRUE(WaitForInterface(term, c.full_screen ? 24 : 2)) << term.ScreenText();
    term.Send("555");
    ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText().find("(555)") != std::string::npos; }));
    term.Resize(c.rows, c.columns);
    ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText().find("eeds") != std::string::npos; }))
        << term.ScreenText();
    term.Send("9");  // dropped
    term.Send("\x18");
    EXPECT_EQ(term.WaitExit(), 1) << term.ScreenText();
    EXPECT_EQ(term.ScreenText().find("eeds"), std::string::npos)
        << "the notice goes with the program\n"
        << term.ScreenText();
  }
}

// --date: a date that does not exist (here the default: typed, its last
// digit would be refused) is refused with its message on the status line
// and the user stays in the field; the leap day then passes.
TEST_F(CommandOnTerminal, ADateThatDoesNotExistKeepsTheUserInTheField) {
  RunScript(R"("$FI" --overtype --format '99/99/9999' --prompt 'Born: ' --date DMY )"
            R"(--value 31022024 > "$D/out"; echo $? > "$D/status")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitForText(3, "Born: not a date: February 2024 has 29 days"))
      << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Born: 31/02/2024");
  EXPECT_EQ(term_.CursorRow(), 1);
  term_.Send("\x1b[H29\r");  // Home, then over the day
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "29022024\n");
}

// Every check on the real command: a value it refuses keeps the user in
// the field with the check's message, a good one typed over it is printed;
// a check the format cannot take is bad usage before the terminal is
// touched.
TEST_F(CommandOnTerminal, EachCheckRefusesWithItsMessage) {
  const struct {
    const char* args;
    const char* refused;  // typed, then Enter (a date that is none is given as the default)
    const char* message;  // on the status line
    const char* good;     // typed over it after Home, then Enter
    const char* out;
  } cases[] = {
      {"--format 9999 --prompt 'Qty: ' --range 1..100", "500", "Qty: must be from 1 to 100", "050",
       "050\n"},
      {"--format '99/99/99' --prompt 'Day: ' --date YMD --value 230229", "",
       "Day: not a date: February 23 has 28 days", "240229", "240229\n"},
      {"--format '&&&&' --prompt 'Code: ' --pattern '[a-z]+'", "ab1",
       "Code: not in the expected form", "abc", "abc\n"},
      {"--format '&&&&' --prompt 'Code: ' --check 'echo \"no $FORMATTED_INPUT_NAME\"; exit 1'", "x",
       "Code: no value", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    PtyTerminal term;
    RunScript(
        std::string(R"("$FI" --overtype )") + c.args + R"( > "$D/out"; echo $? > "$D/status")",
        term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    term.Send(std::string(c.refused) + "\r");
    ASSERT_TRUE(term.WaitForText(3, c.message)) << term.ScreenText();
    EXPECT_EQ(term.CursorRow(), 1);
    if (c.good == nullptr) {
      term.Send("\x18");  // Ctrl+X: cancelled, nothing printed
      EXPECT_EQ(term.WaitExit(), 0);
      EXPECT_EQ(File("status"), "1\n");
      EXPECT_EQ(File("out"), "");
      continue;
    }
    term.Send(std::string("\x1b[H") + c.good + "\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "0\n");
    EXPECT_EQ(File("out"), c.out);
  }

  PtyTerminal term;
  RunScript(
      R"("$FI" --overtype --field day 'Day:' '99/99' --date DMY 2> "$D/err"; echo $? > "$D/status")",
      term);
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("status"), "2\n");
  EXPECT_EQ(File("err"),
            "formatted-input: --field day: --date DMY: a date needs three groups of digit "
            "positions separated by literals; the format has 2\n"
            "Run 'formatted-input --help' for the options.\n");
  EXPECT_EQ(term.BytesReceived(), 0u);  // the terminal was never touched
}

// --check: the command's first line refuses the value and the user stays in
// the field; the command cannot open the terminal (it has none), or it would
// refuse every value.
TEST_F(CommandOnTerminal, ACheckCommandRefusesWithItsFirstLine) {
  RunScript(R"("$FI" --overtype --field user 'User:' '@@@@@@@@' --check ')"
            R"(if (exec 3</dev/tty) 2>/dev/null; then echo "reached the terminal"; exit 1; fi; )"
            R"([ "$FORMATTED_INPUT_VALUE" != ann ] || { echo taken; echo second line; exit 1; }' )"
            R"(--field zip 'Zip:' 99999 > "$D/out"; echo $? > "$D/status")");
  ASSERT_TRUE(WaitForInterface(term_, 3, kFormHelpLine)) << term_.ScreenText();
  term_.Send("ann\r");
  ASSERT_TRUE(term_.WaitForText(4, "User: taken")) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 4), "User: taken");
  EXPECT_EQ(term_.CursorRow(), 1);
  term_.Send("\x1b[Hbob\r");
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorRow() == 2 && Row(term_, 4).empty(); }))
      << term_.ScreenText();
  term_.Send("12345\r");  // on submit the user's check runs again, and passes
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "bob\n12345\n");
}

// Keys typed while a check runs, then Ctrl+Z: the terminal keeps them
// through the signal, the program takes them before the shell gets the
// terminal (so a shell reading it while the program is stopped finds
// nothing), and after fg they reach the field, in order, once the check
// has refused the value.
TEST_F(CommandOnTerminal, KeysTypedDuringACheckSurviveAStop) {
  const std::string started = dir_ + "/started";
  term_.Spawn({kCommand, "--format", "99999999", "--check",
               "touch '" + started + "'; sleep 2; echo refused; exit 1"});
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("1234");
  ASSERT_TRUE(term_.WaitForText(1, "1234")) << term_.ScreenText();
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitFor([&] { return access(started.c_str(), F_OK) == 0; }));
  term_.Send("5678\x1a");
  ASSERT_TRUE(term_.WaitStopped());
  // The shell's turn: nothing typed is left for it to read.
  const int slave = open(term_.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(slave, 0);
  int waiting = -1;
  ASSERT_EQ(ioctl(slave, FIONREAD, &waiting), 0);
  close(slave);
  EXPECT_EQ(waiting, 0);
  // After fg the region is drawn again from the line the cursor was left on.
  term_.Pump(0);
  const int row = term_.CursorRow();
  term_.Signal(SIGCONT);
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, row + 2) == "refused"; }, 10000))
      << term_.ScreenText();
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, row) == "12345678"; })) << term_.ScreenText();
  term_.Send("\x18");
  EXPECT_EQ(term_.WaitExit(), 1);
  unlink(started.c_str());
}

// Keys typed while a check runs, then Ctrl+C: the program ends, and what it
// had not read is discarded, as an interrupt does, not left for the shell.
TEST_F(CommandOnTerminal, KeysTypedBeforeCtrlCAreNotLeftForTheShell) {
  const std::string started = dir_ + "/started";
  term_.Spawn(
      {kCommand, "--format", "99999999", "--check", "touch '" + started + "'; sleep 2; exit 1"});
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("1234\r");
  ASSERT_TRUE(term_.WaitFor([&] { return access(started.c_str(), F_OK) == 0; }));
  term_.Send("5678\x03");
  EXPECT_EQ(term_.WaitExit(), -SIGINT);
  const int slave = open(term_.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(slave, 0);
  int waiting = -1;
  ASSERT_EQ(ioctl(slave, FIONREAD, &waiting), 0);
  close(slave);
  EXPECT_EQ(waiting, 0);
  unlink(started.c_str());
}

// Six fields "F1:" to "F6:" of three digits, inline after `seq 30`.
std::string SixFieldsAfterSeq30() {
  std::string command = R"(seq 30; "$FI")";
  for (int i = 1; i <= 6; ++i) {
    command += " --field f" + std::to_string(i) + " F" + std::to_string(i) + ": 999";
  }
  return command + R"( > "$D/out")";
}

// The six fields on rows first..first+5, field i showing `values[i]`, the
// help on the row below them.
bool ShowsSixFields(const PtyTerminal& term, int first, const std::vector<std::string>& values) {
  for (int i = 0; i < 6; ++i) {
    const std::string want = "F" + std::to_string(i + 1) + ": " + values[static_cast<size_t>(i)];
    if (Row(term, first + i) != (values[static_cast<size_t>(i)].empty() ? want.substr(0, 3) : want))
      return false;
  }
  return Row(term, first + 6).substr(0, 10) == std::string(kFormHelpLine).substr(0, 10);
}

// An inline form across resizes of the terminal's height: made lower while
// it still fits, then as high again, it never draws over the output above
// it, and its fields stay on their rows, typed digits by their labels.
TEST_F(CommandOnTerminal, AnInlineFormAcrossResizesKeepsTheOutputAbove) {
  PtyTerminal term(12, 40);
  term.KeepScrollback();
  RunScript(SixFieldsAfterSeq30(), term);
  // Eight rows from row 12: the terminal scrolls seven, lines 27-30 above.
  ASSERT_TRUE(term.WaitFor([&] {
    return ShowsSixFields(term, 5, {"", "", "", "", "", ""});
  })) << term.ScreenText();
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Row(term, row), std::to_string(26 + row));
  term.Send("11");
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 5) == "F1: 11"; })) << term.ScreenText();

  // Nine rows: the terminal keeps the cursor's rows, lines 27-29 go to its
  // scrollback, 30 stays on row 1.
  term.Resize(9, 40);
  ASSERT_TRUE(term.WaitForQuiet());
  term.Send("1\r2");
  ASSERT_TRUE(term.WaitFor([&] {
    return ShowsSixFields(term, 2, {"111", "2", "", "", "", ""});
  })) << term.ScreenText();
  EXPECT_EQ(Row(term, 1), "30");
  EXPECT_EQ(term.CursorRow(), 3);
  const std::vector<std::string> scrollback = term.ScrollbackText();
  ASSERT_GE(scrollback.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(scrollback.end() - 3, scrollback.end()),
            (std::vector<std::string>{"27", "28", "29"}))
      << "kept by the terminal, not drawn over";

  // Twelve again: lines 27-29 come back above, the fields with them.
  term.Resize(12, 40);
  ASSERT_TRUE(term.WaitForQuiet());
  term.Send("22\r3");
  ASSERT_TRUE(term.WaitFor([&] {
    return ShowsSixFields(term, 5, {"111", "222", "3", "", "", ""});
  })) << term.ScreenText();
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Row(term, row), std::to_string(26 + row));
  EXPECT_EQ(term.CursorRow(), 7);
  term.Send("\x1b[6~");  // PgDn submits
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "111\n222\n3\n\n\n\n");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(Row(term, row), std::to_string(26 + row));
}

// The same without a scrollback to take lines back from: grown again, the
// terminal adds rows below, and the form stays where it is, line 30 right
// above it and lines 20-29 among those scrolled away, never drawn over.
TEST_F(CommandOnTerminal, AnInlineFormAcrossResizesWithoutAScrollback) {
  PtyTerminal term(12, 40);
  RunScript(SixFieldsAfterSeq30(), term);
  ASSERT_TRUE(term.WaitFor([&] {
    return ShowsSixFields(term, 5, {"", "", "", "", "", ""});
  })) << term.ScreenText();
  term.Send("12");
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 5) == "F1: 12"; })) << term.ScreenText();
  term.Resize(9, 40);
  ASSERT_TRUE(term.WaitFor([&] {
    return Row(term, 1) == "30" && ShowsSixFields(term, 2, {"12", "", "", "", "", ""});
  })) << term.ScreenText();
  term.Resize(12, 40);
  ASSERT_TRUE(term.WaitForQuiet());
  term.Send("3");
  ASSERT_TRUE(term.WaitFor([&] {
    return Row(term, 1) == "30" && ShowsSixFields(term, 2, {"123", "", "", "", "", ""});
  })) << term.ScreenText();
  const std::vector<std::string> scrollback = term.ScrollbackText();
  ASSERT_GE(scrollback.size(), 10u);
  for (int line = 20; line <= 29; ++line)
    EXPECT_EQ(scrollback[scrollback.size() - 30 + static_cast<size_t>(line)], std::to_string(line));
  term.Send("\x1b[6~");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "123\n\n\n\n\n\n");
}

// Started at the bottom of a terminal too low for it, the form shows the
// notice on the cursor's line only; grown, it is drawn below the output,
// on the right rows, and typed digits land by their labels.
TEST_F(CommandOnTerminal, AnInlineFormStartedOnATerminalTooLowIsDrawnOnceItFits) {
  PtyTerminal term(5, 40);
  term.KeepScrollback();
  RunScript(SixFieldsAfterSeq30(), term);
  ASSERT_TRUE(term.WaitFor([&] {
    return term.ScreenText().find("Needs 8 rows, has 5") != std::string::npos;
  })) << term.ScreenText();
  // The notice takes two lines below "30": one line scrolled, not seven.
  EXPECT_EQ(Row(term, 3), "30") << term.ScreenText();
  term.Resize(12, 40);
  ASSERT_TRUE(term.WaitFor([&] {
    return ShowsSixFields(term, 5, {"", "", "", "", "", ""});
  })) << term.ScreenText();
  EXPECT_EQ(Row(term, 4), "30");
  EXPECT_EQ(Row(term, 3), "29");
  EXPECT_EQ(term.CursorRow(), 5);
  term.Send("12\r34");
  ASSERT_TRUE(term.WaitFor([&] {
    return ShowsSixFields(term, 5, {"12", "34", "", "", "", ""});
  })) << term.ScreenText();
  EXPECT_EQ(term.CursorRow(), 6);
  term.Send("\x1b[6~");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "12\n34\n\n\n\n\n");
}

// Narrowed while it runs, the inline interface is laid out as it would have
// been at the new width: the help cut to it, the field and what was typed
// kept; widened again, the help comes back whole.
TEST_F(CommandOnTerminal, ANarrowedInterfaceIsLaidOutForTheNewWidth) {
  PtyTerminal term(25, 80);
  const termios before = term.SlaveTermios();
  RunScript(
      R"(echo "earlier 1"; v=$("$FI" --overtype --format '(999) 999-9999' --prompt 'Phone: '); )"
      R"(printf %s "$v" > "$D/out")",
      term);
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 3) == kPromptHelp; })) << term.ScreenText();
  term.Send("555");
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 2) == "Phone: (555)    -"; }));
  term.Resize(25, 30);
  ASSERT_TRUE(term.WaitFor([&] {
    return Row(term, 3) == std::string(kPromptHelp).substr(0, 30) &&
           Row(term, 2) == "Phone: (555)    -";
  })) << term.ScreenText();
  EXPECT_EQ(Row(term, 1), "earlier 1");
  term.Send("123");
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 2) == "Phone: (555) 123-"; }))
      << term.ScreenText();
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitFor([&] { return Row(term, 3) == kPromptHelp; })) << term.ScreenText();
  term.Send("4567\r");
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(File("out"), "5551234567");
  EXPECT_EQ(Row(term, 1), "earlier 1");
  EXPECT_EQ(Row(term, 2), "Phone: (555) 123-4567");
  ExpectHandedBack(term, before, 3);
}

// What a terminal prints of the bytes written to it: everything but the
// escape sequences (CSI and OSC sequences, and ESC with one character).
std::string PrintedText(const std::string& bytes) {
  std::string printed;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes[at] != '\x1b') {
      printed += bytes[at++];
      continue;
    }
    ++at;
    if (at < bytes.size() && bytes[at] == '[') {
      for (++at; at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7e); ++at) {
      }
      ++at;  // the final byte
    } else if (at < bytes.size() && bytes[at] == ']') {
      for (++at; at < bytes.size() && bytes[at] != '\a' && bytes[at] != '\x1b'; ++at) {
      }
      at += at < bytes.size() && bytes[at] == '\x1b' ? size_t{2} : size_t{1};  // BEL or ST
    } else {
      ++at;
    }
  }
  return printed;
}

// A PIN typed, pasted, given as the default or put back by Esc never reaches
// the terminal: not one of its digits is among what the program printed on
// it, from the first byte to the last. Only the result, elsewhere, has it.
TEST_F(CommandOnTerminal, ASecretFieldNeverShowsItsValue) {
  const struct {
    const char* what;
    const char* command;  // "$FI" --overtype and the options; stdout goes to $D/out
    const char* keys;
    const char* shown;  // row 1 while the field is open, and once it has ended
    const char* out;
  } cases[] = {
      {"typed", R"("$FI" --overtype --secret --format 9999)", "8159", "****", "8159\n"},
      {"pasted", R"("$FI" --overtype --secret --format 9999)", "\x1b[200~8159\x1b[201~", "****",
       "8159\n"},
      {"the default, edited, then restored by Esc",
       R"("$FI" --overtype --secret --format 9999 --value 8159)", "55\x1b", "****", "8159\n"},
      {"the default from standard input", R"(echo 8159 | "$FI" --overtype --secret --format 9999)",
       "", "****", "8159\n"},
      {"its own character, literals as they are",
       R"("$FI" --overtype --secret --secret-char '#' --format '(99) 99' --prompt 'PIN: ')", "8159",
       "PIN: (##) ##", "8159\n"},
      {"--formatted prints the value laid into the format",
       R"("$FI" --overtype --secret --format '(99) 99' --value 8159 --formatted)", "", "(**) **",
       "(81) 59\n"},
      {"a form: only the secret field is masked",
       R"("$FI" --overtype --field user 'User: ' @@@@ al --field pin 'PIN: ' 9999 --secret)",
       "\t8159", "User:  al", "al\n8159\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(std::string(c.command) + R"( > "$D/out"; echo $? > "$D/status")", term);
    const bool form = std::string(c.what).rfind("a form", 0) == 0;
    ASSERT_TRUE(WaitForInterface(term, form ? 3 : 2, form ? kFormHelpLine : kPromptHelp))
        << term.ScreenText();
    term.Send(c.keys);
    ASSERT_TRUE(term.WaitForInputRead());
    ASSERT_TRUE(term.WaitForQuiet());
    EXPECT_EQ(Row(term, 1), c.shown);
    if (form) {
      EXPECT_EQ(Row(term, 2), "PIN:   ****");
    }
    term.Send("\r");
    if (form) term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "0\n");
    EXPECT_EQ(File("out"), c.out);
    EXPECT_EQ(Row(term, 1), c.shown);
    const std::string printed = PrintedText(term.RawOutputSince(0));
    EXPECT_EQ(printed.find_first_of("8159"), std::string::npos) << printed;
  }
}

// A secret field's value is in none of the messages its rules give: a date
// that does not exist says so without naming the month or the days.
TEST_F(CommandOnTerminal, ASecretFieldsRuleMessagesQuoteNothingOfIt) {
  RunScript(R"("$FI" --format 99/99/9999 --secret --date DMY --value 31132027 > "$D/out"; )"
            R"(echo $? > "$D/status")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitForText(3, "not a date")) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 3), "not a date");
  EXPECT_EQ(Row(term_, 1), "**/**/****");
  term_.Send("\x18");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "1\n");
  const std::string printed = PrintedText(term_.RawOutputSince(0));
  EXPECT_EQ(printed.find_first_of("0123456789"), std::string::npos) << printed;
}

// Enter typed before the command takes the terminal arrives as a line feed
// (the terminal, still in its cooked mode, turned it into one), as does
// Ctrl+J: either is Enter, in a single field and in a form.
TEST_F(CommandOnTerminal, ALineFeedIsEnter) {
  const struct {
    const char* what;
    const char* script;
    const char* ahead;  // typed at once, before the command starts
    const char* keys;   // typed once the interface is up
    const char* out;
  } cases[] = {
      {"typed ahead", R"(sleep 1; "$FI" --format 99999)", "12\r", nullptr, "12\n"},
      {"Ctrl+J", R"("$FI" --format 99999)", nullptr, "34\n", "34\n"},
      {"Ctrl+J in a form", R"("$FI" --field a A: 99 --field b B: 99)", nullptr, "5\n6\n", "5\n6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(std::string(c.script) + R"( > "$D/out"; echo $? > "$D/status")", term);
    if (c.ahead != nullptr) term.Send(c.ahead);
    if (c.keys != nullptr) {
      const bool form = std::string(c.what).find("form") != std::string::npos;
      ASSERT_TRUE(WaitForInterface(term, form ? 3 : 2, form ? kFormHelpLine : kPromptHelp))
          << term.ScreenText();
      term.Send(c.keys);
    }
    EXPECT_EQ(term.WaitExit(), 0) << term.ScreenText();
    EXPECT_EQ(File("status"), "0\n");
    EXPECT_EQ(File("out"), c.out);
  }
}

// A pattern that would crash regcomp (groups nested past its stack) or have
// it take gigabytes (an alternation of 30,000, repetitions that multiply)
// is bad usage, said before the terminal is touched. The address space is
// bounded so that a pattern let through fails at once instead of taking
// the machine's memory (not under the address sanitizer, which reserves
// far more than it uses).
TEST_F(CommandOnTerminal, AHostilePatternIsBadUsageBeforeAnythingIsDrawn) {
  std::string deep(20000, '(');
  deep += "a" + std::string(20000, ')');
  std::string alternation = "a";
  for (int i = 1; i < 30000; ++i) alternation += "|a";
  const std::string too_large =
      "too large once its repetitions are written out (more than 1000 elements)";
  const struct {
    std::string pattern;
    std::string quoted;
    std::string message;
  } cases[] = {
      {deep, std::string(60, '(') + "...", "longer than 1000 bytes"},
      {alternation, alternation.substr(0, 60) + "...", "longer than 1000 bytes"},
      {"((a{0,255}){0,255}){0,255}", "((a{0,255}){0,255}){0,255}", too_large},
      {"(.*){0,1000}", "(.*){0,1000}", too_large},
      {"(a)\\1", "(a)\\1", "back-references (\\1 to \\9) are not taken"},
  };
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 2000000; ";
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    PtyTerminal term;
    term.Spawn({"/bin/sh", "-c",
                limit + R"("$FI" --format 999 --pattern "$P" 2> "$D/err"; echo $? > "$D/status")"},
               {"FI=" + std::string(kCommand), "D=" + dir_, "P=" + c.pattern});
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("status"), "2\n");
    EXPECT_EQ(File("err"), "formatted-input: --pattern '" + c.quoted + "': " + c.message +
                               "\nRun 'formatted-input --help' for the options.\n");
    EXPECT_EQ(term.BytesReceived(), 0U);
  }
}

// --timeout: no key for that long ends the run as a cancel does (the help
// and status rows cleared, nothing printed, the terminal handed back) with
// status 124; every key starts the count again. The waits between keys are
// shorter than the timeout and add up to more than it. The program's own
// moments are not seen, only bounded: it took a key after the test sent it
// and before the test saw it shown. So each wait is checked to have been
// shorter than the timeout from the key sent before to the key seen, and
// the keys to have been sent, in all, later than the timeout after the
// field was seen (its count starts before that).
TEST_F(CommandOnTerminal, ATimeoutEndsTheRunOnlyAfterThatLongWithoutAKey) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kTimeout = std::chrono::seconds(1);
  for (const int keys : {0, 3}) {
    SCOPED_TRACE(std::to_string(keys) + " keys");
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    // Without a key the count starts before the first frame is seen, so
    // the time is taken from before the program starts.
    Clock::time_point last_key = Clock::now();
    RunScript(
        R"("$FI" --overtype --format 9999 --value 12 --timeout 1 > "$D/out"; echo $? > "$D/status")",
        term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    const Clock::time_point shown = Clock::now();
    // The digits typed over the value, one by one: 32, 34, 345.
    const std::string kShown[] = {"32", "34", "345"};
    for (int i = 0; i < keys; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const Clock::time_point sent = Clock::now();
      term.Send(std::to_string(i + 3));
      // Taken, so the run had not ended: the count started again then.
      ASSERT_TRUE(term.WaitFor([&] { return Row(term, 1) == kShown[i]; }))
          << "ended before its time, before key " << i << "\n"
          << term.ScreenText();
      ASSERT_LT(Clock::now() - last_key, kTimeout)
          << "the machine was too slow to keep the wait before key " << i
          << " shorter than the timeout: nothing was tested";
      last_key = sent;
    }
    if (keys > 0) {
      ASSERT_GT(last_key - shown, kTimeout) << "the waits did not add up to more than the timeout";
    }
    EXPECT_EQ(term.WaitExit(10000), 0);
    const auto idle = Clock::now() - last_key;
    EXPECT_GE(idle, kTimeout);
    EXPECT_LT(idle, std::chrono::seconds(8));  // it did end by itself, long before the kill
    EXPECT_EQ(File("status"), "124\n");
    EXPECT_EQ(File("out"), "");
    EXPECT_EQ(Row(term, 1), keys == 0 ? "12" : "345");
    EXPECT_EQ(Row(term, 2), "");  // the help cleared, as on cancel
    ExpectHandedBack(term, before, 2);
  }
}

// The time the command is stopped (Ctrl+Z) counts for nothing: after fg the
// count goes on with what was left. 1.5 s of the 3 pass before the stop;
// after fg it ends once the rest has passed, well before a whole timeout
// would (a count started again).
TEST_F(CommandOnTerminal, ATimeoutGoesOnAfterAStopWithWhatWasLeft) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();  // the count starts later
  term_.Spawn({kCommand, "--format", "9999", "--timeout", "3"});
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500) - (Clock::now() - started));
  const Clock::time_point stopped = Clock::now();  // the stop comes later
  term_.Send("\x1a");
  ASSERT_TRUE(term_.WaitStopped());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const Clock::time_point continued = Clock::now();
  term_.Signal(SIGCONT);
  EXPECT_EQ(term_.WaitExit(10000), 124);
  const auto after = Clock::now() - continued;
  EXPECT_GE((stopped - started) + after, std::chrono::milliseconds(2900));  // all of it ran
  EXPECT_LT(after, std::chrono::milliseconds(2500)) << "the count started again";
}

// Under timeout(1), which puts the command in a process group of its own
// that is never the terminal's foreground, the command says so at once
// instead of waiting stopped until it is killed; with timeout --foreground
// it works. A job of its own put in the background by a shell with job
// control waits for the foreground, and works once brought there with fg.
TEST_F(CommandOnTerminal, UnderTimeoutOrInTheBackground) {
  const struct {
    const char* what;
    const char* script;
    const char* keys;  // none: it ends by itself
    const char* status;
    const char* out;
    const char* err;
  } cases[] = {
      {"timeout(1)", R"(timeout 20 "$FI" --overtype --format 999)", nullptr, "2\n", "",
       "formatted-input: not in the terminal's foreground (run under timeout(1)? use --timeout "
       "or timeout --foreground)\n"},
      {"timeout --foreground", R"(timeout --foreground 20 "$FI" --overtype --format 999)", "123\r",
       "0\n", "123\n", ""},
      {"a background job brought to the foreground",
       R"(set -m; "$FI" --overtype --format 999 > "$D/out" 2> "$D/err" & sleep 0.5; fg > /dev/null)",
       "123\r", "0\n", "123\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    const std::string script =
        std::string(c.script) +
        (std::string(c.what).rfind("a background", 0) == 0 ? "" : R"( > "$D/out" 2> "$D/err")") +
        R"(; echo $? > "$D/status")";
    term.Spawn({"/bin/bash", "-c", script}, {"FI=" + std::string(kCommand), "D=" + dir_});
    if (c.keys != nullptr) {
      // The shell's note of the stopped job may come first: on whichever row.
      ASSERT_TRUE(term.WaitFor([&] {
        for (int row = 1; row <= term.rows(); ++row) {
          if (Row(term, row) == kPromptHelp) return term.CursorVisible();
        }
        return false;
      })) << term.ScreenText();
      term.Send(c.keys);
    }
    EXPECT_EQ(term.WaitExit(15000), 0);
    EXPECT_EQ(File("status"), c.status);
    EXPECT_EQ(File("out"), c.out);
    EXPECT_EQ(File("err"), c.err);
  }
}

}  // namespace
// A field opens in insert mode, as the fields of most programs do, and End
// goes after the text: a name mended in the middle, a domain typed on.
TEST_F(CommandOnTerminal, InsertModeAndEndAfterTheText) {
  const struct {
    const char* what;
    const char* options;
    const char* keys;
    const char* value;
  } cases[] = {
      {"a middle initial put in", "--format '&&&&&&&&&&&&&&&&&&&&' --value 'Zoë Smith'",
       "\x1b[H\x1b[C\x1b[C\x1b[C A.", "Zoë A. Smith"},
      {"a domain typed on after End", "--text 40 --value jose@example", "\x1b[F.org",
       "jose@example.org"},
      {"a phone typed full", "--format '(999) 999-9999'", "5551234567", "5551234567"},
      // Backspace takes the character before the cursor, and insert mode
      // closes the text up behind it.
      {"Backspace after End takes what was typed last", "--format 99999999 --value 1234",
       "\x1b[F5\x7f", "1234"},
      {"Backspace in the middle closes up", "--format 99999999 --value 1234", "\x1b[H\x1b[C\x7f",
       "234"},
      {"--overtype: Backspace blanks under the cursor", "--overtype --format 99999999 --value 1234",
       "\x1b[F\x7f", "1234"},
      {"--overtype as FormattedInput",
       "--overtype --format '&&&&&&&&&&&&&&&&&&&&' --value 'Zoë Smith'",
       "\x1b[H\x1b[C\x1b[C\x1b[C A.", "Zoë A.ith"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(std::string(R"("$FI" )") + c.options + R"( > "$D/out")", term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    term.Send(c.keys);
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), std::string(c.value) + "\n");
  }
}

// A number field shows the number grouped as it is typed and prints the
// plain number; a choice field picks what its first letter starts.
TEST_F(CommandOnTerminal, NumberAndChoiceFields) {
  const struct {
    const char* what;
    const char* options;
    const char* keys;
    const char* shown;  // the field's row before Enter
    const char* printed;
  } cases[] = {
      {"the number example", "--number '-9,999,999.99' --prompt 'Amount: '", "-1234567.5",
       "Amount: -1,234,567.50", "-1234567.50\n"},
      {"a number out of its range stays", "--number 9,999 --range 1..100 --prompt 'N: '", "5",
       "N: 5", "5\n"},
      {"a choice by its letter", "--choices 'red|green|blue' --prompt 'Colour: '", "g",
       "Colour: green red | green | blue", "green\n"},
      {"a form's choice field in JSON",
       "--output json --field name Name: '@@@@' --choice colour Colour: 'red|green|blue' blue",
       "Ann\tr", "Colour: red   red | green | blue",
       R"({"name":"Ann","colour":"red"})"
       "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(std::string(R"("$FI" )") + c.options + R"( > "$D/out")", term);
    ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText().find("Ctrl+X") != std::string::npos; }))
        << term.ScreenText();
    term.Send(c.keys);
    ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText().find(c.shown) != std::string::npos; }))
        << term.ScreenText();
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), c.printed);
  }
}

// --date refuses at the key, with the bell, a digit after which what is
// typed can make no date, in either order and for both lengths of year.
TEST_F(CommandOnTerminal, ADateRefusesAsTypedWhatCanMakeNoDate) {
  const struct {
    const char* what;
    const char* options;
    const char* keys;  // a '!' before a digit that is refused
    const char* row;   // the field's row after the keys
    const char* printed;
  } cases[] = {
      {"DMY: day 32, month 13", "--format '99/99/9999' --date DMY", "3!211!322024", "31/12/2024",
       "31122024\n"},
      {"DMY: 31 April", "--format '99/99/9999' --date DMY", "310!452024", "31/05/2024",
       "31052024\n"},
      {"DMY: 29 February of a common year", "--format '99/99/9999' --date DMY", "2902202!34",
       "29/02/2024", "29022024\n"},
      {"YMD: 29 February of a common year", "--format '9999/99/99' --date YMD", "2023022!98",
       "2023/02/28", "20230228\n"},
      {"YMD, two-digit year: month 13", "--format '99/99/99' --date YMD", "231!3231", "23/12/31",
       "231231\n"},
      {"YMD, two-digit year: 29 February 23", "--format '99/99/99' --date YMD", "23022!98",
       "23/02/28", "230228\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    RunScript(std::string(R"("$FI" )") + c.options + R"( > "$D/out")", term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    int bells = 0;
    const std::string keys = c.keys;
    for (size_t i = 0; i < keys.size(); ++i) {
      const bool refused = keys[i] == '!';
      if (refused) ++i;
      term.Send(std::string(1, keys[i]));
      if (!refused) continue;
      // Each bell before the next key: the terminal rings once a frame.
      ++bells;
      ASSERT_TRUE(term.WaitFor([&] { return term.Bells() == bells; }))
          << keys.substr(0, i + 1) << ": " << term.Bells() << " bells\n"
          << term.ScreenText();
    }
    ASSERT_TRUE(term.WaitFor([&] { return Row(term, 1) == c.row; })) << term.ScreenText();
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0) << term.ScreenText();
    EXPECT_EQ(File("out"), c.printed);
    EXPECT_EQ(term.Bells(), bells);
  }
}

// --timeout-submits: when the time passes the fields are submitted, if
// they pass every rule; a field that breaks one times the run out.
TEST_F(CommandOnTerminal, ATimeoutThatSubmits) {
  const struct {
    const char* options;
    const char* status;
    const char* printed;
  } cases[] = {
      {"--format 999 --value 12", "0\n", "12\n"},
      {"--format 999 --required", "124\n", ""},
      {"--field a A: 99 5 --field b B: '&&&' xy --output json", "0\n",
       R"({"a":"5","b":"xy"})"
       "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    PtyTerminal term;
    RunScript(std::string(R"("$FI" --timeout 0.3 --timeout-submits )") + c.options +
                  R"( > "$D/out"; echo $? > "$D/status")",
              term);
    EXPECT_EQ(term.WaitExit(), 0) << term.ScreenText();
    EXPECT_EQ(File("status"), c.status);
    EXPECT_EQ(File("out"), c.printed);
  }
}

// Golden screens of clusters on libvterm: Devanagari in the prompt and in
// the field, typed key by key and pasted, each cluster in its cell with
// its marks; what comes back is what was typed, byte for byte.
TEST_F(CommandOnTerminal, DevanagariInThePromptAndTheFieldComesBackByteForByte) {
  const std::string kHindi = "नमस्ते";
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    PtyTerminal term;
    RunScript(R"("$FI" --prompt 'नाम: ' --format '&&&&&&&&&&' > "$D/out")", term);
    ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
    // "नाम: " is five columns: ना (the vowel sign takes a column of its
    // own) two, म one, the colon and the space; the field from column 6.
    EXPECT_EQ(term.CursorCol(), 6);
    term.Send(pasted ? "\x1b[200~" + kHindi + "\x1b[201~" : kHindi);
    ASSERT_TRUE(term.WaitFor([&] { return Row(term, 1) == "नाम: " + kHindi; }))
        << term.ScreenText();
    // libvterm keeps the spacing vowel sign in a cell of its own, the
    // column that the cluster's second one is.
    EXPECT_EQ(term.Cell(1, 1).chars, U"न");
    EXPECT_EQ(term.Cell(1, 2).chars, U"ा");
    EXPECT_EQ(term.Cell(1, 3).chars, U"म");
    // The field's clusters: न, म, स with its virama, त with its vowel sign.
    EXPECT_EQ(term.Cell(1, 6).chars, U"न");
    EXPECT_EQ(term.Cell(1, 7).chars, U"म");
    EXPECT_EQ(term.Cell(1, 8).chars, U"स्");
    EXPECT_EQ(term.Cell(1, 9).chars, U"ते");
    EXPECT_EQ(term.CursorCol(), 10);  // field(6) + four clusters
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(), 0);
    EXPECT_EQ(File("out"), kHindi + "\n");
  }
}

// A decomposed accent typed is the composed letter in the field and in
// what comes back.
TEST_F(CommandOnTerminal, ADecomposedAccentComesBackComposed) {
  RunScript(R"("$FI" --format '&&&&&&' > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("Jose\xCC\x81");  // e, then U+0301
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1) == "José"; })) << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "Jos\xC3\xA9\n");
}

// CJK up to the right edge: a field that ends in column 80 takes 山田太郎名,
// two columns each, the last in columns 79 and 80; a letter field takes the
// same ideographs.
TEST_F(CommandOnTerminal, WideCharactersFillAFieldUpToTheRightEdge) {
  const std::string prompt(70, 'x');
  RunScript("\"$FI\" --prompt '" + prompt + R"(' --format '&&&&&&&&&&' > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  term_.Send("山田太郎名");
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 1) == prompt + "山田太郎名"; }))
      << term_.ScreenText();
  for (int column = 71; column <= 79; column += 2) {
    EXPECT_EQ(term_.Cell(1, column).width, 2) << column;
    EXPECT_TRUE(term_.Cell(1, column + 1).continuation) << column;
  }
  EXPECT_EQ(term_.Cell(1, 79).chars, U"名");
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "山田太郎名\n");

  PtyTerminal letters;
  RunScript(R"("$FI" --format '@@@@@@@@' > "$D/out")", letters);
  ASSERT_TRUE(WaitForInterface(letters, 2)) << letters.ScreenText();
  letters.Send("山田太郎");
  ASSERT_TRUE(letters.WaitFor([&] { return Row(letters, 1) == "山田太郎"; }))
      << letters.ScreenText();
  EXPECT_EQ(letters.CursorCol(), 7);  // on 郎 (columns 7 and 8): the field is full
  letters.Send("\r");
  EXPECT_EQ(letters.WaitExit(), 0);
  EXPECT_EQ(File("out"), "山田太郎\n");
}

// Where terminals disagree on a cluster's width, what libvterm draws of
// each: a flag (two regional indicators), a VS16 after a narrow base and a
// ZWJ sequence, each followed by "x". The field counts the flag two
// columns, the VS16 one, the ZWJ sequence two; libvterm agrees on the
// first two (the flag as two one-column indicators) and draws the joined
// emoji each in two columns of its own, which the renderer's move after
// the cluster puts right again: the "x" after it stands where the field
// has it.
TEST_F(CommandOnTerminal, ClustersTerminalsDisagreeOnAsLibvtermDrawsThem) {
  RunScript(R"("$FI" --format '&&&&&&&&&&' > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  const std::string kFlag = "\U0001F1EB\U0001F1F7";
  const std::string kCheck = "\u2714\uFE0F";
  const std::string kFamily = "\U0001F468\u200D\U0001F469";
  term_.Send("\x1b[200~" + kFlag + "x" + kCheck + "x" + kFamily + "x\x1b[201~");
  ASSERT_TRUE(term_.WaitFor([&] { return term_.Cell(1, 8).chars == U"x"; })) << term_.ScreenText();
  // The flag: libvterm draws each indicator in a column of its own, two
  // columns as the field counts them.
  EXPECT_EQ(term_.Cell(1, 1).chars, U"\U0001F1EB");
  EXPECT_EQ(term_.Cell(1, 2).chars, U"\U0001F1F7");
  EXPECT_EQ(term_.Cell(1, 3).chars, U"x");
  // The VS16 stays with its narrow base: one column.
  EXPECT_EQ(term_.Cell(1, 4).chars, U"\u2714\uFE0F");
  EXPECT_EQ(term_.Cell(1, 5).chars, U"x");
  // The family: libvterm keeps the first emoji and the joiner in columns 6
  // and 7 and draws the second emoji after them, where the renderer's move
  // to column 8 then writes the "x" over it.
  EXPECT_EQ(term_.Cell(1, 6).chars, U"\U0001F468\u200D");
  EXPECT_EQ(term_.Cell(1, 6).width, 2);
  EXPECT_EQ(term_.Cell(1, 8).chars, U"x");
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), kFlag + "x" + kCheck + "x" + kFamily + "x\n");
}

// नमस्ते typed and pasted comes back byte for byte in every output.
TEST_F(CommandOnTerminal, DevanagariComesBackInEveryOutput) {
  const std::string kHindi = "नमस्ते";
  const struct {
    const char* output;
    std::string printed;
  } cases[] = {
      {"lines", kHindi + "\n"},
      {"shell", "value='" + kHindi + "'\n"},
      {"json", "{\"value\":\"" + kHindi + "\"}\n"},
  };
  for (const auto& c : cases) {
    for (const bool pasted : {false, true}) {
      SCOPED_TRACE(std::string(c.output) + (pasted ? " pasted" : " typed"));
      PtyTerminal term;
      RunScript(
          "\"$FI\" --output " + std::string(c.output) + R"( --format '&&&&&&&&&&' > "$D/out")",
          term);
      ASSERT_TRUE(WaitForInterface(term, 2)) << term.ScreenText();
      term.Send(pasted ? "\x1b[200~" + kHindi + "\x1b[201~" : kHindi);
      ASSERT_TRUE(term.WaitFor([&] { return Row(term, 1) == kHindi; })) << term.ScreenText();
      term.Send("\r");
      EXPECT_EQ(term.WaitExit(), 0);
      EXPECT_EQ(File("out"), c.printed);
    }
  }
}

// A field longer than the terminal scrolls: 200 free positions after
// "Note: " on 80 columns take 150 characters, the window keeping the
// cursor in view with '‹' where text is hidden on the left and '›' on the
// right; Home brings the start into view; what comes back is all of it.
TEST_F(CommandOnTerminal, AFieldLongerThanTheTerminalScrolls) {
  std::string typed;
  for (int i = 0; i < 150; ++i) typed += static_cast<char>('a' + i % 26);
  RunScript(R"("$FI" --prompt 'Note: ' --format ")" + std::string(200, '&') + R"(" > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  EXPECT_EQ(term_.Cell(1, 80).chars, U"\u203A");  // more of the field to the right
  term_.Send(typed);
  // The window of columns 7 to 80 (74 positions) ends one after the
  // cursor: position 151 in column 79, '‹' in column 7, '›' in column 80.
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorCol() == 79; })) << term_.ScreenText();
  EXPECT_EQ(term_.Cell(1, 7).chars, U"\u2039");
  EXPECT_EQ(term_.Cell(1, 80).chars, U"\u203A");
  EXPECT_EQ(Row(term_, 1).substr(0, 6), "Note: ");
  // Position 150 (the last typed, 't') just left of the cursor.
  EXPECT_EQ(term_.Cell(1, 78).chars,
            std::u32string(1, static_cast<char32_t>(static_cast<unsigned char>(typed.back()))));
  term_.Send("\x1b[H");  // Home
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorCol() == 7; })) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 1), "Note: " + typed.substr(0, 73) + "\u203A");
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), typed + "\n");
}

// --width 20 on a field of 40 free positions: it shows a window of 20
// columns even on an 80-column terminal, and 30 characters typed come back
// whole.
TEST_F(CommandOnTerminal, WidthShowsAWindowOfThatManyColumns) {
  std::string typed;
  for (int i = 0; i < 30; ++i) typed += static_cast<char>('a' + i % 26);
  RunScript(R"("$FI" --prompt 'Note: ' --text 40 --width 20 > "$D/out")");
  ASSERT_TRUE(WaitForInterface(term_, 2)) << term_.ScreenText();
  EXPECT_EQ(term_.Cell(1, 26).chars, U"\u203A");  // the window's last column
  term_.Send(typed);
  // Columns 7 to 26: the cursor on position 31 in column 25, '‹' in 7.
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorCol() == 25; })) << term_.ScreenText();
  EXPECT_EQ(term_.Cell(1, 7).chars, U"\u2039");
  EXPECT_EQ(term_.Cell(1, 26).chars, U"\u203A");
  EXPECT_EQ(term_.Cell(1, 24).chars,
            std::u32string(1, static_cast<char32_t>(static_cast<unsigned char>(typed.back()))));
  // Nothing of the field beyond its 20 columns.
  const std::string row = Row(term_, 1);
  EXPECT_EQ(row.substr(0, 6), "Note: ");
  EXPECT_EQ(row.substr(row.size() - 3), "\u203A") << row;
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), typed + "\n");
}

}  // namespace fmtinput
