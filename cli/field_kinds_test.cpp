// The command line's field kinds and the timeout that submits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "fmtinput/console/memory_console.h"
#include "run.h"

namespace fmtinput::cli {
namespace {

// Feeds argument lists to ParseCommandLine and checks either the Request that comes back or the
// first line of the refusal. Parse puts a program name in front as args[0], Mistake cuts a refusal
// down to its message, and Formats lists the fields' formats, so a case states just its own
// options. The last test goes further: it lays out the parsed request and runs it on a
// MemoryConsole with queued keys, then compares the status line.
ParseResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "formatted-input");
  return ParseCommandLine(args);
}

// The first line of the refusal, without the program's name when it starts with that. If the parse
// succeeds, the status check fails but the caller's comparison still runs.
std::string Mistake(std::vector<std::string> args) {
  const ParseResult result = Parse(std::move(args));
  EXPECT_EQ(result.status, exit_status::kUsage);
  const std::string first = result.err.substr(0, result.err.find('\n'));
  const std::string program = "formatted-input: ";
  return first.rfind(program, 0) == 0 ? first.substr(program.size()) : first;
}

// Empty when there is no request, so a refused parse fails the comparison instead of dereferencing
// an empty optional.
std::vector<std::string> Formats(const ParseResult& result) {
  std::vector<std::string> formats;
  if (result.request) {
    for (const FieldRequest& field : result.request->fields) formats.push_back(field.format);
  }
  return formats;
}

TEST(TextOption, GivesAFreeTextFieldOfNPositions) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> formats;
  } cases[] = {
      {"one field", {"--text", "5"}, {"&&&&&"}},
      {"a form, after a --field whose FORMAT is ''",
       {"--field", "a", "A", "", "--text", "3", "--field", "b", "B", "99"},
       {"&&&", "99"}},
      {"a form, for every field whose FORMAT is ''",
       {"--text", "2", "--field", "a", "A", "", "--field", "b", "B", "99"},
       {"&&", "99"}},
  };
  // The error is compared before the formats, so a refused case shows its message as well as the
  // missing formats.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ParseResult result = Parse(c.args);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Formats(result), c.formats);
  }
  EXPECT_EQ(Mistake({"--text", "0"}), "--text '0': give the positions, 1 to 32767");
  EXPECT_EQ(Mistake({"--text", "x"}), "--text 'x': give the positions, 1 to 32767");
  EXPECT_EQ(Mistake({"--text", "3", "--format", "99"}), "--format and --text exclude each other");
  // Here --text follows a field that has its own FORMAT, which is refused. In the table above,
  // --text before the first --field passes over b's "99".
  EXPECT_EQ(Mistake({"--field", "a", "A", "99", "--text", "3"}),
            "--field a: --text gives the format; give FORMAT as ''");
}

// --width is scoped as the rules are: a field's own over every field's.
TEST(WidthOption, TheMostColumnsAFieldShows) {
  // The 10 stands before any --field and so is the default. The 20 follows a and is a's own, while
  // b falls back to 10.
  const ParseResult result = Parse({"--width", "10", "--field", "a", "A", "", "--text", "40",
                                    "--width", "20", "--field", "b", "B", "99"});
  ASSERT_TRUE(result.request) << result.err;
  EXPECT_EQ(result.request->fields[0].width, 20);
  EXPECT_EQ(result.request->fields[1].width, 10);
  // 0 means that no width was given; a given width starts at 3.
  EXPECT_EQ(Parse({"--format", "99"}).request->fields[0].width, 0);
  EXPECT_EQ(Mistake({"--format", "99", "--width", "2"}),
            "--width '2': give the columns, 3 to 32767");
  EXPECT_EQ(Mistake({"--format", "99", "--width", "x"}),
            "--width 'x': give the columns, 3 to 32767");
}

TEST(TimeoutSubmits, NeedsATimeout) {
  const ParseResult result = Parse({"--format", "99", "--timeout", "2", "--timeout-submits"});
  // ASSERT rather than EXPECT, since the next line dereferences the request.
  ASSERT_TRUE(result.request);
  EXPECT_TRUE(result.request->timeout_submits);
  EXPECT_FALSE(Parse({"--format", "99", "--timeout", "2"}).request->timeout_submits);
  EXPECT_EQ(Mistake({"--format", "99", "--timeout-submits"}),
            "--timeout-submits requires --timeout");
}

