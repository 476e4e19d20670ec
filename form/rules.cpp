#include "fmtinput/form/rules.h"

#include <locale.h>
#include <regex.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"
#include "texts.h"

namespace fmtinput {

namespace {

constexpr const char* kNotADate = N_("not a date");
constexpr const char* kIncompleteDate = N_("not a complete date");
constexpr const char* kNotANumber = N_("not a number");
constexpr const char* kNoMatch = N_("not in the expected form");

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

// A placeholder that takes a digit: the digit classes and the free ones. The
// letter, Y/N and space-only classes never hold one.
bool HoldsDigit(char32_t c) { return c != '@' && c != '*' && c != '~'; }

bool IsLiteralCode(char32_t c) { return c < 128 && IsLiteralChar(static_cast<char>(c)); }

// The sizes of the runs of placeholders between the format's literals.
std::vector<size_t> PlaceholderGroups(std::string_view format) {
  const std::optional<std::u32string> chars = DecodeUtf8(format);
  if (!chars) throw RuleError("the format is not UTF-8");
  std::vector<size_t> groups;
  bool in_group = false;
  for (const char32_t c : *chars) {
    if (IsLiteralCode(c)) {
      in_group = false;
      continue;
    }
    if (!HoldsDigit(c)) {
      throw RuleError("the format's '" + EncodeUtf8(std::u32string(1, c)) +
                      "' positions cannot hold a digit");
    }
    if (!in_group) groups.push_back(0);
    in_group = true;
    ++groups.back();
  }
  return groups;
}

void NeedDigits(const char* part, size_t given, size_t wanted, size_t or_wanted = 0) {
  if (given == wanted || given == or_wanted) return;
  std::string want = std::to_string(wanted);
  if (or_wanted != 0) want += " or " + std::to_string(or_wanted);
  throw RuleError(std::string("the ") + part + " needs " + want +
                  " positions; the format gives it " + std::to_string(given));
}

bool IsLeapYear(int year, size_t digits) {
  if (digits == 2) return year % 4 == 0;  // read as 2000-2099
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year, size_t year_digits) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year, year_digits)) return 29;
  return kDays[static_cast<size_t>(month - 1)];
}

const char* MonthName(int month) {
  static constexpr std::array<const char*, 12> kNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return kNames[static_cast<size_t>(month - 1)];
}

// The digits of the data, or nullopt with why not in `error`.
std::optional<std::string> DateDigits(std::string_view data, size_t wanted, std::string& error) {
  std::string digits;
  for (const char c : data) {
    if (c == '.') continue;  // a literal of the format kept in the data
    if (c == ' ') {
      error = Tr(kIncompleteDate);
      return std::nullopt;
    }
    if (c < '0' || c > '9') {
      error = Tr(kNotADate);
      return std::nullopt;
    }
    digits.push_back(c);
  }
  if (digits.size() != wanted) {
    error = Tr(kIncompleteDate);
    return std::nullopt;
  }
  return digits;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int CompareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.integer.size() != b.integer.size()) return a.integer.size() < b.integer.size() ? -1 : 1;
  if (const int by_integer = a.integer.compare(b.integer); by_integer != 0) return by_integer;
  return a.fraction.compare(b.fraction);  // no trailing zeros: text order is number order
}

// ---------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------

// The C locale for the while: regcomp and regexec then read bytes, as the
// documentation of --pattern says, whatever LANG and LC_ALL hold.
class CLocale {
 public:
  CLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(c_);
  }
  ~CLocale() {
    if (c_ == static_cast<locale_t>(nullptr)) return;
    uselocale(previous_);
    freelocale(c_);
  }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  locale_t c_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

struct CompiledRegex {
  regex_t regex{};
  bool compiled = false;
  CompiledRegex() = default;
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;
  ~CompiledRegex() {
    if (compiled) regfree(&regex);
  }
};

