#include "form_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "command_line.h"
#include "fmtinput/form/rules.h"

namespace fmtinput::cli {

namespace {

using nlohmann::json;

// The key of an option: "--digits-only" is "digits_only".
std::string KeyOf(std::string_view option) {
  std::string key(option.substr(option.rfind("--", 0) == 0 ? 2 : 0));
  std::replace(key.begin(), key.end(), '-', '_');
  return key;
}

std::string OptionOf(std::string_view key) {
  std::string option = "--" + std::string(key);
  std::replace(option.begin(), option.end(), '_', '-');
  return option;
}

// Options whose argument is a number: given as a JSON number.
const std::set<std::string>& NumberKeys() {
  static const std::set<std::string> keys = {"timeout", "output_fd", "text", "width"};
  return keys;
}
const std::set<std::string>& IntegerKeys() {
  static const std::set<std::string> keys = {"output_fd", "text", "width"};
  return keys;
}

std::string TypeOfOption(const OptionSpelling& option) {
  if (!option.takes_value) return "boolean";
  const std::string key = KeyOf(option.name);
  if (IntegerKeys().count(key) != 0) return "integer";
  if (NumberKeys().count(key) != 0) return "number";
  return "string";
}

// A field's keys that are not options of the command line's.
constexpr const char* kKindKeys[] = {"format", "number", "choices", "text"};

std::string Path(const std::string& at, const std::string& key) {
  return at.empty() ? key : at + "." + key;
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw FormFileError(path + ": " + what);
}

std::string Article(const std::string& type) {
  return (type == "array" || type == "integer" || type == "object") ? "an " : "a ";
}

// value as `type`, or FormFileError naming `path`.
void CheckType(const json& value, const std::string& type, const std::string& path) {
  const bool good =
      (type == "string" && value.is_string()) || (type == "boolean" && value.is_boolean()) ||
      (type == "integer" && value.is_number_integer()) || (type == "number" && value.is_number()) ||
      (type == "array" && value.is_array()) || (type == "object" && value.is_object());
  if (good) return;
  std::string found = value.type_name();
  if (value.is_number() || value.is_boolean() || value.is_null())
    found += " (" + value.dump() + ")";
  Fail(path, Article(type) + type + " is needed, not " + Article(found) + found);
}

// The type of every key of `keys`.
std::string TypeIn(const std::vector<FormKey>& keys, const std::string& key) {
  for (const FormKey& k : keys) {
    if (k.key == key) return k.type;
  }
  return {};
}

// An option's argument as the command line writes it.
std::string ArgumentOf(const json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The arguments of option `key` given as `value` (of its type): a flag
// when true, nothing when false, else --option=VALUE, which the command
// line reads as VALUE whatever it begins with.
std::vector<std::string> OptionArguments(const std::string& key, const json& value) {
  if (value.is_boolean())
    return value.get<bool>() ? std::vector{OptionOf(key)} : std::vector<std::string>{};
  return {OptionOf(key) + "=" + ArgumentOf(value)};
}

const std::vector<FormKey>& FieldOptionKeys() {
  static const std::vector<FormKey> keys = [] {
    std::vector<FormKey> found;
    for (const OptionSpelling& option : FieldOptionSpellings()) {
      const std::string key = KeyOf(option.name);
      if (std::find(std::begin(kKindKeys), std::end(kKindKeys), key) != std::end(kKindKeys))
        continue;
      found.push_back({key, TypeOfOption(option)});
    }
    return found;
  }();
  return keys;
}

// The request's options: --no-help is "help": false.
const std::vector<FormKey>& RequestOptionKeys() {
  static const std::vector<FormKey> keys = [] {
    std::vector<FormKey> found;
    for (const OptionSpelling& option : RequestOptionSpellings()) {
      if (option.name == "--no-help") {
        found.push_back({"help", "boolean"});
        continue;
      }
      found.push_back({KeyOf(option.name), TypeOfOption(option)});
    }
    return found;
  }();
  return keys;
}

// The request's option `key` (of `keys`) given as `value`.
std::vector<std::string> RequestArguments(const std::string& key, const json& value) {
  if (key == "help")
    return value.get<bool>() ? std::vector<std::string>{} : std::vector{std::string("--no-help")};
  return OptionArguments(key, value);
}

// The kind key a field gives (one of kKindKeys), or FailsFormFileError.
std::string KindOf(const json& field, const std::string& at) {
  std::vector<std::string> given;
  for (const char* key : kKindKeys) {
    if (field.contains(key)) given.emplace_back(key);
  }
  if (given.size() == 1) return given[0];
  if (given.empty()) Fail(at, "give one of format, number, choices or text");
  Fail(Path(at, given[1]), given[0] + " and " + given[1] + " exclude each other");
}

// The choices as --choices and --choice write them: a|b|c.
std::string ChoicesArgument(const json& choices, const std::string& path) {
  if (choices.empty()) Fail(path, "give at least one choice");
  std::string joined;
  for (size_t i = 0; i < choices.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    CheckType(choices[i], "string", at);
    const std::string choice = choices[i].get<std::string>();
    if (choice.find('|') != std::string::npos) Fail(at, "a choice cannot hold '|'");
    if (i > 0) joined += '|';
    joined += choice;
  }
  return joined;
}

// The field's format argument and the options its kind adds: FORMAT, or
// '' and --number / --text; for a choice field CHOICES (`choice` set).
struct KindArguments {
  std::string format;
  std::vector<std::string> options;
  bool choice = false;
};

KindArguments KindArgumentsOf(const json& field, const std::string& at, bool prompt) {
  const std::string kind = KindOf(field, at);
  const json& value = field.at(kind);
  const std::string path = Path(at, kind);
  KindArguments out;
  if (kind == "format") {
    CheckType(value, "string", path);
    out.format = value.get<std::string>();
    if (prompt) out.options = {"--format=" + out.format};
  } else if (kind == "choices") {
    CheckType(value, "array", path);
    out.format = ChoicesArgument(value, path);
    out.choice = true;
    if (prompt) out.options = {"--choices=" + out.format};
  } else {
    CheckType(value, kind == "text" ? "integer" : "string", path);
    out.options = {OptionOf(kind) + "=" + ArgumentOf(value)};
  }
  return out;
}

// The field's condition: {"field": NAME, "equals": TEXT} or {"field":
// NAME, "matches": REGEX}, NAME one of `earlier`.
AskWhen WhenOf(const json& when, const std::string& path, const std::vector<std::string>& earlier) {
  CheckType(when, "object", path);
  for (const auto& [key, value] : when.items()) {
    if (key != "field" && key != "equals" && key != "matches")
      Fail(Path(path, key), "not a key of \"when\" (field, equals, matches)");
    CheckType(value, "string", Path(path, key));
  }
  if (!when.contains("field")) Fail(path, "give the field it looks at (\"field\")");
  AskWhen out;
  out.field = when.at("field").get<std::string>();
  if (std::find(earlier.begin(), earlier.end(), out.field) == earlier.end())
    Fail(Path(path, "field"), "no earlier field is named '" + out.field + "'");
  const bool equals = when.contains("equals");
  const bool matches = when.contains("matches");
  if (equals == matches) Fail(path, "give one of \"equals\" and \"matches\"");
  if (equals) out.equals = when.at("equals").get<std::string>();
  if (matches) {
    out.matches = when.at("matches").get<std::string>();
    try {
      Pattern pattern(*out.matches);
    } catch (const RuleError& error) {
      Fail(Path(path, "matches"), error.what());
    }
  }
  return out;
}

// A form's field `at` as arguments; its name and condition go to `out`.
void ReadField(const json& field, const std::string& at, FormArguments& out) {
  CheckType(field, "object", at);
  for (const auto& [key, value] : field.items()) {
    const std::string type = TypeIn(FieldKeys(), key);
    if (type.empty()) Fail(Path(at, key), "not a key of a field");
    CheckType(value, type, Path(at, key));
  }
  if (!field.contains("name")) Fail(at, "give the field's \"name\"");
  const std::string name = field.at("name").get<std::string>();
  const std::string label = field.value("label", std::string());
  const KindArguments kind = KindArgumentsOf(field, at, false);
  std::vector<std::string> args = {kind.choice ? "--choice" : "--field", name, label, kind.format};
  if (field.contains("value")) {
    const std::string value = field.at("value").get<std::string>();
    // The command line takes an argument after FORMAT that begins with
    // "--" (or is -h) for the next option, not for the value.
    if (value.rfind("--", 0) == 0 || value == "-h")
      Fail(Path(at, "value"), "a default cannot begin with \"--\" or be \"-h\"");
    args.push_back(value);
  }
  args.insert(args.end(), kind.options.begin(), kind.options.end());
  for (const FormKey& option : FieldOptionKeys()) {
    if (!field.contains(option.key)) continue;
    const std::vector<std::string> more = OptionArguments(option.key, field.at(option.key));
    args.insert(args.end(), more.begin(), more.end());
  }
  std::optional<AskWhen> when;
  if (field.contains("when")) when = WhenOf(field.at("when"), Path(at, "when"), out.names);
  out.fields.push_back(std::move(args));
  out.field_paths.push_back(at);
  out.names.push_back(name);
  out.when.push_back(std::move(when));
}

// prompt()'s one field, with the request's options in the same object.
void ReadPrompt(const json& description, FormArguments& out) {
  std::vector<std::string> args;
  const KindArguments kind = KindArgumentsOf(description, "", true);
  args.insert(args.end(), kind.options.begin(), kind.options.end());
  for (const auto& [key, value] : description.items()) {
    if (std::find(std::begin(kKindKeys), std::end(kKindKeys), key) != std::end(kKindKeys)) continue;
    if (key == "value" || key == "prompt" || key == "name") {
      CheckType(value, "string", key);
      args.push_back(OptionOf(key) + "=" + value.get<std::string>());
      continue;
    }
    if (const std::string type = TypeIn(FieldOptionKeys(), key); !type.empty()) {
      CheckType(value, type, key);
      const std::vector<std::string> more = OptionArguments(key, value);
      args.insert(args.end(), more.begin(), more.end());
      continue;
    }
    const std::string type = TypeIn(RequestOptionKeys(), key);
    if (type.empty()) Fail(key, "not an option of a prompt");
    CheckType(value, type, key);
    out.options.push_back(RequestArguments(key, value));
    out.option_paths.push_back(key);
  }
  out.fields.push_back(std::move(args));
  out.field_paths.emplace_back();
  out.names.push_back(description.value("name", std::string("value")));
  out.when.emplace_back();
}

// The option that a message starts with ("--date DMY: ..."), or "".
std::string LeadingOption(const std::string& message) {
  if (message.rfind("--", 0) != 0) return {};
  const size_t end = message.find_first_of(" :=", 2);
  return message.substr(0, end);
}

// A message of the command line's, about the field of `path` named `name`
// (given as --field or --choice) or, when `path` is "" (a prompt's), about
// one field alone, said with the description's paths: "--field a FORMAT
// '5': ..." becomes "fields[0].format '5': ...".
std::string SayForField(std::string message, const std::string& path, const std::string& name) {
  if (message == "--field: a field's NAME is empty")
    return Path(path, "name") + ": the name is empty";
  for (const char* option : {"--field ", "--choice "}) {
    const std::string own = option + name;
    if (message.rfind(own, 0) != 0) continue;
    std::string rest = message.substr(own.size());
    for (const auto& [part, key] :
         {std::pair{" FORMAT", "format"}, std::pair{" CHOICES", "choices"},
          std::pair{" VALUE", "value"}, std::pair{" LABEL", "label"}}) {
      if (rest.rfind(part, 0) == 0) return Path(path, key) + rest.substr(std::strlen(part));
    }
    if (rest.rfind(": ", 0) == 0) {
      message = rest.substr(2);
      break;
    }
    return (path.empty() ? std::string("the field") : path) + rest;
  }
  if (const std::string option = LeadingOption(message); !option.empty()) {
    return Path(path, KeyOf(option)) + message.substr(option.size());
  }
  return (path.empty() ? std::string("the field") : path) + ": " + message;
}

// The command line's options given in `args` (args[0] the program's), as
// "--name", and whether one of them gives a field.
std::set<std::string> OptionsGiven(const std::vector<std::string>& args) {
  std::set<std::string> with_value;
  for (const auto& spellings : {FieldOptionSpellings(), RequestOptionSpellings()}) {
    for (const OptionSpelling& option : spellings) {
      if (option.takes_value) with_value.insert(option.name);
    }
  }
  for (const char* single : {"--format", "--value", "--prompt", "--name", "--form"}) {
    with_value.insert(single);
  }
  std::set<std::string> given;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (arg.rfind("--", 0) != 0) continue;
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    given.insert(name);
    if (equals == std::string::npos && with_value.count(name) != 0) ++i;
  }
  return given;
}

// The arguments for the request: the command line's, then the
// description's options that it does not override, then the first `fields`
// fields.
std::vector<std::string> Arguments(const FormArguments& form, const std::vector<std::string>& cli,
                                   size_t fields) {
  const std::set<std::string> given = OptionsGiven(cli);
  std::vector<std::string> args(cli.begin(), cli.end());
  if (args.empty()) args.emplace_back("formatted-input");
  for (size_t i = 0; i < form.options.size(); ++i) {
    const std::string& key = form.option_paths[i];
    const std::string option = key == "help" ? "--no-help" : OptionOf(key);
    if (given.count(option) != 0) continue;
    args.insert(args.end(), form.options[i].begin(), form.options[i].end());
  }
  for (size_t i = 0; i < fields && i < form.fields.size(); ++i) {
    args.insert(args.end(), form.fields[i].begin(), form.fields[i].end());
  }
  return args;
}

}  // namespace

json ParseFormText(std::string_view text) {
  // Keys given twice are refused (nlohmann would keep the last): one set
  // of keys for each object open.
  std::vector<std::set<std::string>> open;
  std::string twice;
  const json::parser_callback_t callback = [&open, &twice](int, json::parse_event_t event,
                                                           json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: open.emplace_back(); break;
      case json::parse_event_t::object_end:
        if (!open.empty()) open.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && twice.empty())
          twice = parsed.get<std::string>();
        break;
      default: break;
    }
    return true;
  };
  json parsed;
  try {
    parsed = json::parse(text.begin(), text.end(), callback);
  } catch (const json::parse_error& error) {
    std::string what = error.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
    if (const size_t bracket = what.find("] ");
        what.rfind("[json", 0) == 0 && bracket != std::string::npos)
      what.erase(0, bracket + 2);
    throw FormFileError("not valid JSON: " + what);
  }
  if (!twice.empty()) throw FormFileError("the key \"" + twice + "\" is given twice in one object");
  return parsed;
}

