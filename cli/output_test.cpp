/*
 * Checks the text that ends up on standard output or in a message: quoting and escaping first, one
 * function at a time, then whole results built by FormatOutcome. Most tests are tables of an input
 * and its exact expected bytes, looped over with a trace that names the failing row. The last test
 * goes further: it formats shell output, has a real /bin/sh eval it through a forked child, and
 * compares what the shell then holds with the values that went in.
 */
#include "output.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace fmtinput::cli {
namespace {

// Each quote inside closes the word, adds an escaped quote and reopens it, so two quotes alone
// give ' then '\'' twice then ', the ten characters of the fourth row.
TEST(Output, ShellQuoteAndNames) {
  const struct {
    std::string_view text;
    std::string_view quoted;
  } quotes[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"it's", R"('it'\''s')"},
      {"''", R"(''\'''\''')"},
      {"$HOME `id` \\ \"", "'$HOME `id` \\ \"'"},
  };
  for (const auto& c : quotes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShellQuote(c.text), c.quoted);
  }
  // The empty name is refused before its first character is looked at, and "é" because its UTF-8
  // bytes are not ASCII letters.
  const struct {
    std::string_view name;
    bool valid;
  } names[] = {
      {"a", true},   {"_", true},    {"phone_2", true}, {"Z9", true}, {"", false},
      {"9a", false}, {"a-b", false}, {"a b", false},    {"é", false}, {"a=", false},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsShellName(c.name), c.valid);
  }
}

// Names eval cannot set (readonly), cannot read back (the shell sets them
// again) or must not set (they change how the shell runs), in POSIX sh, bash
// and zsh; beside them names that only look alike.
TEST(Output, ShellSpecialNames) {
  for (std::string_view name : {"UID",      "EUID",   "PPID",       "BASH_VERSINFO",   "SHELLOPTS",
                                "BASHOPTS", "_",      "SECONDS",    "RANDOM",          "LINENO",
                                "PATH",     "IFS",    "HOME",       "BASH_ARGV0",      "COMP_WORDS",
                                "LC_ALL",   "OPTIND", "PS4",        "POSIXLY_CORRECT", "status",
                                "path",     "argv",   "ZSH_VERSION"}) {
    EXPECT_TRUE(IsShellSpecialName(name)) << name;
  }
  // Names match whole and by case, and a family needs its underscore: "LC" and "BASHFUL" start
  // like LC_ and BASH_ but lack it, and "_x" is not the listed "_".
  for (std::string_view name : {"value", "form_PATH", "Path", "uid", "PATH_", "BASHFUL", "LC", "_x",
                                "phone", "Status", "name", "SECONDS2"}) {
    EXPECT_FALSE(IsShellSpecialName(name)) << name;
  }
}

