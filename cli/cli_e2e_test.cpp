// formatted-input as scripts run it: the real command on an 80x25
// pseudo-terminal read by libvterm, mostly started by /bin/sh with its
// output captured or redirected, the interface on the terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmtinput/version.h>

#include "testing/pty_terminal.h"
#include "testing/terminal_checks.h"

namespace fmtinput {
namespace {

const char* const kCommand = FI_CLI_PATH;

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

  void RunScript(const std::string& script) {
    term_.Spawn({"/bin/sh", "-c", script}, {"FI=" + std::string(kCommand), "D=" + dir_});
  }
  std::string File(const char* name) const { return ReadFile(dir_ + "/" + name); }

  // Waits until the field is open: `text` from column 3 of row 2 and the
  // cursor shown.
  bool WaitForField(const std::string& text) {
    return term_.WaitFor([&] { return Row(term_, 2, 3) == text && term_.CursorVisible(); });
  }

  PtyTerminal term_;
  termios before_{};
  std::string dir_;
};

TEST_F(CommandOnTerminal, CommandSubstitutionCapturesOnlyTheValue) {
  RunScript(R"(v=$("$FI" --format '(999) 999-9999' --value 555 --prompt 'Phone: '); )"
            R"(echo $? > "$D/status"; printf %s "$v" > "$D/out")");
  ASSERT_TRUE(WaitForField("Phone: (555)    -")) << term_.ScreenText();
  EXPECT_EQ(Row(term_, 24), "Enter done  Esc restore  Ctrl+X cancel");
  // "Phone: " from column 3, the field from column 10, the cursor on its
  // first placeholder, column 11.
  EXPECT_EQ(term_.CursorRow(), 2);
  EXPECT_EQ(term_.CursorCol(), 11);
  EXPECT_EQ(term_.Cell(2, 10).bg_index, 7);
  EXPECT_EQ(term_.Cell(2, 3).bg_index, 0);

  term_.Send("5551234567");
  ASSERT_TRUE(term_.WaitFor([&] { return Row(term_, 2, 3) == "Phone: (555) 123-4567"; }))
      << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "5551234567");
  // The screen keeps the field, not the help; nothing else was written to it.
  EXPECT_EQ(Row(term_, 2, 3), "Phone: (555) 123-4567");
  EXPECT_EQ(Row(term_, 24), "");
  EXPECT_EQ(Row(term_, 25), "");
  EXPECT_EQ(Row(term_, 3), "");
  ExpectHandedBack(term_, before_, 3);
}

