#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>

#include <fmtinput/version.h>

#include "checks.h"
#include "fmtinput/form/field_kinds.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"
#include "form_file.h"
#include "output.h"
#include "texts.h"

namespace fmtinput::cli {

namespace {

constexpr const char* kProgram = "formatted-input";

// A mistake on the command line, found after CLI11 has parsed it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// CLI11's message for a mistake, in the user's language. CLI11 makes its
// messages in English as it throws them, so the common ones are known by
// their English form and told again from their parts ({name} in the text
// for each part the pattern takes, in order); any other stays as it is.
std::string InTheUsersLanguage(const std::string& what) {
  struct Known {
    const char* pattern;
    const char* english;
    const char* names[3];
  };
  static const Known known[] = {
      {"The following argument was not expected: (.*)",
       N_("The following argument was not expected: {arguments}"),
       {"arguments", "", ""}},
      {"The following arguments were not expected: (.*)",
       N_("The following arguments were not expected: {arguments}"),
       {"arguments", "", ""}},
      {"(\\S+): ([0-9]+) required (\\S+) missing",
       N_("{option}: {count} required {type} missing"),
       {"option", "count", "type"}},
      {"(\\S+): At least ([0-9]+) required but received ([0-9]+)",
       N_("{option}: At least {count} required but received {received}"),
       {"option", "count", "received"}},
      {"(\\S+): (.*) not in (\\{.*\\})",
       N_("{option}: {value} not in {choices}"),
       {"option", "value", "choices"}},
  };
  for (const Known& k : known) {
    std::smatch parts;
    if (!std::regex_match(what, parts, std::regex(k.pattern))) continue;
    const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i].str() : ""; };
    return Fill(Tr(k.english),
                {{k.names[0], part(1)}, {k.names[1], part(2)}, {k.names[2], part(3)}});
  }
  return what;
}

// What the field options given in one place say: before the first --field
// they hold for every field, after a --field for that field alone.
struct Scope {
  std::optional<std::string> text;     // --text N: the field's format, N free positions
  std::optional<std::string> number;   // --number: a number field
  std::optional<std::string> choices;  // --choices 'a|b|c': a choice field
  std::optional<std::string> width;    // --width N: the most columns the field shows
  bool upper = false;
  bool lower = false;
  bool secret = false;
  bool overtype = false;
  FieldRules rules;
  FieldOptions options;
};

// The fields as the command line gives them, in order, each with the options
// that followed it.
struct GivenField {
  std::vector<std::string> args;  // NAME LABEL FORMAT [VALUE] (--choice: CHOICES for FORMAT)
  Scope scope;
  bool choice = false;  // given as --choice
};

// The options a parse builds: every one, or only those a command line names
// (Lean). CLI11 checks each option it adds against every one added before
// it, building it twice, so a start that built all of them spent more than
// half of its instructions there; a command line names a few.
struct Wanted {
  std::optional<std::set<std::string, std::less<>>> names;  // empty: every option
  bool operator()(std::string_view name) const { return !names || names->count(name) != 0; }
};

struct Given {
  Wanted wanted;
  Scope all;
  // Every --field's NAME LABEL FORMAT [VALUE], as TakeFieldArguments took
  // them from the command line; CLI11 sees each --field with its index here.
  std::vector<std::vector<std::string>> field_args;
  std::vector<GivenField> fields;
  std::string format, value, prompt, name = "value", output = "lines", header;
  std::string secret_char = "*", timeout, form_file;
  bool formatted = false, full_screen = false, no_help = false, timeout_submits = false;
  bool accessible = false;
  int output_fd = 1;
  CLI::Option* format_option = nullptr;
  CLI::Option* value_option = nullptr;
  CLI::Option* timeout_option = nullptr;

  Scope& Current() { return fields.empty() ? all : fields.back().scope; }
};

const char* const kFooter = N_(R"(Field options (--upper ... --check) given before the first
--field hold for every field; given after a --field, for that field alone.

Keys: Enter submits (in a form: the next field, on the last submits;
Tab, Down the next, Up the previous, PgUp the first, PgDn submits), Esc
restores the field, Ctrl+X cancels, Ctrl+C interrupts.

Exit status: 0 submitted, 1 cancelled (Ctrl+X; Ctrl+D in the line mode),
2 bad usage or no terminal, 124 timed out (--timeout), 130 interrupted
(Ctrl+C), 143 terminated (SIGTERM).

--accessible, FORMATTED_INPUT_ACCESSIBLE=1 or TERM=dumb asks a line at a
time, each field on a line of its own with what it takes in words; the
terminal's own line editing, Enter keeps a default, Ctrl+D cancels.

--secret draws every character a field holds as '*' (--secret-char);
only the result, on standard output, has the value. --timeout SECONDS
(decimals to the millisecond) ends the run after that long without a
key, each key starting the count again: nothing is printed
(--timeout-submits: the fields are submitted, if they pass every rule).
Under
timeout(1), whose process group is not the terminal's foreground, the
command says so at once and exits 2: use --timeout, or timeout
--foreground.

The interface is drawn on and read from the controlling terminal
(/dev/tty); only the result goes to standard output, so that
v=$(formatted-input ...) captures it. It is drawn inline, like read -p:
from column 1 of the cursor's line, the keys' help and the messages
below the fields, the terminal scrolled up to make room near its bottom;
afterwards the line keeps the value and the cursor is on the next line.
A terminal narrower than the fields shows how many columns they need and
waits, dropping keys, until it is made wider (a narrower help line is
cut). --full-screen takes the whole terminal instead, whatever its size; a
form of more fields than it has rows scrolls.

When standard input is not a terminal, the defaults not given come from
its lines, one a field. See formatted-input(1).)");

