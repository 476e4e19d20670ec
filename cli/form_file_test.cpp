#include "form_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fmtinput/console/memory_console.h"
#include "output.h"
#include "run.h"

namespace fmtinput::cli {
namespace {

using nlohmann::json;

std::string Read(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  std::stringstream read;
  read << file.rdbuf();
  return read.str();
}

// A form file of `text` in the test's folder.
std::string WriteForm(const std::string& text) {
  static int count = 0;
  std::string path = ::testing::TempDir() + "form_file_test_" + std::to_string(getpid()) + "_" +
                     std::to_string(++count) + ".json";
  std::ofstream(path) << text;
  return path;
}

ParseResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "formatted-input");
  return ParseCommandLine(args);
}

// Queues `keys` on the console, each character a key: '\r' Enter, '\t'
// Tab, '^' Up.
void PushKeys(MemoryConsole& console, const std::string& keys) {
  for (const char key : keys) {
    switch (key) {
      case '\r': console.PushKey(Key::Named(KeyCode::kEnter)); break;
      case '\t': console.PushKey(Key::Named(KeyCode::kTab)); break;
      case '^': console.PushKey(Key::Named(KeyCode::kUp)); break;
      default: console.PushKey(Key::Char(static_cast<unsigned char>(key)));
    }
  }
}

// What the request prints when `keys` are typed, run full screen on a
// memory console.
std::string Printed(Request request, const std::string& keys) {
  for (FieldRequest& field : request.fields) field.overtype = true;
  MemoryConsole console;
  PushKeys(console, keys);
  const Outcome outcome = RunRequest(console, request, LayOut(request, Display::kFullScreen));
  return FormatOutcome(request, outcome);
}

// The forms of the README and the command's page, each given by options
// and by a file of docs/forms/, with what is typed into them. A form of
// options gives a single field as --format; its file gives a form of one
// field: the same field, only laid out as a form.
// The documented user check, as docs/forms/user.json has it.
const std::string kUserCheck =
    std::string("if getent passwd \"$FORMATTED_INPUT_VALUE\" >/dev/null;\n") +
    "               then echo taken; exit 1; fi";

struct DocumentedForm {
  std::vector<std::string> options;
  std::string file;
  std::string keys;
};
const DocumentedForm kDocumentedForms[] = {
    {{"--output", "shell", "--required", "--field", "name", "Name:", "@@@@@@@@@@@@@@@@@@@@",
      "--field", "phone", "Phone:", "(999) 999-9999", "--complete", "--field", "born",
      "Born (DD/MM/YYYY):", "39/19/2999", "--digits-only"},
     "signup.json",
     "Ann Lee\r5551234567\r01022000\r"},
    {{"--format", "(999) 999-9999", "--prompt", "Phone: ", "--complete"},
     "phone.json",
     "5551234567\r"},
    {{"--format", "(999) 999-9999", "--value", "5551234567", "--prompt", "Phone: ", "--complete"},
     "phone-default.json",
     "\r"},
    {{"--format", "@@@@@@@@", "--prompt", "User: ", "--lower", "--required", "--pattern", "[a-z]+",
      "--check", kUserCheck},
     "user.json",
     "ZZQXJW\r"},
    {{"--format", "9999", "--prompt", "PIN: ", "--secret", "--complete"}, "pin.json", "1234\r"},
};

std::string FormPath(const std::string& file) { return std::string(FI_FORMS) + "/" + file; }