std::vector<FormKey> FieldKeys() {
  std::vector<FormKey> keys = {{"name", "string"},   {"label", "string"},  {"format", "string"},
                               {"number", "string"}, {"choices", "array"}, {"text", "integer"},
                               {"value", "string"},  {"when", "object"}};
  const std::vector<FormKey>& options = FieldOptionKeys();
  keys.insert(keys.end(), options.begin(), options.end());
  return keys;
}

std::vector<FormKey> RequestKeys() {
  std::vector<FormKey> keys = {{"$schema", "string"}, {"fields", "array"}};
  const std::vector<FormKey>& options = RequestOptionKeys();
  keys.insert(keys.end(), options.begin(), options.end());
  return keys;
}

FormArguments ReadFormDescription(const json& description, FormShape shape) {
  FormArguments out;
  CheckType(description, "object", shape == FormShape::kForm ? "the form" : "the prompt");
  if (shape == FormShape::kPrompt) {
    ReadPrompt(description, out);
    return out;
  }
  for (const auto& [key, value] : description.items()) {
    const std::string type = TypeIn(RequestKeys(), key);
    if (type.empty()) Fail(key, "not a key of a form");
    CheckType(value, type, key);
    if (key == "fields" || key == "$schema") continue;
    out.options.push_back(RequestArguments(key, value));
    out.option_paths.push_back(key);
  }
  if (!description.contains("fields") || description.at("fields").empty())
    Fail("fields", "give at least one field");
  const json& fields = description.at("fields");
  for (size_t i = 0; i < fields.size(); ++i) {
    ReadField(fields[i], "fields[" + std::to_string(i) + "]", out);
  }
  return out;
}

