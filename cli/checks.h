// The checks that a mask cannot make: a date that exists (--date), a number
// in a range (--range), a text of a given shape (--pattern) and a script's
// own verdict (--check). The command line gives them as texts (FieldRules);
// here they are read, tested for sense against the field's format, and
// turned into the form's FieldCheck, which runs them in that order when the
// user leaves the field and on submit. Each check returns the text to show
// on the status line, empty when the value passes; a field left empty never
// reaches them (the form judges it by --required alone).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/request.h"
#include "fmtinput/form/form.h"

namespace CLI {
class App;
}

namespace fmtinput::cli {

// A check given on the command line that cannot work: what() says why,
// without the option's name (the caller adds where it was given).
struct CheckError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

// Where one part of a date lies among the digits of a field's data.
struct DatePart {
  size_t offset = 0;
  size_t digits = 0;

  friend bool operator==(const DatePart&, const DatePart&) = default;
};

struct DateLayout {
  DatePart day, month, year;
  size_t digits = 0;  // all three together

  friend bool operator==(const DateLayout&, const DateLayout&) = default;
};

// The layout of a date in ORDER ("DMY", "MDY" or "YMD") in a field of
// `format` (UTF-8): the format's placeholders must form exactly three groups
// separated by literals, each placeholder one that can hold a digit ('0'-'9'
// or a free one), the day and the month two positions each, the year two or
// four. Throws CheckError otherwise.
DateLayout LayOutDate(std::string_view format, std::string_view order);

// "" when the field's data (UTF-8) is a date that exists; otherwise why not.
// The data's digits are split as the layout says; a '.' of the format (which
// stays in the data) is skipped, anything else that is not a digit makes it
// not a date. Four-digit years run from 0001 to 9999 by the Gregorian rule
// (2000 is a leap year, 1900 is not); a two-digit year is any of 00-99, read
// as 2000-2099 for February 29 (so every year divisible by 4 has one).
// Why not names the part that is wrong ("there is no month 13", "February
// 2027 has 28 days"); for a secret field (`quote_value` false) it is only
// "not a date" or "not a complete date", with nothing of the value.
std::string CheckDate(const DateLayout& layout, std::string_view data, bool quote_value = true);

// ---------------------------------------------------------------------------
// Number ranges
// ---------------------------------------------------------------------------

// A decimal number held exactly: compared digit by digit, never through a
// binary floating point that would take 0.1 for something else.
struct Decimal {
  bool negative = false;
  std::string integer;   // without leading zeros ("" for 0)
  std::string fraction;  // without trailing zeros

  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// The number a text writes: an optional sign, then digits with an optional
// '.' and fraction (".5" and "5." too); nothing else, no spaces.
std::optional<Decimal> ParseDecimal(std::string_view text);

// Below zero, zero, above zero as a is below, equal to or above b.
int Compare(const Decimal& a, const Decimal& b);

// MIN..MAX, either end left out for no bound there.
struct NumberRange {
  std::optional<Decimal> min, max;
  std::string min_text, max_text;  // as given, for the messages
};

// Reads MIN..MAX ("10..", "..99.5", "-5..5"). Throws CheckError for another
// shape, an end that is not a number, neither end given, or MIN above MAX.
NumberRange ParseRange(std::string_view text);

// "" when the data is a number within the range, ends included.
std::string CheckRange(const NumberRange& range, std::string_view data);

// ---------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------

// The bounds of a pattern, so that compiling one costs a bounded time and
// memory (about 25 MB and 0.2 s at the worst of them): its length in bytes,
// how deep its groups nest, and its size once every counted repetition is
// written out as the C library's regcomp writes it (a{3} as aaa, a+ as aa*,
// (a{1,10}){1,10} a hundred a's): one element for each character, bracket
// expression, group and repetition.
inline constexpr size_t kMaxPatternBytes = 1000;
inline constexpr size_t kMaxPatternDepth = 32;
inline constexpr size_t kMaxPatternSize = 1000;
// How much of a pattern a message quotes.
inline constexpr size_t kQuotedPatternBytes = 60;

// A POSIX extended regular expression that the whole data must match. It is
// compiled and run in the C locale whatever the environment says, so it
// works on the UTF-8 bytes: '.' and a bracket expression take one byte, and
// a character outside ASCII is matched by writing it as it is.
class Pattern {
 public:
  // Compiles the expression, once. Throws CheckError when it is beyond one
  // of the bounds above or holds a back-reference (\1 to \9: not part of
  // the extended expressions, and what they cost to match has no bound),
  // both judged before compiling, and with regerror's text when it is not
  // valid.
  explicit Pattern(const std::string& regex);
  bool Matches(const std::string& data) const;

