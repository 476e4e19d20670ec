#include "checks.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "command_line.h"
#include "fmtinput/console/memory_console.h"
#include "run.h"
#include "test_requests.h"
#include "testing/keys.h"

namespace fmtinput::cli {
namespace {

using namespace std::chrono_literals;
using test::MakeField;

// Repeats whole strings, so a multi-byte character stays intact; zero or fewer times gives an
// empty string.
std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// What a command prints reaches the user's screen, so one line is taken, blanks at its ends are
// cut, and control characters are spelled out (ESC as ^[) or replaced by "?". The limit is 60
// columns, not bytes. A longer line keeps what fits in 57 columns plus "...": of 31 two-column
// characters, 28 take 56 columns, and a 29th would make 58.
TEST(CommandCheck, OutputIsShownSafely) {
  const struct {
    std::string output;
    std::string shown;
  } cases[] = {
      {"taken\nsecond line", "taken"},
      {"  taken \r\n", "taken"},
      {"\x1b[31mred", "^[[31mred"},
      {"bell\a", "bell^G"},
      {"a\tb", "a b"},
      {"del\x7f", "del^?"},
      {"c1 \xC2\x85", "c1 ?"},
      {"bad \xFF byte", "bad ? byte"},
      {"cut \xC3", "cut ?"},
      {"Zo\xC3\xAB", "Zo\xC3\xAB"},
      {"\xE6\x97\xA5", "\xE6\x97\xA5"},  // a wide character, two columns
      {"\xE2\x80\xAE", "?"},             // a format character cannot be shown
      {Repeat("\xE6\x97\xA5", 30), Repeat("\xE6\x97\xA5", 30)},          // 60 columns: whole
      {Repeat("\xE6\x97\xA5", 31), Repeat("\xE6\x97\xA5", 28) + "..."},  // 62: cut to 59
      {std::string(60, 'x'), std::string(60, 'x')},
      {std::string(61, 'x'), std::string(57, 'x') + "..."},
      {"", ""},
      {"\n\nlater", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(ShowableLine(c.output), c.shown);
  }
}

// Status 0 accepts and silences the output. Otherwise the first line of standard output is the
// message, then that of standard error if the former is blank, and last a text naming the status
// or signal. The value reaches the command both in its environment and on standard input, there
// with a newline added: 100000 bytes are counted as 100001.
TEST(CommandCheck, StatusAndOutputMakeTheVerdict) {
  // Forces the value to be written in several parts. A command that exits without reading it
  // closes the pipe early, which must neither block the writer nor kill this process with SIGPIPE.
  const std::string big(100000, 'v');  // more than a pipe holds
  const struct {
    const char* command;
    std::string value;
    std::string verdict;
  } cases[] = {
      {"exit 0", "ann", ""},
      {"echo fine; exit 0", "ann", ""},  // output of an accepted value is not shown
      {"echo taken; exit 1", "ann", "taken"},
      {"echo oops >&2; exit 1", "ann", "oops"},
      {"echo oops >&2; echo taken; exit 1", "ann", "taken"},
      {"echo; echo oops >&2; exit 1", "ann", "oops"},
      {"exit 3", "ann", "refused (the check ended with status 3)"},
      {"kill -9 $$", "ann", "refused (the check was ended by signal 9)"},
      {R"([ "$FORMATTED_INPUT_VALUE" = "a b'c" ] || { echo "got $FORMATTED_INPUT_VALUE"; exit 1; })",
       "a b'c", ""},
      {R"(read -r v; [ "$v" = "$FORMATTED_INPUT_VALUE" ] || { echo "read $v"; exit 1; })", "a b'c",
       ""},
      {R"([ "$FORMATTED_INPUT_NAME" = user ] || { echo "$FORMATTED_INPUT_NAME"; exit 1; })", "x",
       ""},
      {R"(n=$(wc -c); [ "$n" -eq 100001 ] || { echo "$n bytes"; exit 1; })", big, ""},
      {"exit 0", big, ""},  // not read: neither a hang nor a broken pipe
      {"echo no; exit 1", big, "no"},
      // More output than a pipe holds is read while the command runs.
      {"yes taken | head -c 200000; exit 1", "ann", "taken"},
      // A process left behind holding the output does not keep the verdict
      // waiting for the end of its output.
      {"sleep 3 & echo taken; exit 1", "ann", "taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(RunCheckCommand(c.command, c.value, "user"), c.verdict);
  }
}

// The command cannot reach what this process holds: no descriptor but its
// three pipes, no controlling terminal (a session of its own), no signal
// blocked or ignored.
TEST(CommandCheck, RunsApartFromThisProcess) {
  const int leaked = open("/dev/null", O_RDONLY);  // without O_CLOEXEC
  // Descriptors 0 to 2 exist in the command anyway, as its pipes, so a number below 3 would look
  // leaked when it is not.
  ASSERT_GE(leaked, 3);
  // An ignored signal stays ignored across exec, and a blocked one stays blocked. Setting up one
  // of each here means the command sees default signal state only if it was reset for it.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGUSR2, &ignore, &before);
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigset_t mask_before;
  pthread_sigmask(SIG_BLOCK, &usr1, &mask_before);

  const std::string fd = std::to_string(leaked);
  // The commands inspect themselves through /proc, so this test needs Linux. In the "ignored" case
  // the last seven hex digits cover signals 1-28 and must be 0. The digit before them covers
  // 29-32, and an 8 there is signal 32 alone, hence [08]. SIGUSR2, signal 12, would show up as 800
  // at the end and fail the pattern.
  const struct {
    const char* what;
    std::string command;
  } cases[] = {
      {"descriptor", "[ -e /proc/$$/fd/" + fd + " ] && { echo leaked; exit 1; }; exit 0"},
      {"session", R"(read -r pid comm state ppid group session tty rest < /proc/$$/stat
         [ "$session" = "$pid" ] && [ "$tty" = 0 ] || { echo "$session $tty"; exit 1; })"},
      // Read by the shell's builtins alone: a shell that starts a program
      // blocks signals of its own for the while.
      {"mask", R"(while read -r key mask; do [ "$key" != SigBlk: ] || break; done < /proc/$$/status
         [ "$mask" = 0000000000000000 ] || { echo "blocked $mask"; exit 1; })"},
      // Signals 1-31, the low 31 bits of the mask; the C library's own
      // from 32 on are its business.
      {"ignored",
       R"(while read -r key mask; do [ "$key" != SigIgn: ] || break; done < /proc/$$/status
         case $mask in *[08]0000000) ;; *) echo "ignored $mask"; exit 1;; esac)"},
      {"stdin is a pipe", R"([ -p /dev/stdin ] || { echo "not a pipe"; exit 1; })"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A command that finds something wrong prints what it saw, and that comes back as the verdict,
    // so a failure here shows the actual value.
    EXPECT_EQ(RunCheckCommand(c.command, "x", "f"), "");
  }
  // Later tests share this process and would inherit the changed mask and disposition. The checks
  // above are EXPECTs, which do not return early, so this restoring is reached even when one of
  // them fails.
  pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  sigaction(SIGUSR2, &before, nullptr);
  close(leaked);
}

// A process started with its standard input closed: the pipes' descriptors
// come out as 0, and must still end up as the command's standard input.
TEST(CommandCheck, WorksWithoutStandardInput) {
  const int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  // The lowest free descriptor is handed out first, so the next one opened becomes 0.
  close(STDIN_FILENO);
  // The verdict is kept and compared after descriptor 0 is restored, so that a failure does not
  // leave the following tests without standard input.
  const std::string verdict = RunCheckCommand(
      R"(read -r v && [ "$v" = ann ] || { echo "read '$v'"; exit 1; })", "ann", "f");
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(verdict, "");
}

// Reads the first three fields of the Linux stat file: pid, name in parentheses, state. Splitting
// on blanks works as long as the name has none, as with "(sleep)". If the process vanishes between
// open and read, the state stays empty and counts as still running, so callers should ask
// repeatedly.
bool ProcessGone(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  if (!stat) return true;
  std::string number, name, state;
  stat >> number >> name >> state;
  return state == "Z";  // dead, not yet reaped by whoever inherited it
}

TEST(CommandCheck, ACommandPastItsTimeIsKilledWithItsGroup) {
  // A writable array, because mkdtemp replaces the X's in place with the name it created.
  char folder[] = "/tmp/fi-check-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string pid_file = std::string(folder) + "/pid";
  // A process it started in the background is killed with it.
  const std::string command = "sleep 30 & echo $! > " + pid_file + "; sleep 30";
  // The limit has to be long enough for the shell to write the pid file before it is killed, and
  // far shorter than the 30 s sleeps.
  EXPECT_EQ(RunCheckCommand(command, "x", "f", 1000ms), "the check did not finish within 1 s");
  std::ifstream file(pid_file);
  std::string pid;
  file >> pid;
  // With an empty pid the path would become /proc//stat, the system-wide file that exists on every
  // Linux, and the loop below would wait in vain.
  ASSERT_FALSE(pid.empty());
  // SIGKILL is sent to the group before the call returns; the background
  // process is given time to be taken down, which is no measure of speed.
  bool gone = false;
  // Polls up to 1000 times, 10 ms apart, so about ten seconds at worst; the assignment in the
  // condition ends the loop at the first success.
  for (int i = 0; i < 1000 && !(gone = ProcessGone(pid)); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(gone) << pid;
  // Keeps a failed run from leaving the sleeping process behind.
  if (!gone) kill(std::stoi(pid), SIGKILL);
  // The file goes first, as rmdir removes empty folders only.
  unlink(pid_file.c_str());
  rmdir(folder);
}

// The pids a command wrote to `path`, one a line.
std::vector<std::string> PidsIn(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> pids;
  for (std::string pid; file >> pid;) pids.push_back(pid);
  return pids;
}

// When the check ends, what it left in its process group is ended: a
// process it started in the background, one that ignores SIGTERM too (by
// SIGKILL after the grace). The verdict is the command's own.
TEST(CommandCheck, WhatACheckLeavesInItsGroupIsEndedWithIt) {
  char folder[] = "/tmp/fi-check-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string pid_file = std::string(folder) + "/pid";
  const struct {
    std::string command;
    const char* verdict;
  } cases[] = {
      {"sleep 1003 & echo $! > " + pid_file + "; exit 1",
       "refused (the check ended with status 1)"},
      {"(trap '' TERM; exec sleep 1004) & echo $! > " + pid_file + "; echo fine", ""},
      {"sleep 1005 & echo $! > " + pid_file + "; echo taken; exit 1", "taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(RunCheckCommand(c.command, "x", "f"), c.verdict);
    const std::vector<std::string> pids = PidsIn(pid_file);
    ASSERT_EQ(pids.size(), 1U);
    // Ended before the call returned; a process killed is given time to be
    // taken down by its new parent, which is no measure of speed.
    bool gone = false;
    for (int i = 0; i < 1000 && !(gone = ProcessGone(pids[0])); ++i)
      std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(gone) << pids[0];
    if (!gone) kill(std::stoi(pids[0]), SIGKILL);
    unlink(pid_file.c_str());
  }
  rmdir(folder);
}

// Fractions are written without trailing zeros: 200 ms is "0.2 s", and the 1000 ms of the test
// before is "1 s".
TEST(CommandCheck, TheTimeoutIsSaidInSeconds) {
  EXPECT_EQ(RunCheckCommand("sleep 30", "x", "f", 200ms), "the check did not finish within 0.2 s");
}

TEST(FieldChecks, RunInOrderOnAFieldThatHoldsSomething) {
  FieldRequest date = MakeField("born", "Born:", "99/99/9999");
  date.rules.date = "DMY";
  date.rules.pattern = "[0-3].*";
  FieldRequest amount = MakeField("amount", "Amount:", "9999.99");
  amount.rules.range = "1..100";
  amount.rules.command = "echo never; exit 1";
  FieldRequest dotted = MakeField("day", "Day:", "99.99.9999");
  dotted.rules.date = "DMY";
  const struct {
    const FieldRequest& field;
    const char* data;
    const char* error;
  } cases[] = {
      {date, "31022024", "not a date: February 2024 has 29 days"},  // date before pattern
      {date, "41012024", "not a date: January has 31 days"},
      {date, "29022024", ""},
      {amount, "0.5", "must be from 1 to 100"},  // range before the command
      {amount, "50.", "never"},
      {amount, ".", ""},  // the decimal field left empty
      {dotted, ".  .", ""},
      {dotted, "1.  .", "not a complete date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field.name) + " " + c.data);
    const FieldCheck check = MakeFieldCheck(c.field);
    ASSERT_TRUE(check);
    EXPECT_EQ(check(c.data).message(), c.error);
  }
  EXPECT_FALSE(MakeFieldCheck(MakeField("plain", "Plain:", "999")));
}

// A secret field's messages quote nothing of its value: the date's say
// only that it is no date, a check's line that holds the value is not
// shown; what quotes only the options given stays.
TEST(FieldChecks, ASecretFieldsMessagesQuoteNothingOfIt) {
  FieldRequest date = MakeField("pin", "PIN:", "99/99/9999");
  date.rules.date = "DMY";
  date.secret = U'*';
  FieldRequest amount = MakeField("code", "Code:", "9999");
  amount.rules.range = "1..100";
  amount.secret = U'*';
  FieldRequest checked = MakeField("code", "Code:", "&&&&");
  checked.rules.command = R"sh(case $FORMATTED_INPUT_VALUE in
      ab*) echo "not $(cat)";; ba*) echo "$FORMATTED_INPUT_VALUE!" | tr a-z A-Z >&2;;
      *) echo "too short";; esac; exit 1)sh";
  checked.secret = U'*';
  FieldRequest shown = checked;
  shown.secret = std::nullopt;
  const struct {
    const FieldRequest& field;
    const char* data;
    const char* error;
  } cases[] = {
      {date, "31132027", "not a date"},
      {date, "29022027", "not a date"},
      {date, "00012027", "not a date"},
      {date, "310120  ", "not a complete date"},
      {date, "28022027", ""},
      {amount, "500", "must be from 1 to 100"},
      {checked, "abc", kSecretShown},
      {checked, "bac", "BAC!"},  // as the check wrote it, not as the value is
      {checked, "c", "too short"},
      {shown, "abc", "not abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field.name) + " " + c.data);
    const FieldCheck check = MakeFieldCheck(c.field);
    ASSERT_TRUE(check);
    EXPECT_EQ(check(c.data).message(), c.error);
  }
}

// The form runs the checks: the message on the status line, the user kept
// in the field until the value passes.
TEST(FieldChecks, TheFormShowsTheirMessage) {
  Request request;
  // A date that does not exist cannot be typed (the field refuses the key
  // that makes it one): this one is the default.
  request.fields = {MakeField("value", "Born: ", "99/99/9999", "31022024")};
  request.fields[0].rules.date = "DMY";
  request.fields[0].overtype = true;  // the day typed again over the one given
  MemoryConsole console;
  for (const Key& key : test_key::KeysOf({test_key::kEnter, "29", test_key::kEnter}))
    console.PushKey(key);
  std::string status_row;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (c.keys_read() == 2) status_row = c.screen().RowText(25);
  });
  const Outcome outcome = RunRequest(console, request, LayOut(request, Display::kFullScreen));
  EXPECT_EQ(outcome, (Outcome{Outcome::End::kSubmitted, {"29022024"}, {"29/02/2024"}}));
  EXPECT_EQ(status_row.substr(0, status_row.find_last_not_of(' ') + 1),
            "Born: not a date: February 2024 has 29 days");
}

// Their messages are longer than the help line of one field: inline, a
// request with checks is as wide as the screen, one without as its help.
TEST(FieldChecks, AnInterfaceWithChecksIsAsWideAsTheScreen) {
  Request request;
  request.fields = {MakeField("value", "Born: ", "99/99/9999")};
  EXPECT_EQ(LayOut(request, Display::kInline).columns, 48);
  for (auto member :
       {&FieldRules::date, &FieldRules::range, &FieldRules::pattern, &FieldRules::command}) {
    Request checked = request;
    checked.fields[0].rules.*member = "x";
    EXPECT_EQ(LayOut(checked, Display::kInline).columns, 80);
    EXPECT_EQ(LayOut(checked, Display::kInline, 25, 60).columns, 60);
  }
}

// ---------------------------------------------------------------------------
// On the command line
// ---------------------------------------------------------------------------

std::vector<std::string> Args(std::vector<std::string> rest) {
  // Puts the program's name first, where a command line carries it.
  rest.insert(rest.begin(), "formatted-input");
  return rest;
}

TEST(CheckOptions, ScopedAsTheOtherFieldOptions) {
  const ParseResult result = ParseCommandLine(Args({
      "--range",   "0..9",   "--check", "true",  // every field
      "--field",   "a",      "A",       "99",    // both of all
      "--field",   "b",      "B",       "99",
      "--range",   "1..2",  // its own range
      "--field",   "c",      "C",       "99/99/99",
      "--date",    "YMD",                                  // all's, and a date
      "--pattern", "[0-9]+", "--check", "test -n \"$X\"",  // its own command
  }));
  ASSERT_TRUE(result.request) << result.err;
  const auto& fields = result.request->fields;
  ASSERT_EQ(fields.size(), 3U);
  EXPECT_EQ(fields[0].rules.range, "0..9");
  EXPECT_EQ(fields[0].rules.command, "true");
  EXPECT_EQ(fields[0].rules.date, std::nullopt);
  EXPECT_EQ(fields[0].rules.pattern, std::nullopt);
  EXPECT_EQ(fields[1].rules.range, "1..2");
  EXPECT_EQ(fields[1].rules.command, "true");
  EXPECT_EQ(fields[2].rules.range, "0..9");
  EXPECT_EQ(fields[2].rules.date, "YMD");
  EXPECT_EQ(fields[2].rules.pattern, "[0-9]+");
  // The command is stored as written; $X is left for the shell that runs it.
  EXPECT_EQ(fields[2].rules.command, "test -n \"$X\"");

  // Without --field, the options describe a single unnamed field.
  const ParseResult single =
      ParseCommandLine(Args({"--date", "MDY", "--format", "99/99/9999", "--required"}));
  ASSERT_TRUE(single.request) << single.err;
  EXPECT_EQ(single.request->fields[0].rules.date, "MDY");
  EXPECT_TRUE(single.request->fields[0].rules.required);
}

// Rules are tried against the format while parsing, so mistakes surface before a form opens. The
// message names the field that fails even when the option was shared: --date DMY given for all is
// reported under field b, whose format has one group.
TEST(CheckOptions, ChecksThatCannotWorkAreBadUsage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--format", "99/99", "--date", "DMY"},
       "--date DMY: a date needs three groups of digit positions separated by literals; the "
       "format has 2"},
      {{"--field", "born", "Born:", "99/99/999", "--date", "DMY"},
       "--field born: --date DMY: the year needs 2 or 4 positions; the format gives it 3"},
      {{"--date", "DMY", "--field", "a", "A", "99/99/9999", "--field", "b", "B", "9"},
       "--field b: --date DMY: a date needs three groups of digit positions separated by "
       "literals; the format has 1"},
      {{"--format", "99/99/9999", "--date", "DMY", "--date", "MDY"},
       "--date: given twice for the same fields"},
      {{"--format", "999", "--date", "YDM"}, "--date YDM: the order must be DMY, MDY or YMD"},
      {{"--format", "999", "--range", "5..1"}, "--range 5..1: MIN is above MAX"},
      {{"--format", "999", "--range", "5"}, "--range 5: give MIN..MAX, MIN.. or ..MAX"},
      {{"--format", "999", "--pattern", "a("}, "--pattern 'a(': Unmatched ( or \\("},
      {{"--field", "a", "A", "999", "--pattern", "[a"},
       "--field a: --pattern '[a': Unmatched [, [^, [:, [., or [="},
      {{"--format", "999", "--check", ""}, "--check: the command is empty"},
      {{"--format", "999", "--check"}, "--check: 1 required COMMAND missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ParseResult result = ParseCommandLine(Args(c.args));
    EXPECT_FALSE(result.request.has_value());
    EXPECT_EQ(result.status, exit_status::kUsage);
    EXPECT_EQ(result.err, std::string("formatted-input: ") + c.message +
                              "\nRun 'formatted-input --help' for the options.\n");
  }
}

// The help of these options, continuation lines included, fits a terminal
// 80 columns wide.
TEST(CheckOptions, HelpLinesFitEightyColumns) {
  std::istringstream help(HelpText());
  bool ours = false;
  int seen = 0;
  for (std::string line; std::getline(help, line);) {
    // Two blanks and a dash start a new option entry. Lines indented by three or more blanks
    // continue the current one and leave the flag as it is, so they are measured with it.
    if (line.rfind("  -", 0) == 0) {
      ours = false;
      // The blank after each name keeps a longer option with the same beginning from matching.
      for (const char* option : {"  --date ", "  --range ", "  --pattern ", "  --check "})
        ours = ours || line.rfind(option, 0) == 0;
      seen += ours ? 1 : 0;
    } else if (line.rfind("   ", 0) != 0) {
      ours = false;  // the end of the option list
    }
    if (ours) {
      EXPECT_LE(line.size(), 80U) << line;
    }
  }
  // Guards against passing with nothing measured, should an option be renamed or the help's
  // indentation change.
  EXPECT_EQ(seen, 4);
}

}  // namespace
}  // namespace fmtinput::cli
