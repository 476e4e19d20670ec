// The command line of formatted-input, parsed with CLI11 into a Request.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/request.h"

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
// the formats and texts (code page 437, a position to type in, no control
// characters), the names (present, different, shell variable names for
// --output shell), and which options go together.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
std::string HelpText();

}  // namespace fmtinput::cli