 private:
  std::shared_ptr<const void> compiled_;  // a regex_t, freed with regfree
};

// ---------------------------------------------------------------------------
// A script's own check
// ---------------------------------------------------------------------------

inline constexpr std::chrono::milliseconds kCheckTimeout{5000};
// How long a check's processes have between SIGTERM and SIGKILL.
inline constexpr std::chrono::milliseconds kCheckGrace{200};

// Runs `/bin/sh -c command` with the value on its standard input (followed
// by a newline) and in FORMATTED_INPUT_VALUE, the field's name in
// FORMATTED_INPUT_NAME. It runs apart from the terminal: in a session of its
// own (no controlling terminal), its standard input, output and error pipes,
// no other descriptor of this process open, every signal at its default and
// none blocked. Returns "" when it exits with status 0; otherwise the first
// line it wrote to standard output, or to standard error when that line is
// blank, as ShowableLine makes it; a generic text naming the status when it
// wrote nothing. No process of its group outlives the call: when the
// command exits, what it left in its process group (a process started in
// the background) is ended, SIGTERM first and SIGKILL kCheckGrace later;
// one still running after `timeout` is ended so with its group and
// refuses the value, saying so; and a signal that ends this program while
// the check runs ends the group first (on top of what the signal did
// before: the terminal console's hand-back, or its default). For a secret field
// (`quote_value` false) a line that holds the value, as it was written or
// as shown, is not shown: kSecretShown stands for it. Never throws.
std::string RunCheckCommand(const std::string& command, const std::string& value,
                            const std::string& name,
                            std::chrono::milliseconds timeout = kCheckTimeout,
                            bool quote_value = true);
inline constexpr const char* kSecretShown = "refused (the check's message holds the value)";

// The first line of a command's output made safe for the status line:
// blanks and carriage returns at either end dropped, a tab as a space, other
// control characters in caret notation (ESC as ^[), bytes that are not
// UTF-8 and characters the screen cannot show as '?', and cut to
// kShownColumns terminal columns (a wide character counts two), the last
// three "..." when it was longer.
std::string ShowableLine(std::string_view output);
inline constexpr size_t kShownColumns = 60;

// ---------------------------------------------------------------------------
// The command line's side
// ---------------------------------------------------------------------------

// Registers --date, --range, --pattern and --check on the app; each writes
// into the rules that `current` returns when it is given (the rules of every
// field before the first --field, of the last --field after one). Giving one
// twice for the same rules is an error of the command line.
void AddCheckOptions(CLI::App& app, std::function<FieldRules&()> current);

// True when the rules hold any of these checks.
bool HasChecks(const FieldRules& rules);

// Sets the checks of `field` from those given for every field and those of
// the field itself: a field's own replaces the one given for all.
void CombineChecks(const FieldRules& all, const FieldRules& own, FieldRules& field);

// What is wrong with the field's checks ("--date DMY: ..."), or "" when they
// can all be made on its format.
std::string ChecksError(const FieldRequest& field);

// The form's check of the field: its checks in the order date, range,
// pattern, command; an empty FieldCheck when it has none. The messages of a
// secret field quote nothing of its value. The checks must
// have passed ChecksError (a bad one throws CheckError here).
FieldCheck MakeFieldCheck(const FieldRequest& field,
                          std::chrono::milliseconds timeout = kCheckTimeout);

}  // namespace fmtinput::cli