TEST(Output, JsonEscaping) {
  // The row of control bytes gives its length, 3, because a view made from a plain literal would
  // end at the NUL.
  const struct {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
      {std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
      {"\x7f/", "\"\x7f/\""},        // DEL and / need no escape
      {"Zoë £5 ░", "\"Zoë £5 ░\""},  // UTF-8 as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

TEST(Output, VisibleTextEscapesWhatATerminalWouldActOn) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"", ""},
      {"plain -- 'text' \\ (999) Zoë £ ░ 日本", "plain -- 'text' \\ (999) Zoë £ ░ 日本"},
      {"\x1b[?1049h\x1b[?25l\x1b]2;pwned\a", "\\x1b[?1049h\\x1b[?25l\\x1b]2;pwned\\x07"},
      {"a\nb\tc\rd\x7f", "a\\x0ab\\x09c\\x0dd\\x7f"},
      {std::string_view("nul\0end", 7), "nul\\x00end"},
      {"\xC2\x9B[2J", "\\u009b[2J"},            // CSI as a C1 control
      {"\xE2\x80\xAEtxt", "\\u202etxt"},        // right-to-left override
      {"\xF3\xA0\x80\x81x", "\\U000e0001x"},    // a language tag
      {"\xFF", "\\xff"},                        // no UTF-8 at all
      {"a\xC3", "a\\xc3"},                      // cut short at the end
      {"\xC3(", "\\xc3("},                      // broken by a plain byte
      {"\xE2\x82\xE2\x82\xAC", "\\xe2\\x82€"},  // broken by a whole character
      {"\xC0\xAF", "\\xc0\\xaf"},               // an overlong '/'
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},      // a surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

Request ThreeFields(OutputMode output, bool formatted) {
  Request request;
  request.form = true;
  request.output = output;
  request.formatted = formatted;
  for (const char* name : {"name", "phone", "amount"}) {
    FieldRequest field;
    field.name = name;
    request.fields.push_back(field);
  }
  return request;
}

TEST(Output, EachModeInFieldOrder) {
  Outcome outcome;
  outcome.end = Outcome::End::kSubmitted;
  outcome.data = {"Zoë O'Hara", "5551234", "12.50"};
  // Differs from data in every field, by padding or mask characters, so a mode that picked the
  // wrong list would fail.
  outcome.text = {"Zoë O'Hara  ", "(555) 1 234-    ", "   12.50"};
  const struct {
    OutputMode output;
    bool formatted;
    std::string expected;
  } cases[] = {
      {OutputMode::kLines, false, "Zoë O'Hara\n5551234\n12.50\n"},
      {OutputMode::kLines, true, "Zoë O'Hara  \n(555) 1 234-    \n   12.50\n"},
      {OutputMode::kShell, false, "name='Zoë O'\\''Hara'\nphone='5551234'\namount='12.50'\n"},
      {OutputMode::kShell, true,
       "name='Zoë O'\\''Hara  '\nphone='(555) 1 234-    '\namount='   12.50'\n"},
      {OutputMode::kJson, false,
       "{\"name\":\"Zoë O'Hara\",\"phone\":\"5551234\",\"amount\":\"12.50\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatOutcome(ThreeFields(c.output, c.formatted), outcome), c.expected);
  }
  // Keeps the values, so the empty output can come only from how the outcome ended.
  Outcome cancelled = outcome;
  cancelled.end = Outcome::End::kCancelled;
  for (OutputMode output : {OutputMode::kLines, OutputMode::kShell, OutputMode::kJson}) {
    EXPECT_EQ(FormatOutcome(ThreeFields(output, false), cancelled), "");
  }
}

// Runs /bin/sh -c script with the given positional arguments ($1, ...) and
// returns what it wrote to stdout. The arguments reach the shell untouched
// by any quoting.
std::string RunShell(const std::string& script, const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  // After -c and the script, the next argument becomes $0; the second "sh" fills that place so
  // that args start at $1.
  std::vector<const char*> argv = {"sh", "-c", script.c_str(), "sh"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv("/bin/sh", const_cast<char* const*>(argv.data()));
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // test process, and 127 fails the status check below.
    _exit(127);
  }
  // While the parent holds a write end, read never reports the end of the output and the loop
  // below would hang.
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t got;
  // Drained before waitpid: a child with more output than the pipe holds would block in write and
  // never exit.
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script;
  return text;
}

// What a script does with --output shell: eval it. Every value must come
// back byte for byte, and nothing in one may run or expand.
TEST(Output, ShellOutputEvaluatesToTheExactValues) {
  const std::vector<std::string> values = {
      "it's",        "'",           "''",  "$HOME",        "${PATH}",        "$(echo ran)",
      "`echo ran`",  "back\\slash", "\\'", "\"double\"",   "a\nb",           "*",
      "?[a]",        "!$",          "-n",  " lead trail ", "Zoë Ünal £ ░▒▓", "",
      "x; echo ran", "a\\",         "}{",  "~root",        "%s%n",           "\t",
  };
  Request request;
  request.output = OutputMode::kShell;
  Outcome outcome;
  outcome.end = Outcome::End::kSubmitted;
  // printf reuses its format for each argument, ending every value with a NUL, the one byte a
  // shell variable cannot hold; newlines inside values therefore stay unambiguous.
  std::string print = "printf '%s\\0'";
  for (size_t i = 0; i < values.size(); ++i) {
    FieldRequest field;
    field.name = "v" + std::to_string(i);
    request.fields.push_back(field);
    outcome.data.push_back(values[i]);
    print += " \"$" + field.name + "\"";
  }
  const std::string output = FormatOutcome(request, outcome);
  // The output travels as $1, so the only parsing its quoting meets is eval's. A command that ran
  // by mistake would print "ran" into the text and spoil the comparison.
  const std::string text = RunShell("eval \"$1\"; " + print, {output});

  std::vector<std::string> got_values;
  // Each NUL closes one value, so an empty value still yields an entry.
  for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
       start = end + 1) {
    got_values.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(got_values, values) << output;
}

}  // namespace
}  // namespace fmtinput::cli
