/*
 * Runs whole command lines through the parser and compares what comes back, either a Request to
 * the last member or an error to the last byte. Most tests are tables: small builders make the
 * argument list and the expected fields, and one loop at the end checks each case. The tests of
 * standard input go on a step, laying lines into a parsed request to see which fields take them.
 * The help text is held to a recorded copy, to a width and to the man page, and the quick parse is
 * held to one that builds all the options. The tests share no state, so each can run alone.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <fmtinput/version.h>

#include "fmtinput/unicode/unicode.h"
#include "test_requests.h"

namespace fmtinput::cli {
namespace {

using test::MakeField;

// Puts the program's name in front, because the parser takes args[0] for it: without this the
// first option of a case would be passed over as the name. The list is taken by value, so the
// insertion never touches the case's own table row.
std::vector<std::string> Args(std::vector<std::string> rest) {
  rest.insert(rest.begin(), "formatted-input");
  return rest;
}

// The field expected of the plain phone command line. The name "value" is the one a single field
// has when --name is not given, and value_given is set by hand because that command line has a
// --value.
FieldRequest Phone() {
  FieldRequest field;
  field.name = "value";
  field.label = "Phone: ";
  field.format = "(999) 999-9999";
  field.value = "5551234567";
  field.value_given = true;
  return field;
}

// Wraps one field as the --format command lines do, leaving `form` and the request-wide options at
// their defaults; the --field cases set form = true themselves. The field is moved out of the
// parameter, so a caller's own copy stays usable.
Request One(FieldRequest field) {
  Request request;
  request.fields.push_back(std::move(field));
  return request;
}

// Each case holds a full expected Request, so a case also fails when an option sets something
// beyond what it names. To add a case, build the request member by member in a block of its own
// and push it with its arguments.
TEST(CommandLine, RequestsFromGoodCommandLines) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Request expected;
  };
  // Filled block by block, not written as one initializer, since many of the expected requests
  // need several statements; the braces let each block reuse the names `field` and `request`.
  std::vector<Case> cases;
  {
    cases.push_back({"the phone prompt",
                     {"--format", "(999) 999-9999", "--value", "5551234567", "--prompt", "Phone: "},
                     One(Phone())});
  }
  {
    // Starts from the plain phone field and changes only what the extra options change, so the
    // label, format and value still come from Phone().
    FieldRequest field = Phone();
    field.name = "tel";
    field.case_mode = CaseMode::kUpper;
    // Designated initializers leave the members they don't name at their defaults, and C++ wants
    // them in the order the struct declares them, whatever the order on the command line.
    field.rules = {.required = true, .complete = true};
    field.options = {
        .digits_only = true, .backspace_everywhere = true, .decimal_point_jumps = true};
    // One() takes a copy, so the field must be complete by here: a change to `field` after this
    // line would not reach the request.
    Request request = One(field);
    request.output = OutputMode::kShell;
    request.formatted = true;
    request.display = Display::kFullScreen;
    cases.push_back({"every option of one field",
                     {"--upper", "--format", "(999) 999-9999", "--value", "5551234567", "--prompt",
                      "Phone: ", "--name", "tel", "--required", "--complete", "--digits-only",
                      "--backspace-everywhere", "--decimal-point-jumps", "--output", "shell",
                      "--formatted", "--full-screen"},
                     request});
  }
  {
    // The expected value keeps its capital Z although --lower is given: parsing records the case
    // mode and leaves the text as typed. "Zoë" is four bytes but three characters, so it fits the
    // four positions with one to spare.
    FieldRequest field = MakeField("value", "", "@@@@", "Zoë");
    field.case_mode = CaseMode::kLower;
    cases.push_back({"UTF-8 value, no prompt, --lower",
                     {"--format", "@@@@", "--value", "Zoë", "--lower"},
                     One(field)});
  }
  {
    // Before the first --field: every field; after one: that field alone.
    Request request;
    // No option sets this by itself: it follows from using --field in place of --format.
    request.form = true;
    request.output = OutputMode::kJson;
    FieldRequest name = MakeField("name", "Name:", "@@@@@@@@@@");
    // --required and --upper stand before the first --field, so they are expected on name, phone
    // and zip alike, though none of the three repeats them.
    name.rules.required = true;
    name.case_mode = CaseMode::kUpper;
    FieldRequest phone = MakeField("phone", "Phone:", "(999) 999-9999", "5551234567");
    // `required` comes from the front of the command line and `complete` from the --complete after
    // phone's own arguments; the two add up, and neither name nor zip may show the second.
    phone.rules = {.required = true, .complete = true};
    phone.case_mode = CaseMode::kLower;  // its own --lower over the --upper of all
    phone.options.digits_only = true;
    // zip's VALUE is an empty word, which must be taken as its default and not passed over. The
    // --output json after it belongs to the request, even though it follows a field.
    FieldRequest empty_value = MakeField("zip", "Zip:", "99999", "");
    empty_value.rules.required = true;
    empty_value.case_mode = CaseMode::kUpper;
    request.fields = {name, phone, empty_value};
    cases.push_back({"a form, options scoped",
                     {"--required", "--upper",        "--field",    "name",
                      "Name:",      "@@@@@@@@@@",     "--field",    "phone",
                      "Phone:",     "(999) 999-9999", "5551234567", "--complete",
                      "--lower",    "--digits-only",  "--field",    "zip",
                      "Zip:",       "99999",          "",           "--output",
                      "json"},
                     request});
  }
  {
    // The editing options are scoped as the rules are.
    Request request;
    request.form = true;
    FieldRequest before = MakeField("before", "Before:", "999.99");
    FieldRequest amount = MakeField("amount", "Amount:", "999.99");
    // Both options follow amount's arguments, so they may leak neither back to `before` nor on to
    // `after`, whose options stay at their defaults. They are typed in the opposite order to this
    // initializer, which must make no difference.
    amount.options = {.backspace_everywhere = true, .decimal_point_jumps = true};
    FieldRequest after = MakeField("after", "After:", "999.99");
    request.fields = {before, amount, after};
    cases.push_back({"a form, editing options scoped",
                     {"--field", "before", "Before:", "999.99", "--field", "amount",
                      "Amount:", "999.99", "--decimal-point-jumps", "--backspace-everywhere",
                      "--field", "after", "After:", "999.99"},
                     request});
  }
  {
    Request request;
    request.form = true;
    // Neither is a shell variable name: 9x starts with a digit and a-b holds a hyphen. The table
    // of mistakes has the same two refused under --output shell, so the check must depend on the
    // output mode.
    request.fields = {MakeField("9x", "A", "9"), MakeField("a-b", "B", "9")};
    request.output = OutputMode::kJson;
    cases.push_back({"json takes names the shell would not",
                     {"--output", "json", "--field", "9x", "A", "9", "--field", "a-b", "B", "9"},
                     request});
  }
  {
    // A --field's NAME LABEL FORMAT are taken whatever they begin with, its
    // VALUE too unless it is an option; as --prompt's and --value's are.
    Request request;
    request.form = true;
    // Traced: `a` takes "-Name:" and "99", then meets --field, an option, and so has no VALUE.
    // `-b` takes "--" as LABEL, "-9" as FORMAT and "-5" as VALUE. "--field=c" gives the NAME with
    // an equals sign, so the "--field" after it is c's LABEL. In the last one "-h" is both NAME
    // and LABEL and asks for no help.
    request.fields = {MakeField("a", "-Name:", "99"), MakeField("-b", "--", "-9", "-5"),
                      MakeField("c", "--field", "9"), MakeField("-h", "-h", "99", "-1")};
    // --upper comes right after "-5", where a VALUE has already been taken, so it is read as an
    // option of the second field only.
    request.fields[1].case_mode = CaseMode::kUpper;
    cases.push_back({"field arguments that begin with -",
                     {"--field", "a", "-Name:", "99", "--field", "-b", "--", "-9", "-5", "--upper",
                      "--field=c", "--field", "9", "--field", "-h", "-h", "99", "-1"},
                     request});
  }
  {
    // "--field" here is the prompt's text and "-h" the default, whose two characters fill the two
    // positions of "##". Reading either as an option would give a form or the help instead of this
    // request.
    Request request = One(MakeField("value", "--field", "##", "-h"));
    cases.push_back({"the values of --prompt and --value",
                     {"--format", "##", "--prompt", "--field", "--value", "-h"},
                     request});
  }
  {
    Request request;
    request.form = true;
    // The format "~~~" takes only spaces and is accepted because no rule is asked of it; with
    // --required it is refused, as the table of mistakes shows. In "~0~" the middle position takes
    // more than a space, which is enough for both rules to be met.
    request.fields = {MakeField("a", "A", "~~~"), MakeField("b", "B", "~0~")};
    request.fields[1].rules = {.required = true, .complete = true};
    cases.push_back(
        {"the rules on a format with one position that takes more than a space",
         {"--field", "a", "A", "~~~", "--field", "b", "B", "~0~", "--required", "--complete"},
         request});
  }
  {
    Request request = One(MakeField("value", "", "9"));
    request.output_fd = 3;
    request.header = "Call back";
    // --no-help only clears this flag and the command still runs, unlike --help, which ends it
    // without a request.
    request.help = false;
    cases.push_back({"--output-fd, --header, --no-help",
                     {"--format", "9", "--output-fd", "3", "--header", "Call back", "--no-help"},
                     request});
  }
  {
    // The same name is refused under --output shell, where the output would set the variable; as a
    // JSON key it does no harm.
    Request request = One(MakeField("PATH", "", "9"));
    request.output = OutputMode::kJson;
    cases.push_back({"json takes the names the shell keeps for itself",
                     {"--output", "json", "--format", "9", "--name", "PATH"},
                     request});
  }
  {
    // --secret is scoped as the rules are; --secret-char holds for them all.
    Request request;
    request.form = true;
    request.fields = {MakeField("user", "User:", "@@@@"), MakeField("pin", "PIN:", "9999")};
    // --secret-char stands before the first --field, yet `user` gets no secret character: the
    // option only chooses the character, and --secret, given after pin, decides which field uses
    // it.
    request.fields[1].secret = U'\u2022';
    // Seconds with a fraction become whole milliseconds: "2.5" gives 2500.
    request.timeout = std::chrono::milliseconds(2500);
    cases.push_back({"a secret field of a form, its character, a timeout",
                     {"--secret-char", "\u2022", "--timeout", "2.5", "--field", "user",
                      "User:", "@@@@", "--field", "pin", "PIN:", "9999", "--secret"},
                     request});
  }
  {
    FieldRequest field = MakeField("value", "", "9999");
    // With --secret and no --secret-char, the character is an asterisk.
    field.secret = U'*';
    Request request = One(field);
    request.timeout = std::chrono::milliseconds(30000);
    cases.push_back({"a secret single field, '*' by default, whole seconds",
                     {"--secret", "--format", "9999", "--timeout", "30"},
                     request});
  }
  {
    Request request = One(MakeField("value", "", "9"));
    // "0.001" is one millisecond, the least the option can express: zero is refused, and so is a
    // fourth place after the point.
    request.timeout = std::chrono::milliseconds(1);
    cases.push_back({"the shortest timeout", {"--format", "9", "--timeout", "0.001"}, request});
  }
  for (const Case& c : cases) {
    // All cases fail on the same few lines, so the trace is what tells which one it was.
    SCOPED_TRACE(c.what);
    const ParseResult result = ParseCommandLine(Args(c.args));
    // Checked before the request, so that when a good command line is refused the failure shows
    // the parser's own message.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // This must be an ASSERT, since the next line dereferences the optional. It leaves the test at
    // the first case without a request, so later cases are not run then.
    ASSERT_TRUE(result.request.has_value());
    EXPECT_EQ(*result.request, c.expected);
  }
}

// Holds the wording of each mistake as well as the status, so a reworded message, CLI11's own
// included, has to be changed here too.
TEST(CommandLine, MistakesNameTheOptionWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // the first line, after "formatted-input: "
  };
  // Encoding, width and control-character messages count bytes from 1: in "99\xE6\x97\xA5" the
  // wide character starts at byte 3. The "finds no place" messages count characters of the
  // default, punctuation included: in "(555) 123-45678" the 8 is character 15. When adding a row,
  // mind that a \x escape in a C++ literal swallows every hex digit after it, so a byte followed
  // by a letter from a to f needs the literal split.
  const Case cases[] = {
      {{}, "give --format for one field, or --field for each field of a form"},
      {{"--prompt", "Phone: "}, "give --format for one field, or --field for each field of a form"},
      {{"--bogus"}, "The following argument was not expected: --bogus"},
      {{"--format"}, "--format: 1 required FORMAT missing"},
      {{"--format", "9", "--format", "9"}, "--format: At Most 1 required but received 2"},
      {{"--format", "999", "--field", "a", "A", "9"}, "--format excludes --field"},
      {{"--field", "a", "A", "9", "--value", "1"}, "--value excludes --field"},
      {{"--field", "a", "A"}, "--field: At least 3 required but received 2"},
      {{"--field", "a", "-Name:"}, "--field: At least 3 required but received 2"},
      {{"--field=a"}, "--field: At least 3 required but received 1"},
      {{"--field", "a", "A", "9", "--bogus"}, "The following argument was not expected: --bogus"},
      {{"--format", ""}, "--format '': the format has no position to type in"},
      {{"--format", "Phone: ()-"}, "--format 'Phone: ()-': the format has no position to type in"},
      {{"--format", "99\xE6\x97\xA5"}, "--format: U+65E5 is not one column wide at byte 3"},
      {{"--format", "99", "--value", "e\xCC\x81"},
       "--value: U+0301 is not one column wide at byte 2"},
      {{"--format", "99", "--prompt", "a\xE2\x80\xAE"},
       "--prompt: U+202E cannot be shown at byte 2"},
      {{"--format", "99", "--value", "\xC3"}, "--value: malformed UTF-8 at byte 1"},
      {{"--format", "@@@", "--value", "a\nb"},
       "--value: a control character (code 10) at byte 2 cannot be shown"},
      {{"--format", "@@@", "--prompt", "\x1b[31mred"},
       "--prompt: a control character (code 27) at byte 1 cannot be shown"},
      {{"--format", "@@@", "--value", "a\x7f"},
       "--value: a control character (code 127) at byte 2 cannot be shown"},
      {{"--format", "@@@", "--prompt", "\x7fPhone: "},
       "--prompt: a control character (code 127) at byte 1 cannot be shown"},
      // A default is laid in as a paste is: one of which anything would be
      // dropped is refused, naming its first character that finds no place.
      {{"--format", "(999) 999-9999", "--value", "abc"},
       "--value: 'a' (U+0061) at character 1 finds no place in the field '(999) 999-9999'"},
      {{"--format", "(999) 999-9999", "--value", "(555) 123-45678"},
       "--value: '8' (U+0038) at character 15 finds no place in the field '(999) 999-9999'"},
      {{"--format", "@@@", "--value", "abcd"},
       "--value: 'd' (U+0064) at character 4 finds no place in the field '@@@'"},
      {{"--format", "99999.99", "--value", "123456"},
       "--value: '6' (U+0036) at character 6 finds no place in the field '99999.99'"},
      {{"--format", "*", "--value", "\xC3\xA9"},
       "--value: '\xC3\xA9' (U+00E9) at character 1 finds no place in the field '*'"},
      {{"--field", "a", "A", "@@", "--field", "p", "P", "(999) 999-9999", "55x"},
       "--field p VALUE: 'x' (U+0078) at character 3 finds no place in the field "
       "'(999) 999-9999'"},
      {{"--format", "@@", "--upper", "--lower"}, "--upper and --lower exclude each other"},
      // A rule that no value can meet: nothing but spaces can be typed.
      {{"--format", "~~~", "--required"},
       "--required can never be met: every position of the format '~~~' takes only the space"},
      {{"--format", "(~~).~", "--complete"},
       "--complete can never be met: every position of the format '(~~).~' takes only the space"},
      {{"--complete", "--field", "a", "A", "9", "--field", "b", "B", "~-~"},
       "--field b: --complete can never be met: every position of the format '~-~' takes only the "
       "space"},
      {{"--field", "a", "A", "@@", "--upper", "--lower"},
       "--field a: --upper and --lower exclude each other"},
      {{"--field", "a", "A", "9", "--field", "a", "B", "9"},
       "--field a: the name is given to two fields"},
      {{"--field", "", "A", "9"}, "--field: a field's NAME is empty"},
      {{"--field", "a", "A", ""}, "--field a FORMAT '': the format has no position to type in"},
      {{"--field", "a", "\xC2\x85:", "9"}, "--field a LABEL: U+0085 cannot be shown at byte 1"},
      {{"--field", "a", "A", "9", "\xE6\x97\xA5"},
       "--field a VALUE: U+65E5 is not one column wide at byte 1"},
      {{"--field", "a", "A:\x7f", "9"},
       "--field a LABEL: a control character (code 127) at byte 3 cannot be shown"},
      {{"--output", "shell", "--field", "9x", "A", "9"},
       "--field 9x: not a shell variable name (letters, digits and _, not starting with a digit), "
       "which --output shell needs"},
      {{"--output", "shell", "--format", "9", "--name", "a-b"},
       "--name a-b: not a shell variable name (letters, digits and _, not starting with a digit), "
       "which --output shell needs"},
      {{"--output", "xml", "--format", "9"}, "--output: xml not in {lines,shell,json}"},
      {{"--format", "9", "--output-fd", "x"}, "--output-fd: not a descriptor (0, 1, 2, ...): x"},
      {{"--format", "9", "--output-fd", "-1"}, "--output-fd: not a descriptor (0, 1, 2, ...): -1"},
      {{"--format", "9", "--header", "\x1b[2J"},
       "--header: a control character (code 27) at byte 1 cannot be shown"},
      // What the command line gave is quoted with the bytes a terminal would
      // act on made visible, in CLI11's messages and in ours.
      {{"--format", "9", "\x1b]2;pwned\a"},
       "The following argument was not expected: \\x1b]2;pwned\\x07"},
      {{"--output", "\x1b[?1049h", "--format", "9"},
       "--output: \\x1b[?1049h not in {lines,shell,json}"},
      {{"--output", "shell", "--format", "9", "--name", "\x1b[?1049h\x1b[?25l\xff"},
       "--name \\x1b[?1049h\\x1b[?25l\\xff: not a shell variable name (letters, digits and _, not "
       "starting with a digit), which --output shell needs"},
      {{"--output", "shell", "--field", "a\xE2\x80\xAE", "A", "9"},
       "--field a\\u202e: not a shell variable name (letters, digits and _, not starting with a "
       "digit), which --output shell needs"},
      // Names are printed as they are: UTF-8 that a terminal only shows.
      {{"--output", "json", "--format", "9", "--name", "\xff"},
       "--name \\xff: the name is not UTF-8 (malformed at byte 1)"},
      {{"--field", "ok", "A", "9", "--field", "Zo\xC3", "B", "9"},
       "--field Zo\\xc3: the name is not UTF-8 (malformed at byte 3)"},
      {{"--format", "9", "--name", "a\tb"},
       "--name a\\x09b: the name holds U+0009, a control or format character"},
      {{"--output", "json", "--field", "\u202Ea", "A", "9"},
       "--field \\u202ea: the name holds U+202E, a control or format character"},
      {{"--output", "shell", "--format", "9", "--name", "PATH"},
       "--name PATH: a variable the shell sets or reads itself, which --output shell must not "
       "set; use a prefix, such as form_PATH"},
      {{"--output", "shell", "--field", "ok", "A", "9", "--field", "UID", "B", "9"},
       "--field UID: a variable the shell sets or reads itself, which --output shell must not "
       "set; use a prefix, such as form_UID"},
      {{"--format", "9", "--secret", "--secret-char", "**"},
       "--secret-char '**': give one character"},
      {{"--format", "9", "--secret-char", ""}, "--secret-char '': give one character"},
      {{"--format", "9", "--secret-char", "\xE6\x97\xA5"},
       "--secret-char: U+65E5 is not one column wide at byte 1"},
      {{"--format", "9", "--secret-char", "\t"},
       "--secret-char: a control character (code 9) at byte 1 cannot be shown"},
      // Nothing of a secret default is quoted, not even the character refused.
      {{"--format", "99", "--secret", "--value", "1234"},
       "--value: the value cannot stand in the field '99' (a --secret value is not quoted)"},
      {{"--field", "pin", "PIN:", "9999", "ab", "--secret"},
       "--field pin VALUE: the value cannot stand in the field '9999' (a --secret value is not "
       "quoted)"},
      {{"--secret", "--format", "99", "--value", "\x1b"},
       "--value: the value cannot stand in the field '99' (a --secret value is not quoted)"},
      {{"--secret", "--format", "99", "--value", "\xE6\x97\xA5"},
       "--value: the value cannot stand in the field '99' (a --secret value is not quoted)"},
      {{"--format", "9", "--timeout", "0"}, "--timeout '0': must be more than 0"},
      {{"--format", "9", "--timeout", "0.0004"},
       "--timeout '0.0004': at most 3 places after the point"},
      {{"--format", "9", "--timeout", "-1"},
       "--timeout '-1': not a number of seconds (such as 30 or 2.5)"},
      {{"--format", "9", "--timeout", "1e3"},
       "--timeout '1e3': not a number of seconds (such as 30 or 2.5)"},
      {{"--format", "9", "--timeout", ".5"},
       "--timeout '.5': not a number of seconds (such as 30 or 2.5)"},
      {{"--format", "9", "--timeout", "5."},
       "--timeout '5.': not a number of seconds (such as 30 or 2.5)"},
      {{"--format", "9", "--timeout", ""},
       "--timeout '': not a number of seconds (such as 30 or 2.5)"},
      {{"--format", "9", "--timeout", "1000000.001"},
       "--timeout '1000000.001': at most 1000000 seconds"},
      {{"--format", "9", "--timeout", "99999999999999999999"},
       "--timeout '99999999999999999999': at most 1000000 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ParseResult result = ParseCommandLine(Args(c.args));
    // A mistake must leave no request behind, because a set request is what tells the caller to
    // run.
    EXPECT_FALSE(result.request.has_value());
    EXPECT_EQ(result.status, exit_status::kUsage);
    EXPECT_EQ(result.out, "");
    // The entire text is compared, with the program's name in front and the pointer to --help
    // behind, so a second complaint or a missing newline fails as well.
    EXPECT_EQ(result.err, std::string("formatted-input: ") + c.message +
                              "\nRun 'formatted-input --help' for the options.\n");
  }
}

// Parses a command line the caller knows to be good. ASSERT can't be used in a function that
// returns a value, so a failed parse is reported by the EXPECT and an empty Request is returned in
// place of reading an unset optional.
Request Parsed(const std::vector<std::string>& args) {
  const ParseResult result = ParseCommandLine(Args(args));
  EXPECT_EQ(result.err, "");
  return result.request.value_or(Request{});
}

// Standard input's lines are the defaults the command line does not give:
// line i for field i, in order.
TEST(CommandLine, DefaultsFromTheLinesOfStandardInput) {
  // Only phone has a VALUE, "555". Since born is the last field without one, three lines are
  // wanted, with phone's line counted though it is not used.
  const std::vector<std::string> form = {"--field", "name",   "Name:",          "@@@@@@", "--field",
                                         "phone",   "Phone:", "(999) 999-9999", "555",    "--field",
                                         "born",    "Born:",  "99/99/9999"};
  // `wanted` is the number of lines asked for and `values` the defaults of all fields once `lines`
  // are laid in. In the form case "Ann" goes to name, "ignored" is dropped in favour of 555, and
  // "01022000" goes to born; if the given VALUE did not use up its line, born would get "ignored".
  // A VALUE given as empty still counts as given, so it wants 0 lines.
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    size_t wanted;
    std::vector<std::string> values;
  } cases[] = {
      {"one field", {"--format", "(999) 999-9999"}, {"5551234567"}, 1, {"5551234567"}},
      {"--value given", {"--format", "999", "--value", "1"}, {}, 0, {"1"}},
      {"--value given empty", {"--format", "999", "--value", ""}, {}, 0, {""}},
      {"the input ended first", {"--format", "999"}, {}, 1, {""}},
      {"a line of Windows", {"--format", "@@@"}, {"abc\r"}, 1, {"abc"}},
      {"a form: a given VALUE keeps its line's place",
       form,
       {"Ann", "ignored", "01022000"},
       3,
       {"Ann", "555", "01022000"}},
      {"a form: lines missing at the end", form, {"Ann"}, 3, {"Ann", "555", ""}},
      {"a form: only the first wants a line",
       {"--field", "a", "A", "999", "--field", "b", "B", "999", "2"},
       {"1"},
       1,
       {"1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Not const, because TakeDefaultLines writes the defaults into it.
    Request request = Parsed(c.args);
    // Asked of the request as parsed, before any line is laid in, since the count is what tells a
    // caller how much to read.
    EXPECT_EQ(DefaultLinesWanted(request), c.wanted);
    EXPECT_EQ(TakeDefaultLines(request, c.lines), "");
    std::vector<std::string> values;
    for (const FieldRequest& field : request.fields) values.push_back(field.value);
    EXPECT_EQ(values, c.values);
  }
}

// Lines are numbered from 1 and the field is named by its option, --format or --field NAME. In
// "a\r\r" only the last carriage return is dropped, so the other is reported at byte 2. For the
// secret field the message leaves out the 'a' that an ordinary field's message quotes.
TEST(CommandLine, ADefaultFromStandardInputIsCheckedAsValueIs) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"--format", "@@@"},
       {"a\tb"},
       "standard input, line 1 (the default of --format): a control character (code 9) at byte 2 "
       "cannot be shown"},
      {{"--field", "a", "A", "@@", "--field", "b", "B", "@@"},
       {"ok", "\xE6\x97\xA5"},
       "standard input, line 2 (the default of --field b): U+65E5 is not one column wide at byte "
       "1"},
      {{"--field", "a", "A", "@@", "--field", "b", "B", "999"},
       {"ok", "12a"},
       "standard input, line 2 (the default of --field b): 'a' (U+0061) at character 3 finds no "
       "place in the field '999'"},
      {{"--format", "@@@"},
       {"a\r\r"},
       "standard input, line 1 (the default of --format): a "
       "control character (code 13) at byte 2 cannot be shown"},
      {{"--field", "a", "A", "@@", "--field", "pin", "PIN", "9999", "--secret"},
       {"ok", "12a4"},
       "standard input, line 2 (the default of --field pin): the value cannot stand in the field "
       "'9999' (a --secret value is not quoted)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Request request = Parsed(c.args);
    // The first line of each form case is good, so the message also shows that checking goes on
    // past it to the second.
    EXPECT_EQ(TakeDefaultLines(request, c.lines), c.message);
  }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  // The command line is complete without --help, so this shows that asking for help wins over
  // running.
  const ParseResult help = ParseCommandLine(Args({"--format", "9", "--help"}));
  EXPECT_FALSE(help.request.has_value());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // Only two landmarks are looked for here; the exact text is the next test's business.
  EXPECT_NE(help.out.find("Usage: formatted-input [OPTIONS]"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Exit status: 0 submitted, 1 cancelled"), std::string::npos) << help.out;
  EXPECT_EQ(ParseCommandLine(Args({"-h"})).out, help.out);

  const ParseResult version = ParseCommandLine(Args({"--version"}));
  EXPECT_FALSE(version.request.has_value());
  EXPECT_EQ(version.status, 0);
  // Built from the library's version macro, so a new version needs no change here.
  EXPECT_EQ(version.out, std::string("formatted-input ") + FMTINPUT_VERSION_STRING + "\n");
}

// --help byte for byte as cli/formatted-input.help holds it, however it is
// asked for: a parse that builds only the options a command line names
// must never show in the help. An option added or reworded changes the
// file: write it anew with `formatted-input --help > cli/formatted-input.help`.
TEST(CommandLine, HelpIsTheRecordedTextByteForByte) {
  // Opened as binary so that no translation of line ends can hide a difference in bytes.
  std::ifstream file(FI_HELP_TEXT, std::ios::binary);
  // A file that did not open would read as empty text and fail below as a puzzling difference;
  // stopping here shows the path instead.
  ASSERT_TRUE(file) << FI_HELP_TEXT;
  // The extra parentheses around the first iterator keep C++ from reading this line as the
  // declaration of a function. Stream buffer iterators copy the bytes as they are, whitespace
  // included.
  const std::string recorded((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  EXPECT_EQ(HelpText(), recorded);
  // Several of these would be mistakes without the help option: "--prompt x" and "--timeout 3
  // --output json" have neither --format nor --field. Help must come first there too. The vector
  // type is spelled out because a range-for can't deduce one from nested braces.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"-h"},
                                             {"--format", "99", "--help"},
                                             {"--field", "a", "A:", "9", "--upper", "--help"},
                                             {"--prompt", "x", "-h"},
                                             {"--timeout", "3", "--output", "json", "--help"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(ParseCommandLine(Args(args)).out, recorded);
  }
}

// A command line is parsed with only the options it names (the start is
// quicker so); whatever it gives, the result, the message of a mistake
// included, is the one a parse with every option gives.
TEST(CommandLine, ParsingWithTheNamedOptionsAloneGivesWhatEveryOptionGives) {
  struct Case {
    std::vector<std::string> args;
    bool runs;  // a request comes of it
  };
  // The rows aim at places where a search for option names could go astray: "--upper" as the text
  // of --prompt, "-Name:" as a LABEL, values joined with an equals sign, the misspelt "--fromat"
  // and an option after "--". An empty FORMAT is accepted for field b because --text 5 follows it.
  // The row of --version is marked false without being a mistake, since it makes no request. A new
  // option should get a row here.
  const std::vector<Case> cases = {
      {{"--format", "(999) 999-9999"}, true},
      {{"--format", "&&&&", "--value", "ab", "--prompt", "Name: ", "--name", "who", "--upper"},
       true},
      {{"--format=99/99/9999", "--date", "DMY", "--required", "--output", "shell"}, true},
      {{"--text", "12", "--lower", "--secret", "--secret-char", "#", "--overtype"}, true},
      {{"--number", "-9,999.99", "--timeout", "2.5", "--timeout-submits", "--no-help"}, true},
      {{"--field", "a", "A:", "999", "--field", "b", "B:", "", "--text", "5", "--complete"}, true},
      {{"--choices", "x|y|z", "--full-screen", "--header", "Pick", "--formatted"}, true},
      {{"--field", "n", "-Name:", "&&&", "1", "--choice", "c", "C:", "a|b", "a", "--output-fd",
        "3"},
       true},
      {{"--format", "9999", "--range", "1..99", "--pattern", "^1", "--digits-only",
        "--backspace-everywhere", "--decimal-point-jumps", "--check", "true"},
       true},
      {{"--prompt", "--upper", "--format", "99"}, true},
      // Mistakes: the messages of a parse with every option.
      {{"--timeout-submits", "--format", "9"}, false},
      {{"--format", "9", "--field", "a", "A:", "9"}, false},
      {{"--value", "1", "--choice", "c", "C:", "a|b"}, false},
      {{"--fromat", "9"}, false},
      {{"--format", "9", "stray"}, false},
      {{"--format", "9", "--output", "xml"}, false},
      {{"--format", "9", "--upper", "--lower"}, false},
      {{"--field", "a", "A:"}, false},
      {{"--format"}, false},
      {{}, false},
      {{"--version"}, false},
      {{"--format", "9", "--", "--upper"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseResult lean = ParseCommandLine(Args(c.args));
    const ParseResult every = detail::ParseWithEveryOption(Args(c.args));
    // `runs` is checked against the full parse, so a row meant to succeed can't pass merely
    // because both parses refuse it with the same message.
    EXPECT_EQ(every.request.has_value(), c.runs) << every.err;
    // Compares the optionals themselves, so two unset requests count as equal, and one set against
    // one unset does not.
    EXPECT_EQ(lean.request, every.request);
    EXPECT_EQ(lean.status, every.status);
    EXPECT_EQ(lean.out, every.out);
    EXPECT_EQ(lean.err, every.err);
  }
}

// --help is read on a terminal of 80 columns: no line may wrap.
TEST(CommandLine, HelpFitsEightyColumns) {
  std::istringstream help(HelpText());
  int number = 0;
  for (std::string line; std::getline(help, line);) {
    ++number;
    // Measures columns on the screen and not bytes, so a character of several bytes is not counted
    // as several. EXPECT goes on after a failure, so one run lists all the lines that are too
    // wide.
    EXPECT_LE(Utf8TextColumns(line), 80) << "line " << number << ": " << line;
  }
  // Guards the loop above: an empty help text has no line to check and would otherwise pass.
  EXPECT_GT(number, 20);
}

// Collects the text of the pattern's first group from each match, so the pattern must have one.
// The set drops repeats and order, so an option named ten times in a text counts once.
std::set<std::string> LongOptions(const std::string& text, const std::regex& pattern) {
  std::set<std::string> options;
  // A default-constructed iterator marks the end. The iterator refers to both the text and the
  // pattern without copying them, so both must outlive the loop, as the caller's arguments do.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[1].str());
  }
  return options;
}

// The man page and --help describe the same options: one added to the
// command and not to the page (or the other way round) is caught here.
TEST(CommandLine, ManPageListsTheOptionsOfHelp) {
  std::ifstream page(FI_MAN_PAGE);
  // Without this stop, a page that did not open would show up below as every option missing from
  // it.
  ASSERT_TRUE(page) << FI_MAN_PAGE;
  std::stringstream text;
  text << page.rdbuf();
  // roff writes a hyphen as \-.
  const std::string page_text = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
  // A letter must follow the two hyphens, so a bare "--" or a longer rule of hyphens gives no
  // name, while "--no-help" gives "no-help". It relies on the replacement above: with roff's
  // backslashes left in, the page would yield no names. One-letter options such as -h are not
  // compared.
  const std::set<std::string> in_page = LongOptions(page_text, std::regex(R"(--([a-z][a-z-]*))"));
  const std::set<std::string> in_help = LongOptions(HelpText(), std::regex(R"(--([a-z][a-z-]*))"));
  // Only the names are compared; descriptions may differ between the two texts.
  EXPECT_EQ(in_page, in_help);
  // The exit statuses are not options, so the comparison above can't notice one left out; each
  // must occur somewhere in both texts.
  for (const char* status : {"130", "143"}) {
    EXPECT_NE(page_text.find(status), std::string::npos) << status;
    EXPECT_NE(HelpText().find(status), std::string::npos) << status;
  }
}

}  // namespace
}  // namespace fmtinput::cli