void AddFieldOptions(CLI::App& app, Given& given) {
  const auto flag = [&](const char* name, const char* help, auto set) {
    if (!given.wanted(name)) return;
    app.add_flag_callback(
           name, [&given, set] { set(given.Current()); }, help)
        ->trigger_on_parse();
  };
  flag("--upper", Tr("Store typed letters in upper case"), [](Scope& s) { s.upper = true; });
  flag("--lower", Tr("Store typed letters in lower case"), [](Scope& s) { s.lower = true; });
  flag("--required", Tr("Refuse to submit an empty field"),
       [](Scope& s) { s.rules.required = true; });
  flag("--complete", Tr("Refuse to submit a field with an empty position"),
       [](Scope& s) { s.rules.complete = true; });
  flag("--secret", Tr("Draw the field's characters as '*' (a PIN)"),
       [](Scope& s) { s.secret = true; });
  flag("--digits-only", Tr("Digit positions take only digits (and the space)"),
       [](Scope& s) { s.options.digits_only = true; });
  flag("--backspace-everywhere", Tr("Backspace clears at every kind of position"),
       [](Scope& s) { s.options.backspace_everywhere = true; });
  flag("--decimal-point-jumps", Tr("'.' moves to the first place after the point"),
       [](Scope& s) { s.options.decimal_point_jumps = true; });
  flag("--overtype",
       Tr("Open in overtype mode, End to the last position\n(else insert, End after the text)"),
       [](Scope& s) { s.overtype = true; });
  AddCheckOptions(
      app, [&given]() -> FieldRules& { return given.Current().rules; },
      [&given](std::string_view name) { return given.wanted(name); });
  // The field's format, scoped as the rules are: for one field instead of
  // --format, in a form for every field (or the --field after which it
  // comes) whose FORMAT is given as ''.
  if (given.wanted("--text")) {
    app.add_option_function<std::string>(
           "--text",
           [&given](const std::string& positions) {
             std::optional<std::string>& slot = given.Current().text;
             if (slot) throw CLI::ValidationError("--text", Tr("given twice for the same fields"));
             slot = positions;
           },
           Tr("A free-text field of N positions (N '&')"))
        ->trigger_on_parse()
        ->type_name("N")
        ->option_text("N");
  }
  const auto kind = [&app, &given](const char* name, const char* type, const char* help,
                                   std::optional<std::string> Scope::*member) {
    if (!given.wanted(name)) return;
    app.add_option_function<std::string>(
           name,
           [&given, name, member](const std::string& text) {
             std::optional<std::string>& slot = given.Current().*member;
             if (slot) throw CLI::ValidationError(name, Tr("given twice for the same fields"));
             slot = text;
           },
           help)
        ->trigger_on_parse()
        ->type_name(type)
        ->option_text(type);
  };
  kind("--number", "SPEC",
       Tr("A number field such as -9,999,999.99 (- for\nnegatives, , grouping, . decimals)"),
       &Scope::number);
  kind("--choices", "A|B|C", Tr("A field that holds one of the choices"), &Scope::choices);
  if (given.wanted("--width")) {
    app.add_option_function<std::string>(
           "--width",
           [&given](const std::string& columns) {
             std::optional<std::string>& slot = given.Current().width;
             if (slot) throw CLI::ValidationError("--width", Tr("given twice for the same fields"));
             slot = columns;
           },
           Tr("Show at most N columns of the field; a longer\none scrolls within them"))
        ->trigger_on_parse()
        ->type_name("N")
        ->option_text("N");
  }
}

// An option that takes a value, shown in --help and in messages as `type`
// (CLI11 would show the C++ type).
CLI::Option* ShowAs(CLI::Option* option, const char* type) {
  return option->type_name(type)->option_text(type);
}

constexpr const char* kField = "--field";
constexpr const char* kChoice = "--choice";