// Compiles `regex` into `into`; throws RuleError with regerror's text.
void Compile(const std::string& regex, CompiledRegex& into) {
  const int code = regcomp(&into.regex, regex.c_str(), REG_EXTENDED);
  if (code == 0) {
    into.compiled = true;
    return;
  }
  std::array<char, 256> text{};
  regerror(code, &into.regex, text.data(), text.size());
  throw RuleError(text.data());
}

// The C library's regcomp writes every counted repetition out in full (a
// copy of a{2,5}'s 'a' for each count, and a group repeated inside a group
// repeated is written out count times count) and then works on the closures
// of what it wrote, so that what it costs grows faster than the written-out
// size. PatternMeasure walks an extended expression as regcomp reads it and
// adds that size up, saturating far above the limit; it also tracks how
// deep groups nest, since regcomp's parser recurses once per group. What
// it cannot read (an unmatched bracket, a stray brace) it counts as one
// character and leaves for regcomp to judge.
class PatternMeasure {
 public:
  explicit PatternMeasure(std::string_view regex) : regex_(regex) { levels_.emplace_back(); }

  // Throws RuleError when the expression is beyond a bound.
  void Check() {
    if (regex_.size() > kMaxPatternBytes)
      throw RuleError("longer than " + std::to_string(kMaxPatternBytes) + " bytes");
    while (at_ < regex_.size()) Step();
    while (levels_.size() > 1) CloseGroup();  // regcomp refuses it; the size is still counted
    if (EndBranch(levels_.back()) > kMaxPatternSize) {
      throw RuleError("too large once its repetitions are written out (more than " +
                      std::to_string(kMaxPatternSize) + " elements)");
    }
  }

 private:
  struct Level {
    uint64_t branches = 0;  // the alternatives already ended, with their '|'
    uint64_t sequence = 0;  // the items of this alternative before the last
    uint64_t last = 0;      // the last item, which a repetition applies to
  };

  static uint64_t Saturate(uint64_t size) { return std::min<uint64_t>(size, 1U << 30); }

  static uint64_t EndBranch(Level& level) {
    return Saturate(level.branches + level.sequence + level.last);
  }

  void Item(uint64_t size) {
    Level& level = levels_.back();
    level.sequence = Saturate(level.sequence + level.last);
    level.last = size;
  }

  void Repeat(uint64_t copies) {
    Level& level = levels_.back();
    if (level.last == 0) level.last = 1;  // a repetition of nothing: regcomp judges it
    level.last = Saturate(level.last * std::max<uint64_t>(copies, 1) + 1);
  }

  void OpenGroup() {
    if (levels_.size() > kMaxPatternDepth)
      throw RuleError("groups nested deeper than " + std::to_string(kMaxPatternDepth));
    levels_.emplace_back();
  }

  void CloseGroup() {
    Level inner = levels_.back();
    levels_.pop_back();
    Item(Saturate(EndBranch(inner) + 1));
  }

  void Step() {
    const char c = regex_[at_++];
    switch (c) {
      case '\\': Escaped(); break;
      case '[': Bracket(); break;
      case '(': OpenGroup(); break;
      case ')':
        if (levels_.size() > 1)
          CloseGroup();
        else
          Item(1);
        break;
      case '|': {
        Level& level = levels_.back();
        level.branches = Saturate(EndBranch(level) + 1);
        level.sequence = level.last = 0;
        break;
      }
      case '*':
      case '?': Repeat(1); break;
      case '+': Repeat(2); break;  // regcomp writes a+ as aa*
      case '{': Interval(); break;
      default: Item(1); break;
    }
  }

  void Escaped() {
    if (at_ < regex_.size() && regex_[at_] >= '1' && regex_[at_] <= '9')
      throw RuleError("back-references (\\1 to \\9) are not taken");
    if (at_ < regex_.size()) ++at_;
    Item(1);
  }

