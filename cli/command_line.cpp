#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>

#include <fmtinput/version.h>

#include "cli/output.h"
#include "fmtinput/console/cp437.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput::cli {

namespace {

constexpr const char* kProgram = "formatted-input";

// A mistake on the command line, found after CLI11 has parsed it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the field options given in one place say: before the first --field
// they hold for every field, after a --field for that field alone.
struct Scope {
  bool upper = false;
  bool lower = false;
  FieldRules rules;
  FieldOptions options;
};

// The fields as the command line gives them, in order, each with the options
// that followed it.
struct GivenField {
  std::vector<std::string> args;  // NAME LABEL FORMAT [VALUE]
  Scope scope;
};

struct Given {
  Scope all;
  std::vector<GivenField> fields;
  std::string format, value, prompt, name = "value", output = "lines";
  bool formatted = false, full_screen = false;
  CLI::Option* format_option = nullptr;

  Scope& Current() { return fields.empty() ? all : fields.back().scope; }
};

const char* const kFooter =
    R"(Field options (--upper ... --decimal-point-jumps) given before the first
--field hold for every field; given after a --field, for that field alone.

Keys: Enter submits (in a form: the next field, on the last submits;
Tab, Down the next, Up the previous, PgUp the first, PgDn submits), Esc
restores the field, Ctrl+X cancels, Ctrl+C interrupts.

Exit status: 0 submitted, 1 cancelled (Ctrl+X), 2 bad usage, no terminal
or TERM=dumb, 130 interrupted (Ctrl+C), 143 terminated (SIGTERM).

The interface is drawn on and read from the controlling terminal
(/dev/tty); only the result goes to standard output, so that
v=$(formatted-input ...) captures it. It is drawn inline, like read -p:
from column 1 of the cursor's line, the keys' help and the messages
below the fields, the terminal scrolled up to make room near its bottom;
afterwards the line keeps the value and the cursor is on the next line.
A terminal narrower than the fields shows how many columns they need and
waits, dropping keys, until it is made wider (a narrower help line is cut). --full-screen takes
the whole terminal instead, whatever its size; a form of more fields than
it has rows scrolls. See formatted-input(1).)";

void AddFieldOptions(CLI::App& app, Given& given) {
  const auto flag = [&](const char* name, const char* help, auto set) {
    app.add_flag_callback(
           name, [&given, set] { set(given.Current()); }, help)
        ->trigger_on_parse();
  };
  flag("--upper", "Store typed letters in upper case", [](Scope& s) { s.upper = true; });
  flag("--lower", "Store typed letters in lower case", [](Scope& s) { s.lower = true; });
  flag("--required", "Refuse to submit an empty field", [](Scope& s) { s.rules.required = true; });
  flag("--complete", "Refuse to submit a field with a position not filled",
       [](Scope& s) { s.rules.complete = true; });
  flag("--digits-only", "Digit positions take only digits up to their limit, and the space",
       [](Scope& s) { s.options.digits_only = true; });
  flag("--backspace-everywhere", "Backspace clears at every kind of position",
       [](Scope& s) { s.options.backspace_everywhere = true; });
  flag("--decimal-point-jumps", "In a decimal format, '.' moves to the first place after the point",
       [](Scope& s) { s.options.decimal_point_jumps = true; });
}

void BuildApp(CLI::App& app, Given& given) {
  app.footer(kFooter);
  app.set_version_flag("--version", std::string(kProgram) + " " + FMTINPUT_VERSION_STRING,
                       "Print the version and exit");
  given.format_option = app.add_option("--format", given.format,
                                       "One field with this format (see formatted-input(1))")
                            ->type_name("FORMAT")
                            ->option_text("FORMAT");
  auto* value = app.add_option("--value", given.value, "Its default value")
                    ->type_name("VALUE")
                    ->option_text("VALUE");
  auto* prompt = app.add_option("--prompt", given.prompt, "Text drawn before it")
                     ->type_name("TEXT")
                     ->option_text("TEXT");
  auto* name =
      app.add_option("--name", given.name, "Its name for --output shell and json (default: value)")
          ->type_name("NAME")
          ->option_text("NAME");
  auto* field = app.add_option_function<std::vector<std::string>>(
                       "--field",
                       [&given](const std::vector<std::string>& args) {
                         given.fields.push_back({args, {}});
                       },
                       "A field of a form (repeat for each field)")
                    ->expected(3, 4)
                    ->trigger_on_parse()
                    ->type_name("NAME LABEL FORMAT [VALUE]")
                    ->option_text("NAME LABEL FORMAT [VALUE]");
  for (CLI::Option* single : {given.format_option, value, prompt, name}) single->excludes(field);
  AddFieldOptions(app, given);
  app.add_option("--output", given.output, "lines (one value a line), shell (NAME='value') or json")
      ->type_name("lines|shell|json")
      ->option_text("lines|shell|json")
      ->check(CLI::IsMember({"lines", "shell", "json"}));
  app.add_flag("--formatted", given.formatted,
               "Print the fields as shown, laid into their formats");
  app.add_flag("--full-screen", given.full_screen,
               "Draw on the whole terminal, not inline at the cursor");
}

// The code page 437 bytes of a text given for `option`; UsageError names the
// option and the character when the screen cannot show it or it is a control
// character.
std::string ScreenText(const std::string& text, const std::string& option) {
  std::string bytes;
  try {
    bytes = Utf8ToCp437(text, option);
  } catch (const EncodingError& error) {
    throw UsageError(error.what());
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 32 || byte == 127) {
      throw UsageError(option + ": a control character (code " + std::to_string(byte) +
                       ") at byte " + std::to_string(i + 1) + " cannot be shown");
    }
  }
  return bytes;
}

