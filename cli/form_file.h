// A form described as data instead of options: the JSON of a form file
// (--form FILE) and the arguments of the Python module's prompt() and
// form(). The description is checked against the keys and types it may
// have, then turned into the command line it stands for, which
// ParseCommandLine reads as any other: one Request, one set of checks,
// whichever door the form came in by. Its keys are the command line's
// options without the dashes, '-' written '_' (--digits-only is
// "digits_only"); a flag is true or false.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "request.h"

namespace fmtinput::cli {

// A description that cannot be a form: what() starts with the path of the
// value at fault ("fields[2].format: ..."), or says the text is no JSON.
struct FormFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the description is laid out.
enum class FormShape {
  // {"fields": [{"name": ..., "label": ..., "format": ...}, ...], "header": ...}
  kForm,
  // One field and the request's options in one object, as the Python
  // module's prompt() takes them: {"format": ..., "prompt": ..., "secret": true}
  kPrompt,
};

// The text of a form file as JSON. Throws FormFileError for a text that is
// not valid JSON (naming the line and column) or an object that gives a key
// twice.
nlohmann::json ParseFormText(std::string_view text);

// The command line a description stands for, and what the command line
// cannot say.
struct FormArguments {
  // The request's options, each as the command line writes it ("--header",
  // then "TEXT"; a flag alone), in the description's order; `option_paths`
  // has each one's key.
  std::vector<std::vector<std::string>> options;
  std::vector<std::string> option_paths;
  // Each field's arguments: --field NAME LABEL FORMAT [VALUE] (or --choice
  // NAME LABEL CHOICES [VALUE]) and its own options; for kPrompt --format
  // and the rest of one field. `field_paths` has each one's path
  // ("fields[2]"; "" for kPrompt).
  std::vector<std::vector<std::string>> fields;
  std::vector<std::string> field_paths;
  // Each field's name and its condition (kForm: "when"), in order.
  std::vector<std::string> names;
  std::vector<std::optional<AskWhen>> when;
};

// Checks the description's keys and their types and turns it into
// arguments. Throws FormFileError naming the path of the first key that is
// unknown, of a wrong type, missing, or at odds with another (two kinds for
// one field, a "when" naming no earlier field). What needs the form as a
// whole (a format with no position to type in, a value its field cannot
// take) is for ParseCommandLine to find.
FormArguments ReadFormDescription(const nlohmann::json& description, FormShape shape);

// The keys a field may have and the keys of the request, each with the JSON
// type it takes ("string", "boolean", "number", "integer", "array",
// "object"): what the installed JSON Schema lists (the tests compare them).
struct FormKey {
  std::string key;
  std::string type;
};
std::vector<FormKey> FieldKeys();
std::vector<FormKey> RequestKeys();

// The request a description stands for, as ParseCommandLine answers (its
// err the message alone, naming the path at fault: for the Python module,
// which raises it). `command_line` (args[0] the program's name) is read
// with it: options that override the description's and options for every
// field.
ParseResult ParseFormDescription(const nlohmann::json& description, FormShape shape,
                                 const std::vector<std::string>& command_line);

// ParseCommandLine's way with --form FILE: nullopt when args have no --form;
// else the request the file and the rest of the command line make, or the
// mistake as ParseCommandLine writes it.
std::optional<ParseResult> ParseWithFormFile(const std::vector<std::string>& args);

}  // namespace fmtinput::cli