// One field's options, and --field for a form, which excludes them.
// --format is always built: ToRequest asks whether it was given.
void AddSingleAndFormOptions(CLI::App& app, Given& given) {
  const Wanted& wanted = given.wanted;
  given.format_option =
      ShowAs(app.add_option("--format", given.format,
                            Tr("One field of this format (see formatted-input(1))")),
             "FORMAT");
  CLI::Option* prompt = nullptr;
  CLI::Option* name = nullptr;
  if (wanted("--value")) {
    given.value_option = ShowAs(
        app.add_option("--value", given.value, Tr("Its default value (else stdin's first line)")),
        "VALUE");
  }
  if (wanted("--prompt"))
    prompt = ShowAs(app.add_option("--prompt", given.prompt, Tr("Text drawn before it")), "TEXT");
  if (wanted("--name")) {
    name = ShowAs(app.add_option("--name", given.name,
                                 Tr("Its name for shell and json output; default: value")),
                  "NAME");
  }
  // Its arguments were taken by TakeFieldArguments: CLI11 sees their index.
  CLI::Option* field = nullptr;
  CLI::Option* choice = nullptr;
  if (wanted(kField)) {
    field = app.add_option_function<size_t>(
                   kField,
                   [&given](size_t index) {
                     given.fields.push_back({given.field_args.at(index), {}});
                   },
                   Tr("A field of a form (repeat for each field)"))
                ->trigger_on_parse();
    ShowAs(field, "NAME LABEL FORMAT [VALUE]");
  }
  if (wanted(kChoice)) {
    choice = app.add_option_function<size_t>(
                    kChoice,
                    [&given](size_t index) {
                      given.fields.push_back({given.field_args.at(index), {}, true});
                    },
                    Tr("A choice field of a form, CHOICES as a|b|c"))
                 ->trigger_on_parse();
    ShowAs(choice, "NAME LABEL CHOICES [VALUE]");
  }
  // An exclusion can only fire when both options are given, so both are
  // built then.
  for (CLI::Option* single : {given.format_option, given.value_option, prompt, name}) {
    if (single != nullptr && field != nullptr) single->excludes(field);
    if (single != nullptr && choice != nullptr) single->excludes(choice);
  }
}

// --output-fd's argument: a descriptor's number, digits only (CLI11 alone
// would take "-1" or "+3").
CLI::Validator DescriptorCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        return digits ? std::string()
                      : Fill(Tr("not a descriptor (0, 1, 2, ...): {text}"), {{"text", text}});
      },
      "", "descriptor");
}

// Where the result goes and how the interface is drawn. --timeout is always
// built: ToRequest asks whether it was given, and --timeout-submits needs it.
void AddOutputOptions(CLI::App& app, Given& given) {
  const Wanted& wanted = given.wanted;
  if (wanted("--output")) {
    ShowAs(app.add_option("--output", given.output,
                          Tr("lines (a value a line), shell (NAME='value'), json")),
           "lines|shell|json")
        ->check(CLI::IsMember({"lines", "shell", "json"}));
  }
  if (wanted("--output-fd")) {
    ShowAs(app.add_option("--output-fd", given.output_fd,
                          Tr("Write the result to descriptor N, not stdout")),
           "N")
        ->check(DescriptorCheck());
  }
  if (wanted("--formatted")) {
    app.add_flag("--formatted", given.formatted,
                 Tr("Print the fields as shown, laid into their formats"));
  }
  if (wanted("--full-screen"))
    app.add_flag("--full-screen", given.full_screen, Tr("Draw on the whole terminal, not inline"));
  if (wanted("--accessible")) {
    app.add_flag("--accessible", given.accessible,
                 Tr("Ask a line at a time: no cursor moves, no colour\n(a screen reader)"));
  }
  if (wanted("--header"))
    ShowAs(app.add_option("--header", given.header, Tr("Text drawn above the fields")), "TEXT");
  if (wanted("--no-help"))
    app.add_flag("--no-help", given.no_help, Tr("Leave out the row of the keys' help"));
  if (wanted("--secret-char")) {
    ShowAs(app.add_option("--secret-char", given.secret_char,
                          Tr("The character --secret draws; default: *")),
           "C");
  }
  given.timeout_option = ShowAs(app.add_option("--timeout", given.timeout,
                                               Tr("End after SECONDS without a key (status 124)")),
                                "SECONDS");
  // Read before CLI11 sees the rest (ParseCommandLine): here for --help.
  if (wanted("--form")) {
    ShowAs(app.add_option("--form", given.form_file,
                          Tr("Read the fields and options from a JSON file\n(options given here "
                             "override the file's)")),
           "FILE");
  }
  if (wanted("--timeout-submits")) {
    app.add_flag("--timeout-submits", given.timeout_submits,
                 Tr("When --timeout passes, submit the fields if they\npass every rule (status 0)"))
        ->needs(given.timeout_option);
  }
}

