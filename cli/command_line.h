// The command line of formatted-input, parsed with CLI11 into a Request.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request.h"

namespace fmtinput::cli {

struct ParseResult {
  // Set when the command is to run; otherwise the program ends at once with
  // `status`, after writing `out` to stdout and `err` to stderr.
  std::optional<Request> request;
  int status = exit_status::kSubmitted;
  std::string out;  // --help, --version
  std::string err;  // "formatted-input: <what is wrong>\n..." naming the option
};

// Parses args (args[0] is the program's name, as in argv). Never throws for
// anything a user can type: every mistake comes back as err with status
// exit_status::kUsage. Checks everything that does not need the terminal:
// the formats and texts (UTF-8, a position to type in, no control
// characters, in formats and values every character one column wide), the names (present,
// different, shell variable names for
// --output shell), and which options go together.
// With --form FILE, the fields and the request's options are read from
// that file (cli/form_file.h), those the command line gives overriding the
// file's.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// As ParseCommandLine without --form, but a mistake's err is what is wrong
// alone, without the program's name or the pointer to --help (nor made
// visible): for the doors that say it in their own words.
ParseResult ParseArguments(const std::vector<std::string>& args);

// The message ParseCommandLine writes for a mistake `what`.
std::string UsageMessage(const std::string& what);

// The options the command line has for a field (those that may follow a
// --field) and for the request as a whole, as "--name", each with whether
// it takes a value: a form file's keys are made of them.
struct OptionSpelling {
  std::string name;
  bool takes_value = false;
};
std::vector<OptionSpelling> FieldOptionSpellings();
std::vector<OptionSpelling> RequestOptionSpellings();

// How many lines of standard input the request takes its defaults from: one
// a field, in order, up to the last field whose default the command line
// does not give (value_given); 0 when it gives them all.
size_t DefaultLinesWanted(const Request& request);

// Lays lines (read from standard input, without their newlines) into the
// request: line i is the default of field i unless the command line gave
// that one; a line that is missing leaves the default empty, and a final
// carriage return (a file written on Windows) is dropped. Each line is
// checked as --value is. Returns what is wrong with the first bad line
// ("standard input, line 2 (the default of --field phone): ..."), or ""
// when every line is good.
std::string TakeDefaultLines(Request& request, const std::vector<std::string>& lines);

// The text --help prints.
std::string HelpText();

namespace detail {
// ParseCommandLine as it was before it built only the options a command line
// names: every option built. For the tests that hold the two alike.
ParseResult ParseWithEveryOption(const std::vector<std::string>& args);
}  // namespace detail

}  // namespace fmtinput::cli