  // [...], with ']' first taken as itself and [:class:], [=e=], [.c.] inside.
  void Bracket() {
    size_t i = at_;
    if (i < regex_.size() && regex_[i] == '^') ++i;
    if (i < regex_.size() && regex_[i] == ']') ++i;
    while (i < regex_.size() && regex_[i] != ']') {
      const char open = regex_[i];
      if (open == '[' && i + 1 < regex_.size() &&
          (regex_[i + 1] == ':' || regex_[i + 1] == '=' || regex_[i + 1] == '.')) {
        const size_t close = regex_.find(std::string{regex_[i + 1], ']'}, i + 2);
        if (close == std::string_view::npos) break;
        i = close + 2;
        continue;
      }
      ++i;
    }
    if (i < regex_.size()) at_ = i + 1;  // else unmatched: regcomp says so
    Item(1);
  }

  // {m}, {m,} or {m,n}: written out n times (m + 1 when open); anything
  // else after a '{' is left to regcomp.
  void Interval() {
    const auto number = [this](size_t& i) {
      uint64_t value = 0;
      const size_t first = i;
      while (i < regex_.size() && regex_[i] >= '0' && regex_[i] <= '9')
        value = Saturate(value * 10 + static_cast<uint64_t>(regex_[i++] - '0'));
      return i > first ? std::optional<uint64_t>(value) : std::nullopt;
    };
    size_t i = at_;
    const std::optional<uint64_t> low = number(i);
    std::optional<uint64_t> high = low;
    if (i < regex_.size() && regex_[i] == ',') {
      ++i;
      high = number(i);
      if (!high && low) high = *low + 1;
    }
    if (!low || i >= regex_.size() || regex_[i] != '}') {
      Item(1);
      return;
    }
    at_ = i + 1;
    Repeat(*high);
  }

  std::string_view regex_;
  size_t at_ = 0;
  std::vector<Level> levels_;
};

// The digits a field of the layout shows in each part's places, a blank as
// '?': nullopt when a place holds anything else.
struct DateShown {
  std::string day, month, year;
};

std::optional<DateShown> ShownDate(const DateLayout& layout, std::string_view format,
                                   std::string_view text) {
  const std::optional<std::u32string> formats = DecodeUtf8(format);
  const std::optional<std::u32string> cells = DecodeUtf8(text);
  if (!formats || !cells) return std::nullopt;
  std::string places;
  for (size_t i = 0; i < formats->size(); ++i) {
    if (IsLiteralCode((*formats)[i])) continue;
    const char32_t c = i < cells->size() ? (*cells)[i] : U' ';
    if (c == U' ') {
      places.push_back('?');
    } else if (c >= U'0' && c <= U'9') {
      places.push_back(static_cast<char>(c));
    } else {
      return std::nullopt;
    }
  }
  if (places.size() < layout.digits) return std::nullopt;
  const auto part = [&](const DatePart& p) { return places.substr(p.offset, p.digits); };
  return DateShown{part(layout.day), part(layout.month), part(layout.year)};
}

// Whether `number` (digits as text, as many as `pattern`) fits the pattern,
// whose '?' stand for any digit.
bool Fits(int number, const std::string& pattern) {
  for (size_t i = pattern.size(); i > 0; --i) {
    const char digit = static_cast<char>('0' + number % 10);
    number /= 10;
    if (pattern[i - 1] != '?' && pattern[i - 1] != digit) return false;
  }
  return number == 0;
}

// A year the pattern can still become that has a 29 February.
bool CanBeLeapYear(const std::string& pattern) {
  const int most = pattern.size() == 2 ? 99 : 9999;
  for (int year = pattern.size() == 2 ? 0 : 1; year <= most; ++year) {
    if (Fits(year, pattern) && IsLeapYear(year, pattern.size())) return true;
  }
  return false;
}

bool CanBeYear(const std::string& pattern) {
  if (pattern.size() == 2) return true;  // 00-99 all are years
  return pattern != "0000";
}

std::string Failed(const std::string& error, const std::string& message) {
  return error.empty() || message.empty() ? error : message;
}