void BuildApp(CLI::App& app, Given& given) {
  app.footer(Tr(kFooter));
  app.set_version_flag("--version", std::string(kProgram) + " " + FMTINPUT_VERSION_STRING,
                       Tr("Print the version and exit"));
  AddSingleAndFormOptions(app, given);
  AddFieldOptions(app, given);
  AddOutputOptions(app, given);
}

// The long options that take a value, as "--name": their value is the next
// argument, whatever it begins with, as CLI11 reads it.
std::set<std::string> OptionsWithAValue(const CLI::App& app) {
  std::set<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_items_expected_max() <= 0) continue;
    for (const std::string& name : option->get_lnames()) names.insert("--" + name);
  }
  names.erase(kField);
  names.erase(kChoice);
  return names;
}

// A --field's arguments from args[at] on: NAME LABEL FORMAT as given,
// whatever they begin with, then VALUE unless the next argument is an
// option (it begins with -- or is -h). `first` is NAME when it came as
// --field=NAME. Moves `at` past what it took.
std::vector<std::string> FieldArguments(const std::vector<std::string>& args, size_t& at,
                                        std::optional<std::string> first,
                                        const std::string& option) {
  std::vector<std::string> taken;
  if (first) taken.push_back(*first);
  while (taken.size() < 3 && at < args.size()) taken.push_back(args[at++]);
  if (taken.size() < 3) {
    // In CLI11's words, as the other options' arguments that are missing.
    throw UsageError(InTheUsersLanguage(option + ": At least 3 required but received " +
                                        std::to_string(taken.size())));
  }
  if (at < args.size() && args[at].rfind("--", 0) != 0 && args[at] != "-h") {
    taken.push_back(args[at++]);
  }
  return taken;
}

// CLI11 takes an argument that begins with '-' and a letter for an option,
// even where --field expects its LABEL ("-Name:"), while it gives --prompt
// and --value the next argument whatever it is. So each --field takes its
// arguments here, into given.field_args, and CLI11 is handed --field and
// their index instead; values of the other options are passed over as
// CLI11 will read them, and everything after "--" is left to it.
std::vector<std::string> TakeFieldArguments(const std::vector<std::string>& args,
                                            const CLI::App& app, Given& given) {
  const std::set<std::string> with_value = OptionsWithAValue(app);
  std::vector<std::string> out;
  size_t at = 0;
  if (at < args.size()) out.push_back(args[at++]);  // the program's name
  while (at < args.size()) {
    const std::string& arg = args[at++];
    std::optional<std::string> first;
    std::string option;
    for (const std::string name : {kField, kChoice}) {
      if (arg == name) option = name;
      if (arg.rfind(name + "=", 0) == 0) {
        option = name;
        first = arg.substr(name.size() + 1);
      }
    }
    if (option.empty()) {
      out.push_back(arg);
      if (arg == "--") break;
      if (with_value.count(arg) != 0 && at < args.size()) out.push_back(args[at++]);
      continue;
    }
    given.field_args.push_back(FieldArguments(args, at, first, option));
    out.push_back(option);
    out.push_back(std::to_string(given.field_args.size() - 1));
  }
  out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
  return out;
}

// A control character of ASCII a text given for `option` holds: UsageError
// naming the option, the code and the byte.
void RefuseAsciiControls(const std::string& text, const std::string& option) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 32 || byte == 127) {
      throw UsageError(Fill(
          Tr("{option}: a control character (code {code}) at byte {byte} "
             "cannot be shown"),
          {{"option", option}, {"code", std::to_string(byte)}, {"byte", std::to_string(i + 1)}}));
    }
  }
}

// A text given for `option` that is drawn beside the fields (a label, a
// prompt): any printable character. UsageError names the option and the
// character when it is malformed UTF-8 or cannot be shown.
void CheckLabelText(const std::string& text, const std::string& option) {
  RefuseAsciiControls(text, option);
  try {
    Utf8TextColumns(text, option);
  } catch (const EncodingError& error) {
    throw UsageError(error.what());
  }
}

// The characters of a text given for `option` that stands in a field's
// cells (a format, a value): each printable and one column wide.
std::u32string FieldText(const std::string& text, const std::string& option) {
  RefuseAsciiControls(text, option);
  try {
    return Utf8ToFieldCharacters(text, option);
  } catch (const EncodingError& error) {
    throw UsageError(error.what());
  }
}

// A default that the field cannot take whole (a character no placeholder
// takes, data beyond the last one): UsageError naming `option` and the
// first character refused. The field lays a default as a paste (or, when
// it is a text the field can show, cell for cell), as EditField does.
void CheckDefault(const FieldRequest& field, const std::string& value, const std::string& option) {
  try {
    DisplayText(ToField(field), value);
  } catch (const ValueRefused& error) {
    throw UsageError(option + ": " + error.reason + " '" + field.format + "'");
  }
}