// The same request by options and by the file, and the same output for the
// same keys, in every output.
TEST(FormFile, EveryDocumentedFormByOptionsAndByFile) {
  for (const DocumentedForm& c : kDocumentedForms) {
    SCOPED_TRACE(c.file);
    const ParseResult by_options = Parse(c.options);
    const ParseResult by_file = Parse({"--form", FormPath(c.file)});
    ASSERT_TRUE(by_options.request) << by_options.err;
    ASSERT_TRUE(by_file.request) << by_file.err;
    Request expected = *by_options.request;
    if (!expected.form) {
      expected.form = true;
      expected.fields[0].value_given = by_file.request->fields[0].value_given;
    }
    EXPECT_EQ(*by_file.request, expected);
    for (const char* output : {"lines", "shell", "json"}) {
      SCOPED_TRACE(output);
      std::vector<std::string> options = c.options;
      const auto given = std::find(options.begin(), options.end(), "--output");
      if (given != options.end()) options.erase(given, given + 2);
      options.insert(options.end(), {"--output", output});
      Request request = *Parse(options).request;
      const Request from_file = *Parse({"--form", FormPath(c.file), "--output", output}).request;
      const std::string printed = Printed(request, c.keys);
      EXPECT_NE(printed, "");
      EXPECT_EQ(Printed(from_file, c.keys), printed);
    }
  }
}

// Every format the documented commands give is in a form above.
TEST(FormFile, TheFormsAboveHoldTheDocumentedFormats) {
  std::set<std::string> tested;
  for (const DocumentedForm& c : kDocumentedForms) {
    for (size_t i = 0; i + 1 < c.options.size(); ++i) {
      if (c.options[i] == "--format") tested.insert(c.options[i + 1]);
      if (c.options[i] == "--field") tested.insert(c.options[i + 3]);
    }
  }
  const std::regex option(R"(--format '([^']+)'|--field \S+ '[^']*' '([^']+)')");
  for (const char* page : {FI_README, FI_COMMAND_PAGE}) {
    SCOPED_TRACE(page);
    const std::string text = Read(page);
    int found = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it, ++found) {
      const std::string format = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      EXPECT_EQ(tested.count(format), 1u) << format << " is documented but has no form file";
    }
    EXPECT_GE(found, 2);
  }
}

// A command-line option overrides the file's; field options on the command
// line hold for every field of the file.
TEST(FormFile, TheCommandLineOverridesTheFile) {
  const ParseResult parsed = Parse(
      {"--form", FormPath("signup.json"), "--output", "json", "--header", "Sign up", "--upper"});
  ASSERT_TRUE(parsed.request) << parsed.err;
  EXPECT_EQ(parsed.request->output, OutputMode::kJson);  // the file says shell
  EXPECT_EQ(parsed.request->header, "Sign up");
  for (const FieldRequest& field : parsed.request->fields)
    EXPECT_EQ(field.case_mode, CaseMode::kUpper);
}