CheckResult Verdict(const std::string& error) {
  return error.empty() ? CheckResult::Pass() : CheckResult::Fail(error);
}

}  // namespace

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

DateLayout LayOutDate(std::string_view format, std::string_view order) {
  if (order != "DMY" && order != "MDY" && order != "YMD")
    throw RuleError("the order must be DMY, MDY or YMD");
  const std::vector<size_t> groups = PlaceholderGroups(format);
  if (groups.size() != 3) {
    throw RuleError(
        "a date needs three groups of digit positions separated by literals; the "
        "format has " +
        std::to_string(groups.size()));
  }
  DateLayout layout;
  size_t offset = 0;
  for (size_t i = 0; i < 3; ++i) {
    DatePart& part = order[i] == 'D' ? layout.day : order[i] == 'M' ? layout.month : layout.year;
    part = {offset, groups[i]};
    offset += groups[i];
  }
  layout.digits = offset;
  NeedDigits("day", layout.day.digits, 2);
  NeedDigits("month", layout.month.digits, 2);
  NeedDigits("year", layout.year.digits, 2, 4);
  return layout;
}

std::string CheckDate(const DateLayout& layout, std::string_view data, bool quote_value) {
  std::string error;
  const std::optional<std::string> digits = DateDigits(data, layout.digits, error);
  if (!digits) return error;
  if (!quote_value) return CheckDate(layout, data).empty() ? std::string() : Tr(kNotADate);
  const auto part = [&](const DatePart& p) { return digits->substr(p.offset, p.digits); };
  const int day = std::stoi(part(layout.day));
  const int month = std::stoi(part(layout.month));
  const int year = std::stoi(part(layout.year));
  if (month < 1 || month > 12)
    return std::string(Tr(kNotADate)) + ": there is no month " + part(layout.month);
  if (year == 0 && layout.year.digits == 4)
    return std::string(Tr(kNotADate)) + ": there is no year 0000";
  if (day == 0) return std::string(Tr(kNotADate)) + ": there is no day 00";
  const int days = DaysInMonth(month, year, layout.year.digits);
  if (day <= days) return {};
  std::string when = MonthName(month);
  if (month == 2) when += " " + part(layout.year);
  return std::string(Tr(kNotADate)) + ": " + when + " has " + std::to_string(days) + " days";
}

// ---------------------------------------------------------------------------
// Number ranges
// ---------------------------------------------------------------------------

std::optional<Decimal> ParseDecimal(std::string_view text) {
  Decimal number;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    number.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (integer.empty() && fraction.empty()) return std::nullopt;
  if (!AllDigits(integer) || !AllDigits(fraction)) return std::nullopt;
  number.integer =
      std::string(integer.substr(std::min(integer.find_first_not_of('0'), integer.size())));
  number.fraction = std::string(fraction.substr(0, fraction.find_last_not_of('0') + 1));
  if (number.integer.empty() && number.fraction.empty()) number.negative = false;  // -0 is 0
  return number;
}

int Compare(const Decimal& a, const Decimal& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int magnitude = CompareMagnitude(a, b);
  return a.negative ? -magnitude : magnitude;
}

NumberRange ParseRange(std::string_view text) {
  const size_t dots = text.find("..");
  if (dots == std::string_view::npos) throw RuleError("give MIN..MAX, MIN.. or ..MAX");
  NumberRange range;
  range.min_text = std::string(text.substr(0, dots));
  range.max_text = std::string(text.substr(dots + 2));
  if (range.min_text.empty() && range.max_text.empty())
    throw RuleError("give MIN..MAX, MIN.. or ..MAX");
  for (auto [given, end] :
       {std::pair{&range.min_text, &range.min}, {&range.max_text, &range.max}}) {
    if (given->empty()) continue;
    *end = ParseDecimal(*given);
    if (!*end) throw RuleError("'" + *given + "' is not a number");
  }
  if (range.min && range.max && Compare(*range.min, *range.max) > 0)
    throw RuleError("MIN is above MAX");
  return range;
}