// A default for `option`: text that can stand in the field's cells
// (FieldText) and that the field takes whole (CheckDefault). The message
// for a secret field's default quotes nothing of it, not even the character
// refused: standard error is most often the terminal the field hides it on.
void CheckValue(const FieldRequest& field, const std::string& value, const std::string& option) {
  try {
    FieldText(value, option);
    const bool no_choice =
        !field.choices.empty() && !value.empty() &&
        std::find(field.choices.begin(), field.choices.end(), value) == field.choices.end();
    if (no_choice) {
      throw UsageError(Fill(Tr("{option} '{value}': not one of the choices"),
                            {{"option", option}, {"value", value}}));
    }
    if (field.number && !NumberData(ParseNumberSpec(*field.number), value)) {
      throw UsageError(Fill(Tr("{option} '{value}': not a number the field '{number}' holds"),
                            {{"option", option}, {"value", value}, {"number", *field.number}}));
    }
    CheckDefault(field, value, option);
  } catch (const UsageError&) {
    if (!field.secret) throw;
    throw UsageError(Fill(Tr("{option}: the value cannot stand in the field '{format}' (a "
                             "--secret value is not quoted)"),
                          {{"option", option}, {"format", field.format}}));
  }
}

void CheckFormat(const std::string& format, const std::string& option) {
  const std::u32string characters = FieldText(format, option);
  const bool editable = std::any_of(characters.begin(), characters.end(),
                                    [](char32_t c) { return !IsLiteralChar(c); });
  if (!editable)
    throw UsageError(Fill(Tr("{option} '{format}': the format has no position to type in"),
                          {{"option", option}, {"format", format}}));
}

// --required and --complete ask for something typed; in a format whose every
// position takes only the space ('~') nothing can be, and the user could
// never submit (--required) or the rule would ask for nothing (--complete).
// `where` is "" or "--field NAME: ".
void CheckRulesCanBeMet(const FieldRequest& field, const std::string& where) {
  // A number or a choice is as long as it is: no position of it is to be
  // filled, and --complete would refuse every shorter one.
  if (field.rules.complete && (field.number || !field.choices.empty()))
    throw UsageError(where + Tr("--complete is for a format's fields, not --number or --choices"));
  const std::u32string characters = FieldText(field.format, "FORMAT");
  const bool takes_more = std::any_of(characters.begin(), characters.end(),
                                      [](char32_t c) { return c != '~' && !IsLiteralChar(c); });
  if (takes_more) return;
  for (const auto& [on, rule] : {std::pair{field.rules.required, "--required"},
                                 std::pair{field.rules.complete, "--complete"}}) {
    if (on) {
      throw UsageError(where + Fill(Tr("{rule} can never be met: every position of the format "
                                       "'{format}' takes only the space"),
                                    {{"rule", rule}, {"format", field.format}}));
    }
  }
}

CaseMode CaseOf(const Scope& all, const Scope& own, const std::string& where) {
  for (const Scope* scope : {&own, &all}) {
    if (scope->upper && scope->lower)
      throw UsageError(where + Tr("--upper and --lower exclude each other"));
    if (scope->upper) return CaseMode::kUpper;
    if (scope->lower) return CaseMode::kLower;
  }
  return CaseMode::kAsTyped;
}

// The least --width: a window of the cursor's column and a mark at each
// edge. The most: a field's widest.
constexpr long kLeastWidth = 3;
constexpr long kMostWidth = 32767;

// The columns of --width N.
int WidthColumns(const std::string& columns) {
  const bool digits =
      !columns.empty() && columns.size() <= 5 &&
      std::all_of(columns.begin(), columns.end(), [](char c) { return c >= '0' && c <= '9'; });
  const long count = digits ? std::stol(columns) : 0;
  if (count < kLeastWidth || count > kMostWidth) {
    throw UsageError(Fill(Tr("--width '{columns}': give the columns, {least} to {most}"),
                          {{"columns", columns},
                           {"least", std::to_string(kLeastWidth)},
                           {"most", std::to_string(kMostWidth)}}));
  }
  return static_cast<int>(count);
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
  if (all.secret || own.secret) field.secret = U'*';
  field.overtype = all.overtype || own.overtype;
  const std::optional<std::string>& width = own.width ? own.width : all.width;
  if (width) field.width = WidthColumns(*width);
  CombineChecks(all.rules, own.rules, field.rules);
  return field;
}

// The most positions --text gives a field: a field's widest.
constexpr long kMostTextPositions = 32767;

// The format of --text N: N free positions.
std::string TextFormat(const std::string& positions) {
  const bool digits =
      !positions.empty() && positions.size() <= 5 &&
      std::all_of(positions.begin(), positions.end(), [](char c) { return c >= '0' && c <= '9'; });
  const long count = digits ? std::stol(positions) : 0;
  if (count < 1 || count > kMostTextPositions) {
    throw UsageError(
        Fill(Tr("--text '{positions}': give the positions, 1 to {most}"),
             {{"positions", positions}, {"most", std::to_string(kMostTextPositions)}}));
  }
  return std::string(static_cast<size_t>(count), '&');
}

