// Rules that a mask cannot make, for a form's fields: a date that exists, a
// number in a range, a text of a given shape. Each is judged when the user
// leaves the field and on submit (FieldRule::check, with its message or the
// caller's own); a date rule also refuses at the key, with the bell, a
// digit after which what is typed can make no date (FieldRule::accepts).
//
//   fmtinput::FormField born{.name = "born", .label = "Born:",
//                            .field = {.format = "99/99/9999"},
//                            .rules = {fmtinput::DateRule("99/99/9999", "DMY")}};
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fmtinput/form/form.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// A rule that cannot work (a date on a format without room for one, a range
// that is none, a pattern that does not compile): what() says why.
struct RuleError : std::invalid_argument {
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
  DatePart day{}, month{}, year{};
  size_t digits = 0;  // all three together

  friend bool operator==(const DateLayout&, const DateLayout&) = default;
};

// The layout of a date in ORDER ("DMY", "MDY" or "YMD") in a field of
// `format` (UTF-8): the format's placeholders must form exactly three groups
// separated by literals, each placeholder one that can hold a digit ('0'-'9'
// or a free one), the day and the month two positions each, the year two or
// four. Throws RuleError otherwise.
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
  std::string integer{};   // without leading zeros ("" for 0)
  std::string fraction{};  // without trailing zeros

  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// The number a text writes: an optional sign, then digits with an optional
// '.' and fraction (".5" and "5." too); nothing else, no spaces.
std::optional<Decimal> ParseDecimal(std::string_view text);

// Below zero, zero, above zero as a is below, equal to or above b.
int Compare(const Decimal& a, const Decimal& b);

// MIN..MAX, either end left out for no bound there.
struct NumberRange {
  std::optional<Decimal> min{}, max{};
  std::string min_text{}, max_text{};  // as given, for the messages
};

// Reads MIN..MAX ("10..", "..99.5", "-5..5"). Throws RuleError for another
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
  // Compiles the expression, once. Throws RuleError when it is beyond one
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
// Rules for a field
// ---------------------------------------------------------------------------

// DateRule(format, "DMY") and the others, for FormField::rules. A rule's
// message replaces the texts above when it is given (not empty): "use the
// form DD/MM/YYYY".
//   DateRule   CheckDate's judgement; accepts: what can still make a date.
//   RangeRule  CheckRange's.
//   PatternRule "not in the expected form" when the pattern does not match.
// `quote_value` false (a secret field): the date's message names nothing of
// the value. Throw RuleError as LayOutDate, ParseRange and Pattern do.
FieldRule DateRule(std::string_view format, std::string_view order, std::string message = {},
                   bool quote_value = true);
FieldRule RangeRule(std::string_view range, std::string message = {});
FieldRule PatternRule(const std::string& regex, std::string message = {});

// True when the digits that a field of the layout shows (`text`, UTF-8, as
// EditResult::text, the format's literals in their places) can still be
// made a date by typing into its blank places: no day 32, no month 13, no
// 31 in a month of 30 days, no 29 February in a year typed whole that is
// not a leap year, nothing but digits and blanks in its places. `format` is
// the field's.
bool CanBeDate(const DateLayout& layout, std::string_view format, std::string_view text);

// ---------------------------------------------------------------------------
// Conditions for a field (FormField::when)
// ---------------------------------------------------------------------------

// The field is asked while the data of the earlier field named `field`
// equals `text` (WhenEquals), or matches `regex` whole as a Pattern does
// (WhenMatches: RuleError for a pattern Pattern refuses). An earlier field
// that is not asked itself has no data, and the condition does not hold.
FieldCondition WhenEquals(std::string field, std::string text);
FieldCondition WhenMatches(std::string field, const std::string& regex);

}  // namespace fmtinput

#pragma GCC visibility pop