TEST(KindOptions, NumberAndChoiceFields) {
  ParseResult result = Parse({"--number", "-9,999.99", "--value", "-12.5"});
  ASSERT_TRUE(result.request) << result.err;
  EXPECT_EQ(result.request->fields[0].number, "-9,999.99");
  EXPECT_EQ(result.request->fields[0].format, std::string(10, '&'));  // "-9,999.00" and one
  result = Parse({"--choices", "red|green|blue", "--value", "green"});
  ASSERT_TRUE(result.request) << result.err;
  EXPECT_EQ(result.request->fields[0].choices, (std::vector<std::string>{"red", "green", "blue"}));
  // One position for each character of the longest choice: "green" has five, "blue" four and "red"
  // three.
  EXPECT_EQ(result.request->fields[0].format, "&&&&&");
  // --number belongs to n, whose FORMAT is ''. --choice opens a field of its own, and its last
  // argument, "b", is the default value.
  result = Parse({"--field", "n", "N:", "", "--number", "999", "--choice", "c", "C:", "a|b", "b"});
  ASSERT_TRUE(result.request) << result.err;
  EXPECT_EQ(result.request->fields[0].number, "999");
  EXPECT_EQ(result.request->fields[1].choices, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(result.request->fields[1].value, "b");

  EXPECT_EQ(Mistake({"--number", "9.9.9"}), "--number '9.9.9': after the point only 9s");
  EXPECT_EQ(Mistake({"--number", "99", "--format", "99"}),
            "--format and --number exclude each other");
  // Five digits, where '9,999' has room for four.
  EXPECT_EQ(Mistake({"--number", "9,999", "--value", "12345"}),
            "--value '12345': not a number the field '9,999' holds");
  EXPECT_EQ(Mistake({"--choices", "red|green", "--value", "purple"}),
            "--value 'purple': not one of the choices");
  // The same mistake as with --value, but named by the field and its VALUE argument, because
  // --choice takes the default by position.
  EXPECT_EQ(Mistake({"--choice", "c", "C:", "red|green", "purple"}),
            "--choice c VALUE 'purple': not one of the choices");
  EXPECT_EQ(Mistake({"--choices", "a||b"}), "--choices 'a||b': a choice is empty");
  EXPECT_EQ(Mistake({"--choice", "c", "C:", "a|a"}),
            "--choice c CHOICES 'a|a': the choice 'a' is given twice");
  EXPECT_EQ(Mistake({"--number", "999", "--complete"}),
            "--complete is for a format's fields, not --number or --choices");
  // Before the first field --complete applies to every field. It suits a's format, so the refusal
  // names c.
  EXPECT_EQ(Mistake({"--complete", "--field", "a", "A", "99", "--choice", "c", "C:", "x|y"}),
            "--choice c: --complete is for a format's fields, not --number or --choices");
  EXPECT_EQ(Mistake({"--field", "a", "A", "", "--text", "3", "--number", "9"}),
            "--field a: --text, --number and --choices exclude each other");
}

// --message is scoped as the rules are and replaces their messages.
TEST(MessageOption, ARulesOwnMessageOnTheStatusLine) {
  const ParseResult result =
      Parse({"--message", "letters only", "--field", "a", "Code:", "&&&&", "--pattern", "[a-z]+",
             "--field", "b", "Qty:", "9999", "--range", "1..9", "--message", "one digit"});
  ASSERT_TRUE(result.request) << result.err;
  // A reference into result, which has to outlive the run below.
  const Request& request = *result.request;
  EXPECT_EQ(request.fields[0].rules.message, "letters only");
  EXPECT_EQ(request.fields[1].rules.message, "one digit");
  MemoryConsole console;
  // "ab" fits [a-z]+ but the "1" does not, so Enter is refused and the rule's message appears.
  for (const char32_t c : std::u32string(U"ab1")) console.PushKey(Key::Char(c));
  console.PushKey(Key::Named(KeyCode::kEnter));
  std::string status;
  // Every call overwrites status, so what stays is the row as the last call saw it. On a blank row
  // find_last_not_of gives npos, npos + 1 wraps to 0, and erase leaves an empty string.
  console.OnKeyRead([&](const MemoryConsole& c) {
    std::string row = c.screen().RowText(25);
    status = row.erase(row.find_last_not_of(' ') + 1);
  });
  // Queued after Enter, so that one more key is read once the refusal is on the screen.
  console.PushKey(Key::Ctrl('x'));
  RunRequest(console, request, LayOut(request, Display::kFullScreen));
  // The field's label comes before the message, which stands in for the pattern rule's own
  // wording.
  EXPECT_EQ(status, "Code: letters only");
  EXPECT_EQ(Mistake({"--format", "99", "--range", "1..9", "--message", ""}),
            "--message: the message is empty");
}

}  // namespace
}  // namespace fmtinput::cli