// Every mistake is bad usage, named by its path in the file.
TEST(FormFile, MistakesNameTheirPath) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"fields": [{"name": "a", "format": 5}]})",
       "fields[0].format: a string is needed, not a number (5)"},
      {R"({"fields": [{"name": "a", "format": "99"},)", "not valid JSON: parse error at line 1"},
      {R"({"fields": [{"name": "a", "format": "99", "colour": "red"}]})",
       "fields[0].colour: not a key of a field"},
      {R"({"fields": [{"name": "a", "format": "99"}], "colour": "red"})",
       "colour: not a key of a form"},
      {R"({"fields": []})", "fields: give at least one field"},
      {R"({"fields": [{"name": "a", "label": "A:"}]})",
       "fields[0]: give one of format, number, choices or text"},
      {R"({"fields": [{"name": "a", "format": "99", "number": "999"}]})",
       "fields[0].number: format and number exclude each other"},
      {R"({"fields": [{"format": "99"}]})", "fields[0]: give the field's \"name\""},
      {R"({"fields": [{"name": "a", "format": "99"}, {"name": "b", "format": "--"}]})",
       "fields[1].format '--': the format has no position to type in"},
      {R"({"fields": [{"name": "a", "format": "999", "value": "abc"}]})", "fields[0].value: "},
      {R"({"fields": [{"name": "a", "format": "99"}, {"name": "a", "format": "99"}]})",
       "fields[1]: the name is given to two fields"},
      {R"({"fields": [{"name": "a", "format": "99", "date": "DMY"}]})", "fields[0].date DMY: "},
      {R"({"fields": [{"name": "a", "format": "99", "required": "yes"}]})",
       "fields[0].required: a boolean is needed, not a string"},
      {R"({"fields": [{"name": "a", "choices": ["x", 1]}]})",
       "fields[0].choices[1]: a string is needed"},
      {R"({"fields": [{"name": "a", "format": "99"}], "output": "xml"})", "output: xml not in"},
      {R"({"fields": [{"name": "a", "format": "99"}], "timeout": "5"})",
       "timeout: a number is needed, not a string"},
      {R"({"fields": [{"name": "a", "format": "99", "when": {"field": "b", "equals": "1"}},
                      {"name": "b", "format": "9"}]})",
       "fields[0].when.field: no earlier field is named 'b'"},
      {R"({"fields": [{"name": "a", "format": "99"},
                      {"name": "b", "format": "9", "when": {"field": "a"}}]})",
       "fields[1].when: give one of \"equals\" and \"matches\""},
      {R"({"fields": [{"name": "a", "format": "99"},
                      {"name": "b", "format": "9", "when": {"field": "a", "matches": "(1"}}]})",
       "fields[1].when.matches: "},
      {R"({"fields": [{"name": "a", "format": "99", "format": "9"}]})",
       "the key \"format\" is given twice in one object"},
      {R"([1, 2])", "the form: an object is needed, not an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = WriteForm(c.text);
    const ParseResult parsed = Parse({"--form", path});
    EXPECT_FALSE(parsed.request);
    EXPECT_EQ(parsed.status, exit_status::kUsage);
    EXPECT_NE(parsed.err.find("formatted-input: --form " + path + ": " + c.message),
              std::string::npos)
        << parsed.err;
  }
}

// A field with "when" is asked as its condition says; one not asked has no
// value: an empty line, an unset variable, a JSON null.
TEST(FormFile, WhenAsksOrSkips) {
  const std::string path = FormPath("delivery.json");
  const struct {
    const char* keys;
    const char* output;
    const char* printed;
  } cases[] = {
      {"y\r12 Elm St\r12345\r", "json",
       R"({"ship":"Y","street":"12 Elm St","zip":"12345"})"
       "\n"},
      {"\r", "json", "{\"ship\":\"N\",\"street\":null,\"zip\":null}\n"},
      {"\r", "shell", "ship='N'\nunset street\nunset zip\n"},
      {"\r", "lines", "N\n\n\n"},
      // Opened, then closed again from the field it opened.
      {"y\r^n\r", "json", "{\"ship\":\"N\",\"street\":null,\"zip\":null}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " " + c.output);
    const ParseResult parsed = Parse({"--form", path, "--output", c.output});
    ASSERT_TRUE(parsed.request) << parsed.err;
    EXPECT_EQ(Printed(*parsed.request, c.keys), c.printed);
  }
}

// The installed JSON Schema lists every key a form and a field take, with
// the type each takes, and no other.
TEST(FormFile, TheSchemaListsEveryKey) {
  const json schema = json::parse(Read(FI_FORM_SCHEMA));
  const auto listed = [](const json& properties) {
    std::map<std::string, std::string> keys;
    for (const auto& [key, value] : properties.items()) keys[key] = value.value("type", "");
    return keys;
  };
  const auto wanted = [](const std::vector<FormKey>& keys) {
    std::map<std::string, std::string> out;
    for (const FormKey& k : keys) out[k.key] = k.type;
    return out;
  };
  EXPECT_EQ(listed(schema.at("properties")), wanted(RequestKeys()));
  EXPECT_EQ(listed(schema.at("$defs").at("field").at("properties")), wanted(FieldKeys()));
  EXPECT_FALSE(schema.at("additionalProperties").get<bool>());
  EXPECT_FALSE(schema.at("$defs").at("field").at("additionalProperties").get<bool>());
}

}  // namespace
}  // namespace fmtinput::cli