TEST_F(CommandOnTerminal, AFormEvaluatedFromShellOutput) {
  RunScript(
      R"(out=$("$FI" --output shell --field name 'Name:' '@@@@@@@@@@' )"
      R"(--field phone 'Phone:' '(999) 999-9999' --complete )"
      R"(--field note 'Note:' '&&&&&&&&&&&&&&&&&&&&' "it's \$HOME \`id\` \\"); )"
      R"(echo $? > "$D/status"; eval "$out"; printf '%s|%s|%s' "$name" "$phone" "$note" > "$D/out")");
  // The longest label, "Phone:", is 6 cells: the fields from column
  // 3 + 6 + 1.
  ASSERT_TRUE(term_.WaitFor([&] {
    return Row(term_, 2, 3) == "Name:" && Row(term_, 3, 3) == "Phone: (   )    -" &&
           Row(term_, 4, 3) == "Note:  it's $HOME `id` \\" && term_.CursorVisible();
  })) << term_.ScreenText();
  EXPECT_EQ(term_.CursorCol(), 10);
  term_.Send("Ann\r555\r");
  ASSERT_TRUE(term_.WaitForText(25, "Phone: every position must be filled")) << term_.ScreenText();
  EXPECT_EQ(term_.CursorRow(), 3);
  term_.Send("1234567\r");  // the user stays where they were in the field
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorRow() == 4 && term_.CursorVisible(); }))
      << term_.ScreenText();
  EXPECT_EQ(Row(term_, 24),
            "Enter/Tab next  Up back  PgUp first  PgDn submit  Esc restore  Ctrl+X cancel");
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "0\n");
  EXPECT_EQ(File("out"), "Ann|5551234567|it's $HOME `id` \\");
  ExpectHandedBack(term_, before_, 5);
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
    return Row(term_, 4, 3) == "Born (DD/MM/YYYY):   /  /" && term_.CursorRow() == 2 &&
           term_.CursorVisible();
  })) << term_.ScreenText();
  // Enter on an empty name is refused; 4 is refused at the day's tens.
  term_.Send("\r");
  ASSERT_TRUE(term_.WaitForText(25, "Name: a value is required")) << term_.ScreenText();
  term_.Send("Ann Lee\r5551234567\r");
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CursorRow() == 4; })) << term_.ScreenText();
  term_.Send("401022000\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("out"), "Ann Lee, 5551234567, 01022000\n");
  EXPECT_EQ(Row(term_, 4, 3), "Born (DD/MM/YYYY): 01/02/2000");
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
      {"cancelled", "--format 999 --value 123", "4\x18", "1\n", ""},
      {"bad usage", "--format 999 --bogus", nullptr, "2\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    term.Spawn(
        {"/bin/sh", "-c",
         std::string(R"("$FI" )") + c.args + R"( > "$D/out" 2> "$D/err"; echo $? > "$D/status")"},
        {"FI=" + std::string(kCommand), "D=" + dir_});
    if (c.keys != nullptr) {
      ASSERT_TRUE(term.WaitFor([&] { return term.CursorVisible() && term.CursorRow() == 2; }))
          << term.ScreenText();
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

// Ctrl+C and SIGTERM end the program by the signal (130 and 143 in a shell),
// the terminal handed back as it was found.
TEST_F(CommandOnTerminal, InterruptAndTerminateHandTheTerminalBack) {
  const struct {
    const char* what;
    void (*act)(PtyTerminal&);
    int status;
  } cases[] = {
      {"Ctrl+C", [](PtyTerminal& t) { t.Send("\x03"); }, -SIGINT},
      {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, -SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal term;
    const termios before = term.SlaveTermios();
    term.Spawn({kCommand, "--format", "999", "--value", "123"});
    ASSERT_TRUE(term.WaitFor([&] { return term.CursorVisible() && Row(term, 2, 3) == "123"; }))
        << term.ScreenText();
    c.act(term);
    EXPECT_EQ(term.WaitExit(), c.status);
    EXPECT_EQ(Row(term, 3), "");  // nothing printed
    // The help line was still on row 24: the cursor goes below it.
    ExpectHandedBack(term, before, 25);
  }
}

// Not captured, the result follows the interface on the terminal, below it.
TEST_F(CommandOnTerminal, UncapturedOutputGoesBelowTheHandedBackScreen) {
  term_.Spawn({kCommand, "--format", "99999", "--value", "42", "--prompt", "Code: "});
  ASSERT_TRUE(WaitForField("Code: 42")) << term_.ScreenText();
  term_.Send("\r");
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(Row(term_, 3), "42");
  ExpectHandedBack(term_, before_, 4);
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
      // Found before the terminal is looked for.
      {{"--format", std::string(77, '9'), "--prompt", "> "},
       2,
       "",
       "formatted-input: --format: the prompt and the field would end at column 81; the screen has "
       "80\n"},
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

// TERM=dumb cannot take cursor moves: refused like no terminal, before
// anything is written to it.
TEST_F(CommandOnTerminal, DumbTerminalIsRefused) {
  term_.Spawn({"/bin/sh", "-c", R"("$FI" --format 999 2> "$D/err"; echo $? > "$D/status")"},
              {"FI=" + std::string(kCommand), "D=" + dir_, "TERM=dumb"});
  EXPECT_EQ(term_.WaitExit(), 0);
  EXPECT_EQ(File("status"), "2\n");
  EXPECT_EQ(File("err"), "formatted-input: TERM=dumb: the terminal cannot move the cursor\n");
  EXPECT_EQ(term_.BytesReceived(), 0u);
}

}  // namespace
}  // namespace fmtinput