ParseResult ParseFormDescription(const json& description, FormShape shape,
                                 const std::vector<std::string>& command_line) {
  ParseResult result;
  FormArguments form;
  try {
    form = ReadFormDescription(description, shape);
  } catch (const FormFileError& error) {
    result.status = exit_status::kUsage;
    result.err = error.what();
    return result;
  }
  result = ParseArguments(Arguments(form, command_line, form.fields.size()));
  if (result.request) {
    for (size_t i = 0; i < form.when.size() && i < result.request->fields.size(); ++i) {
      result.request->fields[i].when = form.when[i];
    }
    return result;
  }
  if (result.err.empty()) return result;  // --help, --version
  // The request's options with a field that is good in any request, then
  // with the first field, the first two, ...: the first that fails is
  // where the mistake is.
  FormArguments options_alone = form;
  options_alone.fields = {{"--field", "x", "", "&"}};
  const bool options_fail = !ParseArguments(Arguments(options_alone, command_line, 1)).request;
  for (size_t count = 1; count <= form.fields.size() && !options_fail; ++count) {
    const ParseResult part = ParseArguments(Arguments(form, command_line, count));
    if (part.request) continue;
    result.err = SayForField(part.err, form.field_paths[count - 1], form.names[count - 1]);
    return result;
  }
  const std::string option = LeadingOption(result.err);
  const auto from_description =
      std::find(form.option_paths.begin(), form.option_paths.end(), KeyOf(option));
  if (!option.empty() && from_description != form.option_paths.end() &&
      OptionsGiven(command_line).count(option) == 0) {
    result.err = KeyOf(option) + result.err.substr(option.size());
  }
  return result;
}