void CheckFormat(const std::string& format, const std::string& option) {
  const std::string bytes = ScreenText(format, option);
  const bool editable = std::any_of(bytes.begin(), bytes.end(), [](char c) {
    return !IsLiteral({&c, 1});
  });
  if (!editable)
    throw UsageError(option + " '" + format + "': the format has no position to type in");
}

CaseMode CaseOf(const Scope& all, const Scope& own, const std::string& where) {
  for (const Scope* scope : {&own, &all}) {
    if (scope->upper && scope->lower)
      throw UsageError(where + "--upper and --lower exclude each other");
    if (scope->upper) return CaseMode::kUpper;
    if (scope->lower) return CaseMode::kLower;
  }
  return CaseMode::kAsTyped;
}

FieldRequest Combine(const Scope& all, const Scope& own, const std::string& where) {
  FieldRequest field;
  field.case_mode = CaseOf(all, own, where);
  field.rules.required = all.rules.required || own.rules.required;
  field.rules.complete = all.rules.complete || own.rules.complete;
  field.options.digits_only = all.options.digits_only || own.options.digits_only;
  field.options.backspace_everywhere =
      all.options.backspace_everywhere || own.options.backspace_everywhere;
  field.options.decimal_point_jumps =
      all.options.decimal_point_jumps || own.options.decimal_point_jumps;
  return field;
}

OutputMode OutputOf(const std::string& output) {
  if (output == "shell") return OutputMode::kShell;
  if (output == "json") return OutputMode::kJson;
  return OutputMode::kLines;
}

Request SingleField(const Given& given) {
  FieldRequest field = Combine(given.all, Scope{}, "");
  field.name = given.name;
  field.format = given.format;
  field.value = given.value;
  field.label = given.prompt;
  CheckFormat(field.format, "--format");
  ScreenText(field.value, "--value");
  ScreenText(field.label, "--prompt");
  if (field.name.empty()) throw UsageError("--name: the name is empty");
  Request request;
  request.fields.push_back(std::move(field));
  return request;
}

Request Form(const Given& given) {
  Request request;
  request.form = true;
  std::set<std::string> names;
  for (const GivenField& given_field : given.fields) {
    const std::string& name = given_field.args[0];
    const std::string where = "--field " + name + ": ";
    FieldRequest field = Combine(given.all, given_field.scope, where);
    field.name = name;
    field.label = given_field.args[1];
    field.format = given_field.args[2];
    if (given_field.args.size() > 3) field.value = given_field.args[3];
    if (name.empty()) throw UsageError("--field: a field's NAME is empty");
    if (!names.insert(name).second) throw UsageError(where + "the name is given to two fields");
    CheckFormat(field.format, "--field " + name + " FORMAT");
    ScreenText(field.value, "--field " + name + " VALUE");
    ScreenText(field.label, "--field " + name + " LABEL");
    request.fields.push_back(std::move(field));
  }
  return request;
}

// A name is printed as it is (json) or as a variable (shell): it must be
// UTF-8 without a character that a terminal would act on, and for the
// shell a variable name.
void CheckName(const std::string& name, const std::string& where, OutputMode output) {
  if (output == OutputMode::kShell) {
    if (!IsShellName(name)) {
      throw UsageError(where +
                       ": not a shell variable name (letters, digits and _, not starting with a "
                       "digit), which --output shell needs");
    }
    return;
  }
  if (const std::optional<size_t> bad = FindInvalidUtf8(name)) {
    throw UsageError(where + ": the name is not UTF-8 (malformed at byte " +
                     std::to_string(*bad + 1) + ")");
  }
  const std::u32string characters = DecodeUtf8(name).value_or(std::u32string());
  for (char32_t c : characters) {
    if (!IsPrintable(c)) {
      throw UsageError(where + ": the name holds " + CodePointName(c) +
                       ", a control or format character");
    }
  }
}

Request ToRequest(const Given& given) {
  if (given.fields.empty() && given.format_option->count() == 0) {
    throw UsageError("give --format for one field, or --field for each field of a form");
  }
  Request request = given.fields.empty() ? SingleField(given) : Form(given);
  request.output = OutputOf(given.output);
  request.formatted = given.formatted;
  request.display = given.full_screen ? Display::kFullScreen : Display::kInline;
  for (const FieldRequest& field : request.fields) {
    CheckName(field.name, (request.form ? "--field " : "--name ") + field.name, request.output);
  }
  return request;
}

// The message for a mistake, CLI11's or ours: either may quote an argument,
// so the whole of it is made visible.
std::string UsageMessage(const std::string& what) {
  return std::string(kProgram) + ": " + VisibleText(what) + "\nRun '" + kProgram +
         " --help' for the options.\n";
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  CLI::App app{
      "Masked prompts and forms for shell scripts: asks for values in formatted fields "
      "on the terminal and prints them.",
      kProgram};
  Given given;
  BuildApp(app, given);
  std::vector<const char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  if (argv.empty()) argv.push_back(kProgram);

  ParseResult result;
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
    result.request = ToRequest(given);
  } catch (const CLI::CallForHelp&) {
    result.out = app.help();
  } catch (const CLI::CallForVersion& version) {
    result.out = std::string(version.what()) + "\n";
  } catch (const CLI::ParseError& error) {
    result.status = exit_status::kUsage;
    result.err = UsageMessage(error.what());
  } catch (const UsageError& error) {
    result.status = exit_status::kUsage;
    result.err = UsageMessage(error.what());
  }
  return result;
}

std::string HelpText() { return ParseCommandLine({kProgram, "--help"}).out; }

}  // namespace fmtinput::cli