std::string CheckRange(const NumberRange& range, std::string_view data) {
  const std::optional<Decimal> number = ParseDecimal(data);
  if (!number) return Tr(kNotANumber);
  const bool low = range.min && Compare(*number, *range.min) < 0;
  const bool high = range.max && Compare(*number, *range.max) > 0;
  if (!low && !high) return {};
  if (range.min && range.max) {
    return Fill(Tr("must be from {min} to {max}"),
                {{"min", range.min_text}, {"max", range.max_text}});
  }
  return low ? Fill(Tr("must be at least {min}"), {{"min", range.min_text}})
             : Fill(Tr("must be at most {max}"), {{"max", range.max_text}});
}

// ---------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------

Pattern::Pattern(const std::string& regex) {
  PatternMeasure(regex).Check();
  const CLocale c_locale;
  auto compiled = std::make_shared<CompiledRegex>();
  Compile(regex, *compiled);
  compiled_ = std::move(compiled);
}

bool Pattern::Matches(const std::string& data) const {
  const CLocale c_locale;
  const auto* compiled = static_cast<const CompiledRegex*>(compiled_.get());
  // The leftmost match, and of those the longest, as regexec finds it:
  // it is the whole data exactly when the whole data matches.
  regmatch_t match{};
  if (regexec(&compiled->regex, data.c_str(), 1, &match, 0) != 0) return false;
  return match.rm_so == 0 && static_cast<size_t>(match.rm_eo) == data.size();
}

// ---------------------------------------------------------------------------
// Rules for a field
// ---------------------------------------------------------------------------

bool CanBeDate(const DateLayout& layout, std::string_view format, std::string_view text) {
  const std::optional<DateShown> shown = ShownDate(layout, format, text);
  if (!shown) return false;
  if (!CanBeYear(shown->year)) return false;
  for (int month = 1; month <= 12; ++month) {
    if (!Fits(month, shown->month)) continue;
    for (int day = 1; day <= 31; ++day) {
      if (!Fits(day, shown->day)) continue;
      // The most days the month has in a common year, or 29 February in a
      // year that can still be a leap year.
      if (day <= DaysInMonth(month, 1, 4)) return true;
      if (month == 2 && day == 29 && CanBeLeapYear(shown->year)) return true;
    }
  }
  return false;
}

FieldRule DateRule(std::string_view format, std::string_view order, std::string message,
                   bool quote_value) {
  const DateLayout layout = LayOutDate(format, order);
  FieldRule rule;
  rule.check = [layout, message = std::move(message), quote_value](const std::string& data) {
    return Verdict(Failed(CheckDate(layout, data, quote_value), message));
  };
  rule.accepts = [layout, format = std::string(format)](std::string_view text) {
    return CanBeDate(layout, format, text);
  };
  return rule;
}

FieldRule RangeRule(std::string_view text, std::string message) {
  const NumberRange range = ParseRange(text);
  FieldRule rule;
  rule.check = [range, message = std::move(message)](const std::string& data) {
    return Verdict(Failed(CheckRange(range, data), message));
  };
  return rule;
}

FieldRule PatternRule(const std::string& regex, std::string message) {
  const Pattern pattern(regex);
  FieldRule rule;
  rule.check = [pattern, message = std::move(message)](const std::string& data) {
    return Verdict(Failed(pattern.Matches(data) ? std::string() : Tr(kNoMatch), message));
  };
  return rule;
}

FieldCondition WhenEquals(std::string field, std::string text) {
  return [field = std::move(field),
          text = std::move(text)](const std::map<std::string, std::string>& values) {
    const auto found = values.find(field);
    return found != values.end() && found->second == text;
  };
}

FieldCondition WhenMatches(std::string field, const std::string& regex) {
  return [field = std::move(field),
          pattern = Pattern(regex)](const std::map<std::string, std::string>& values) {
    const auto found = values.find(field);
    return found != values.end() && pattern.Matches(found->second);
  };
}

}  // namespace fmtinput