std::optional<ParseResult> ParseWithFormFile(const std::vector<std::string>& args) {
  // Without an argument that spells --form no option can be --form: the
  // options' spellings (every option built in CLI11, half of a start) are
  // looked up only when one does.
  const bool spelled = std::any_of(
      args.begin() + (args.empty() ? 0 : 1), args.end(),
      [](const std::string& arg) { return arg == "--form" || arg.rfind("--form=", 0) == 0; });
  if (!spelled) return std::nullopt;
  const std::set<std::string> given = OptionsGiven(args);
  if (given.count("--form") == 0) return std::nullopt;
  // The command line without --form FILE.
  std::vector<std::string> rest;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0 && args[i] == "--form" && i + 1 < args.size()) {
      files.push_back(args[++i]);
    } else if (i > 0 && args[i].rfind("--form=", 0) == 0) {
      files.push_back(args[i].substr(7));
    } else {
      rest.push_back(args[i]);
    }
  }
  ParseResult result;
  result.status = exit_status::kUsage;
  if (files.size() != 1) {
    result.err =
        UsageMessage(files.empty() ? "--form: give the form's file" : "--form is given twice");
    return result;
  }
  const std::string& file = files[0];
  for (const char* option : {"--field", "--choice", "--format", "--value", "--prompt", "--name"}) {
    if (given.count(option) != 0) {
      result.err = UsageMessage(std::string("--form and ") + option +
                                " exclude each other: the file gives the fields");
      return result;
    }
  }
  const std::string where = "--form " + file + ": ";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.err = UsageMessage(where + "cannot read it (" + std::strerror(errno) + ")");
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  json description;
  try {
    description = ParseFormText(text.str());
  } catch (const FormFileError& error) {
    result.err = UsageMessage(where + error.what());
    return result;
  }
  result = ParseFormDescription(description, FormShape::kForm, rest);
  if (!result.err.empty()) result.err = UsageMessage(where + result.err);
  return result;
}

}  // namespace fmtinput::cli