// The choices of --choices and --choice: split at '|'.
std::vector<std::string> SplitChoices(const std::string& text) {
  std::vector<std::string> choices;
  size_t at = 0;
  for (;;) {
    const size_t bar = text.find('|', at);
    choices.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return choices;
    at = bar + 1;
  }
}

// Makes the field a choice field of `text`'s choices (given for `option`).
void MakeChoiceField(FieldRequest& field, const std::string& text, const std::string& option) {
  RefuseAsciiControls(text, option);
  field.choices = SplitChoices(text);
  try {
    field.format = ChoiceField(field.choices).format;
  } catch (const std::invalid_argument& error) {
    throw UsageError(option + " '" + text + "': " + error.what());
  }
}

// Makes the field a number field of the pattern --number gives.
void MakeNumberField(FieldRequest& field, const std::string& spec) {
  try {
    field.format = NumberField(spec).format;
  } catch (const std::invalid_argument& error) {
    throw UsageError("--" + std::string(error.what()));
  }
  field.number = spec;
}

// Sets the field's format (and kind): its own FORMAT (a --field's; "" for
// none), or what the kind option of its own scope, else of every field's,
// gives (--text, --number, --choices; one at most): a field's own kind
// option needs its FORMAT given as ''.
void SetFormat(FieldRequest& field, const std::string& given, const Scope& all, const Scope& own,
               const std::string& where) {
  field.format = given;
  const auto kind_of = [&where](const Scope& scope) -> std::optional<std::string> {
    int count = 0;
    std::optional<std::string> which;
    for (const auto& [option, value] :
         {std::pair{"--text", &scope.text}, std::pair{"--number", &scope.number},
          std::pair{"--choices", &scope.choices}}) {
      if (!*value) continue;
      ++count;
      which = option;
    }
    if (count > 1)
      throw UsageError(where + Tr("--text, --number and --choices exclude each other"));
    return which;
  };
  const std::optional<std::string> own_kind = kind_of(own);
  const std::optional<std::string> all_kind = kind_of(all);
  const Scope* scope = own_kind ? &own : &all;
  const std::optional<std::string>& kind = own_kind ? own_kind : all_kind;
  if (!kind) return;
  if (!given.empty()) {
    if (!own_kind) return;  // a kind for every field leaves a FORMAT given alone
    throw UsageError(where +
                     Fill(Tr("{option} gives the format; give FORMAT as ''"), {{"option", *kind}}));
  }
  if (scope->text) field.format = TextFormat(*scope->text);
  if (scope->number) MakeNumberField(field, *scope->number);
  if (scope->choices) MakeChoiceField(field, *scope->choices, "--choices");
}

// --secret-char's character: one, printable and one column wide.
char32_t SecretChar(const std::string& text) {
  const std::u32string characters = FieldText(text, "--secret-char");
  if (characters.size() != 1) {
    throw UsageError(Fill(Tr("--secret-char '{text}': give one character"), {{"text", text}}));
  }
  return characters[0];
}

// The most seconds --timeout takes: the wait's milliseconds fit in an int.
constexpr long long kMostTimeoutSeconds = 1000000;

// --timeout's SECONDS: a number more than zero, to the millisecond at most
// (1, 2.5, 0.25), as digits, a point and digits, without a sign or an
// exponent.
std::chrono::milliseconds TimeoutOf(const std::string& text) {
  const std::string bad = "--timeout '" + text + "': ";
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const auto digits = [](const std::string& part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(fraction) ||
      (point != std::string::npos && fraction.empty())) {
    throw UsageError(bad + Tr("not a number of seconds (such as 30 or 2.5)"));
  }
  if (fraction.size() > 3) throw UsageError(bad + Tr("at most 3 places after the point"));
  const std::string too_long =
      bad + Fill(Tr("at most {most} seconds"), {{"most", std::to_string(kMostTimeoutSeconds)}});
  const size_t first = whole.find_first_not_of('0');
  if (first != std::string::npos && whole.size() - first > 7) throw UsageError(too_long);
  const long long seconds = std::stoll(whole);
  const long long ms = seconds * 1000 + std::stoll((fraction + "000").substr(0, 3));
  if (ms <= 0) throw UsageError(bad + Tr("must be more than 0"));
  if (ms > kMostTimeoutSeconds * 1000) throw UsageError(too_long);
  return std::chrono::milliseconds(ms);
}

OutputMode OutputOf(const std::string& output) {
  if (output == "shell") return OutputMode::kShell;
  if (output == "json") return OutputMode::kJson;
  return OutputMode::kLines;
}

