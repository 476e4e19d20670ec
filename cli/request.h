// What one run of formatted-input is asked to do, as the command line says
// it: the fields, how the interface is drawn, how the result is printed. The
// command line is parsed into a Request (command_line.h), the Request is run
// on a console into an Outcome (run.h), and the Outcome printed (output.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fmtinput/editor/field.h"

namespace fmtinput::cli {

// The exit statuses a script can branch on. A death by SIGINT (Ctrl+C) or
// SIGTERM is reported by the shell as 128 + the signal: 130, 143.
namespace exit_status {
inline constexpr int kSubmitted = 0;
inline constexpr int kCancelled = 1;
inline constexpr int kUsage = 2;       // bad usage, no terminal, a terminal that cannot be used
inline constexpr int kTimedOut = 124;  // --timeout passed with no key, as timeout(1) reports
}  // namespace exit_status

// Checks made when the user leaves a field and again on submit.
struct FieldRules {
  bool required = false;  // not empty
  bool complete = false;  // every placeholder filled
  // Checks the mask cannot make, as the command line gives them (read and
  // made by cli/checks.h); nullopt when not given.
  std::optional<std::string> date = std::nullopt;     // --date DMY|MDY|YMD
  std::optional<std::string> range = std::nullopt;    // --range MIN..MAX
  std::optional<std::string> pattern = std::nullopt;  // --pattern REGEX
  std::optional<std::string> message = std::nullopt;  // --message TEXT: of the three above
  std::optional<std::string> command = std::nullopt;  // --check COMMAND

  friend bool operator==(const FieldRules&, const FieldRules&) = default;
};

// When a field is asked (a form file's "when"): while the data of the
// earlier field `field` equals `equals`, or, given `matches` instead, while
// the whole of it matches that POSIX extended regular expression (as
// --pattern). A field that is not asked itself has no data to match.
struct AskWhen {
  std::string field;
  std::optional<std::string> equals = std::nullopt;
  std::optional<std::string> matches = std::nullopt;

  friend bool operator==(const AskWhen&, const AskWhen&) = default;
};

// One field of the request. Texts are UTF-8.
struct FieldRequest {
  std::string name;   // for --output shell / json
  std::string label;  // drawn before the field (the prompt of a single field)
  std::string format;
  std::string value;  // the default value
  // The command line gave the default (--value, VALUE): standard input
  // does not replace it.
  bool value_given = false;
  CaseMode case_mode = CaseMode::kAsTyped;
  FieldRules rules;
  FieldOptions options;
  // --secret: drawn as this character, never as what it holds.
  std::optional<char32_t> secret = std::nullopt;
  // --overtype: the field opens in overtype mode and End goes to its last
  // position, as FormattedInput's; otherwise in insert mode, End after the
  // text, as the fields of most programs.
  bool overtype = false;
  // --width N: the most columns the field shows, a longer one scrolling
  // within them (Field::width); 0: up to the screen's right edge.
  int width = 0;
  // --number: a number field (NumberField), the format its own.
  std::optional<std::string> number = std::nullopt;
  // --choices, --choice: a choice field (ChoiceField) of these, the format
  // its own. Empty: the format's field.
  std::vector<std::string> choices = {};
  // Asked only when this holds; nullopt: always.
  std::optional<AskWhen> when = std::nullopt;

  friend bool operator==(const FieldRequest&, const FieldRequest&) = default;
};

enum class OutputMode { kLines, kShell, kJson };

// Where the interface goes. kInline draws it where the cursor is, like
// read -p; kFullScreen takes the 80x25 screen.
enum class Display { kInline, kFullScreen };

struct Request {
  std::vector<FieldRequest> fields;  // at least one
  bool form = false;                 // given as --field, not as one --format
  OutputMode output = OutputMode::kLines;
  bool formatted = false;  // print the fields as shown, not their data
  Display display = Display::kInline;
  std::string header;  // UTF-8, drawn above the fields; empty: none
  bool help = true;    // draw the keys' help row
  int output_fd = 1;   // the descriptor the result is written to (stdout)
  // --timeout: the run ends with no key for this long.
  std::optional<std::chrono::milliseconds> timeout = std::nullopt;
  // --timeout-submits: when the timeout passes, what the fields hold is
  // submitted if it passes every rule (else the run times out as without).
  bool timeout_submits = false;
  // --accessible: asked a line at a time (fmtinput/form/line_mode.h), as
  // under FORMATTED_INPUT_ACCESSIBLE=1 and TERM=dumb.
  bool accessible = false;

  friend bool operator==(const Request&, const Request&) = default;
};

// How a run ended, and the values then.
struct Outcome {
  enum class End { kSubmitted, kCancelled, kTimedOut };
  End end = End::kCancelled;
  // One of each per field, in the request's order, UTF-8: the data (what
  // EditField returns as data) and the field as it shows (EditResult::text),
  // which --value takes back for the same field.
  std::vector<std::string> data;
  std::vector<std::string> text;
  // The names of the fields that were not asked (FieldRequest::when): they
  // have no value, whatever data and text hold for them.
  std::vector<std::string> skipped = {};

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The library's Field for a request's field: its format, case mode and
// options; Enter as the one exit key.
Field ToField(const FieldRequest& request);

}  // namespace fmtinput::cli