Request SingleField(const Given& given) {
  FieldRequest field = Combine(given.all, Scope{}, "");
  field.name = given.name;
  for (const auto& [option, kind] :
       {std::pair{"--text", &given.all.text}, std::pair{"--number", &given.all.number},
        std::pair{"--choices", &given.all.choices}}) {
    if (given.format_option->count() > 0 && *kind)
      throw UsageError(Fill(Tr("--format and {option} exclude each other"), {{"option", option}}));
  }
  SetFormat(field, given.format, given.all, Scope{}, "");
  field.value = given.value;
  field.value_given = given.value_option != nullptr && given.value_option->count() > 0;
  field.label = given.prompt;
  CheckFormat(field.format, "--format");
  CheckRulesCanBeMet(field, "");
  CheckValue(field, field.value, "--value");
  CheckLabelText(field.label, "--prompt");
  if (const std::string bad = ChecksError(field); !bad.empty()) throw UsageError(bad);
  if (field.name.empty()) throw UsageError(Tr("--name: the name is empty"));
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
    const std::string option = given_field.choice ? "--choice " : "--field ";
    const std::string where = option + name + ": ";
    FieldRequest field = Combine(given.all, given_field.scope, where);
    field.name = name;
    field.label = given_field.args[1];
    if (given_field.choice) {
      MakeChoiceField(field, given_field.args[2], "--choice " + name + " CHOICES");
    } else {
      SetFormat(field, given_field.args[2], given.all, given_field.scope, where);
    }
    if (given_field.args.size() > 3) {
      field.value = given_field.args[3];
      field.value_given = true;
    }
    if (name.empty()) throw UsageError(Tr("--field: a field's NAME is empty"));
    if (!names.insert(name).second) throw UsageError(where + Tr("the name is given to two fields"));
    CheckFormat(field.format, option + name + " FORMAT");
    CheckRulesCanBeMet(field, where);
    CheckValue(field, field.value, option + name + " VALUE");
    CheckLabelText(field.label, option + name + " LABEL");
    if (const std::string bad = ChecksError(field); !bad.empty()) throw UsageError(where + bad);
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
      throw UsageError(where + ": " +
                       Tr("not a shell variable name (letters, digits and _, not starting with a "
                          "digit), which --output shell needs"));
    }
    if (IsShellSpecialName(name)) {
      throw UsageError(where + ": " +
                       Fill(Tr("a variable the shell sets or reads itself, which --output shell "
                               "must not set; use a prefix, such as form_{name}"),
                            {{"name", name}}));
    }
    return;
  }
  if (const std::optional<size_t> bad = FindInvalidUtf8(name)) {
    throw UsageError(where + ": " +
                     Fill(Tr("the name is not UTF-8 (malformed at byte {byte})"),
                          {{"byte", std::to_string(*bad + 1)}}));
  }
  const std::u32string characters = DecodeUtf8(name).value_or(std::u32string());
  for (char32_t c : characters) {
    if (!IsPrintable(c)) {
      throw UsageError(where + ": " +
                       Fill(Tr("the name holds {character}, a control or format character"),
                            {{"character", CodePointName(c)}}));
    }
  }
}

Request ToRequest(const Given& given) {
  const bool kind = given.all.text || given.all.number || given.all.choices;
  if (given.fields.empty() && given.format_option->count() == 0 && !kind) {
    throw UsageError(Tr("give --format for one field, or --field for each field of a form"));
  }
  Request request = given.fields.empty() ? SingleField(given) : Form(given);
  request.output = OutputOf(given.output);
  request.formatted = given.formatted;
  request.display = given.full_screen ? Display::kFullScreen : Display::kInline;
  request.accessible = given.accessible;
  request.header = given.header;
  CheckLabelText(request.header, "--header");
  request.help = !given.no_help;
  request.output_fd = given.output_fd;
  const char32_t secret_char = SecretChar(given.secret_char);
  for (FieldRequest& field : request.fields) {
    if (field.secret) field.secret = secret_char;
  }
  if (given.timeout_option->count() > 0) request.timeout = TimeoutOf(given.timeout);
  request.timeout_submits = given.timeout_submits;
  for (const FieldRequest& field : request.fields) {
    CheckName(field.name, (request.form ? "--field " : "--name ") + field.name, request.output);
  }
  return request;
}

// The options an app made by `add` has, as "--name".
template <typename Add>
std::vector<OptionSpelling> SpellingsOf(Add add) {
  CLI::App app;
  Given given;
  add(app, given);
  std::vector<OptionSpelling> spellings;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) {
      if (name == "help") continue;  // CLI11's own
      spellings.push_back({"--" + name, option->get_items_expected_max() > 0});
    }
  }
  return spellings;
}

// The long options a command line names ("--name" and "--name=..."), every
// argument taken for one, values too; nothing (build them all) when it may
// ask for the help: -h, or an argument that CLI11 could read as short
// options.
std::optional<std::set<std::string, std::less<>>> NamedOptions(
    const std::vector<std::string>& args) {
  std::set<std::string, std::less<>> names;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) == 0) {
      names.insert(arg.substr(0, arg.find('=')));
    } else if (arg.rfind("-h", 0) == 0) {
      return std::nullopt;
    }
  }
  return names;
}

// One parse with the options `wanted` builds; *version set when the result
// is --version's.
ParseResult Parse(const std::vector<std::string>& args, Wanted wanted, bool* version = nullptr) {
  CLI::App app{Tr("Masked prompts and forms for shell scripts: asks for values in formatted\n"
                  "fields on the terminal and prints them."),
               kProgram};
  // CLI11's own words in the help: its headings, and the group every
  // option is in (set before any option is made, the help flag too).
  app.get_formatter()->label("Usage", Tr("Usage"));
  app.get_formatter()->label("OPTIONS", Tr("OPTIONS"));
  app.option_defaults()->group(Tr("Options"));
  app.set_help_flag("-h,--help", Tr("Print this help message and exit"));
  Given given;
  given.wanted = std::move(wanted);
  BuildApp(app, given);

  ParseResult result;
  try {
    const std::vector<std::string> taken = TakeFieldArguments(args, app, given);
    std::vector<const char*> argv;
    argv.reserve(taken.size() + 1);
    for (const std::string& arg : taken) argv.push_back(arg.c_str());
    if (argv.empty()) argv.push_back(kProgram);
    app.parse(static_cast<int>(argv.size()), argv.data());
    result.request = ToRequest(given);
  } catch (const CLI::CallForHelp&) {
    result.out = app.help();
  } catch (const CLI::CallForVersion& called) {
    result.out = std::string(called.what()) + "\n";
    if (version != nullptr) *version = true;
  } catch (const CLI::ParseError& error) {
    result.status = exit_status::kUsage;
    result.err = InTheUsersLanguage(error.what());
  } catch (const UsageError& error) {
    result.status = exit_status::kUsage;
    result.err = error.what();
  }
  return result;
}

}  // namespace

// A command line that parses with the options it names parses alike with all
// of them (an option not given sets nothing, and every exclusion or need
// between two given options is there), and --version says the same; anything
// else (a mistake, the help) is parsed again with every option, so that its
// message and output are what they always were.
ParseResult ParseArguments(const std::vector<std::string>& args) {
  if (std::optional<std::set<std::string, std::less<>>> named = NamedOptions(args)) {
    bool version = false;
    ParseResult lean = Parse(args, Wanted{std::move(named)}, &version);
    if (lean.request || version) return lean;
  }
  return Parse(args, Wanted{});
}

// The message for a mistake, CLI11's or ours: either may quote an argument,
// so the whole of it is made visible.
std::string UsageMessage(const std::string& what) {
  return std::string(kProgram) + ": " + VisibleText(what) + "\n" +
         Fill(Tr("Run '{program} --help' for the options."), {{"program", kProgram}}) + "\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  if (std::optional<ParseResult> from_file = ParseWithFormFile(args)) return *from_file;
  ParseResult result = ParseArguments(args);
  if (!result.err.empty()) result.err = UsageMessage(result.err);
  return result;
}

std::vector<OptionSpelling> FieldOptionSpellings() { return SpellingsOf(AddFieldOptions); }

std::vector<OptionSpelling> RequestOptionSpellings() {
  std::vector<OptionSpelling> spellings = SpellingsOf(AddOutputOptions);
  std::erase_if(spellings, [](const OptionSpelling& s) { return s.name == "--form"; });
  return spellings;
}

namespace detail {
ParseResult ParseWithEveryOption(const std::vector<std::string>& args) {
  ParseResult result = Parse(args, Wanted{});
  if (!result.err.empty()) result.err = UsageMessage(result.err);
  return result;
}
}  // namespace detail

size_t DefaultLinesWanted(const Request& request) {
  size_t wanted = 0;
  for (size_t i = 0; i < request.fields.size(); ++i) {
    if (!request.fields[i].value_given) wanted = i + 1;
  }
  return wanted;
}

std::string TakeDefaultLines(Request& request, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < request.fields.size() && i < lines.size(); ++i) {
    FieldRequest& field = request.fields[i];
    if (field.value_given) continue;
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where =
        Fill(Tr("standard input, line {line} (the default of {option})"),
             {{"line", std::to_string(i + 1)},
              {"option", request.form ? "--field " + field.name : std::string("--format")}});
    try {
      CheckValue(field, line, where);
    } catch (const UsageError& error) {
      return error.what();
    }
    field.value = std::move(line);
  }
  return {};
}

std::string HelpText() { return ParseCommandLine({kProgram, "--help"}).out; }

}  // namespace fmtinput::cli
