// The library's rules, piece by piece: a date's layout and judgement, exact
// decimals and ranges, patterns and their bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/form/rules.h"

namespace fmtinput {
namespace {

// Each layout gives the start and length of the day, the month and the year, in that order
// whatever the format's order, then the number of digits in all. Starts count digit positions
// only: in "9999-99-99" read as YMD the year takes 0 to 3, the month 4 and 5, the day 6 and 7,
// which gives {{6, 2}, {4, 2}, {0, 4}, 8}. The letters of "Born " shift nothing.
TEST(DateCheck, LayoutComesFromTheFormatsGroups) {
  const struct {
    const char* format = "";
    const char* order = "";
    DateLayout expected;
  } cases[] = {
      {"99/99/9999", "DMY", {{0, 2}, {2, 2}, {4, 4}, 8}},
      {"99/99/9999", "MDY", {{2, 2}, {0, 2}, {4, 4}, 8}},
      {"9999-99-99", "YMD", {{6, 2}, {4, 2}, {0, 4}, 8}},
      {"39/19/99", "DMY", {{0, 2}, {2, 2}, {4, 2}, 6}},
      {"99.99.9999", "DMY", {{0, 2}, {2, 2}, {4, 4}, 8}},
      {"Born ##/##/####", "DMY", {{0, 2}, {2, 2}, {4, 4}, 8}},  // free positions hold digits
      {"99 / 99 / 9999", "DMY", {{0, 2}, {2, 2}, {4, 4}, 8}},   // literals run together
  };
  for (const auto& c : cases) {
    // The loop goes on after a failed EXPECT, so the trace has to name the row. The format alone
    // would not do, as "99/99/9999" appears under two orders.
    SCOPED_TRACE(std::string(c.format) + " " + c.order);
    EXPECT_EQ(LayOutDate(c.format, c.order), c.expected);
  }
}

// A group's part is decided by its place in the order, not by its width: under DMY, "9999/99/99"
// offers four positions to the day and is refused, though YMD can use it. The '@' group is three
// wide as well, so its message also settles that unfit positions are reported before a wrong
// width.
TEST(DateCheck, FormatsThatCannotHoldTheDateAreRefused) {
  const struct {
    const char* format;
    const char* order;
    const char* message;
  } cases[] = {
      {"99/99/9999", "DDMMYYYY", "the order must be DMY, MDY or YMD"},
      {"99/99/9999", "dmy", "the order must be DMY, MDY or YMD"},
      {"99/9999", "DMY",
       "a date needs three groups of digit positions separated by literals; the format has 2"},
      {"99999999", "DMY",
       "a date needs three groups of digit positions separated by literals; the format has 1"},
      {"99/99/99/99", "DMY",
       "a date needs three groups of digit positions separated by literals; the format has 4"},
      {"9/99/9999", "DMY", "the day needs 2 positions; the format gives it 1"},
      {"99/999/9999", "DMY", "the month needs 2 positions; the format gives it 3"},
      {"99/99/999", "DMY", "the year needs 2 or 4 positions; the format gives it 3"},
      {"9999/99/99", "DMY", "the day needs 2 positions; the format gives it 4"},
      {"99/@@@/9999", "DMY", "the format's '@' positions cannot hold a digit"},
      {"99/99/99**", "DMY", "the format's '*' positions cannot hold a digit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.order);
    try {
      LayOutDate(c.format, c.order);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure without leaving the
      // test, so the later rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const RuleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// The day's bound depends on the month and the year. "31022024" under DMY is day 31, month 2, year
// 2024; 2024 divides by 4 and not by 100, so February has 29 days and 31 is too many. 1900 divides
// by 100 but not by 400 and keeps 28; 2000 divides by 400 and gets 29. A wrong length or a blank
// makes the date incomplete, while a letter in a full-length one makes it no date.
TEST(DateCheck, OnlyDatesThatExistPass) {
  const DateLayout dmy = LayOutDate("99/99/9999", "DMY");
  const DateLayout mdy = LayOutDate("99/99/9999", "MDY");
  const DateLayout ymd = LayOutDate("9999-99-99", "YMD");
  // Messages keep a two-digit year as it was typed, "February 23", without writing out a century.
  const DateLayout short_year = LayOutDate("99/99/99", "DMY");
  // This layout equals dmy, because the dots do not count in its starts, yet its data keeps the
  // dots. CheckDate has to pass over them: read straight at start 2, "31.12.2024" would give ".1"
  // as the month.
  const DateLayout dotted = LayOutDate("99.99.9999", "DMY");
  const struct {
    // A row refers to a layout instead of copying it, so the layouts above must be declared before
    // the table and live as long as it does.
    const DateLayout& layout;
    const char* data;
    const char* error;  // "" for a date that exists
  } cases[] = {
      {dmy, "29022024", ""},
      {dmy, "31022024", "not a date: February 2024 has 29 days"},
      {dmy, "30022024", "not a date: February 2024 has 29 days"},
      {dmy, "29022023", "not a date: February 2023 has 28 days"},
      {dmy, "28022023", ""},
      {dmy, "29021900", "not a date: February 1900 has 28 days"},  // a century
      {dmy, "29022000", ""},                                       // every fourth century
      {dmy, "30042024", ""},
      {dmy, "31042024", "not a date: April has 30 days"},
      {dmy, "31122024", ""},
      {dmy, "32012024", "not a date: January has 31 days"},
      {dmy, "01002024", "not a date: there is no month 00"},
      {dmy, "01132024", "not a date: there is no month 13"},
      {dmy, "01122024", ""},
      {dmy, "00012024", "not a date: there is no day 00"},
      {dmy, "01010000", "not a date: there is no year 0000"},
      {dmy, "01010001", ""},
      {dmy, "31129999", ""},
      {dmy, "3102202", "not a complete date"},
      {dmy, "3102 024", "not a complete date"},
      {dmy, "310220245", "not a complete date"},
      {dmy, "31a22024", "not a date"},
      {mdy, "02292024", ""},
      {mdy, "02292023", "not a date: February 2023 has 28 days"},
      {mdy, "12312024", ""},
      {mdy, "31122024", "not a date: there is no month 31"},
      {ymd, "20240229", ""},
      {ymd, "20230229", "not a date: February 2023 has 28 days"},
      {short_year, "290200", ""},  // 00 as 2000
      {short_year, "290296", ""},
      {short_year, "290223", "not a date: February 23 has 28 days"},
      {short_year, "010100", ""},  // a two-digit year 00 exists
      {dotted, "31.12.2024", ""},
      {dotted, "31.02.2024", "not a date: February 2024 has 29 days"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(CheckDate(c.layout, c.data), c.error);
  }
}

// A Decimal is a sign, the digits before the point without leading zeros, and those after it
// without trailing zeros: "007.50" becomes "7" and "5". Zero has one form, no sign and no digits,
// so "-0.00" equals "0". Equal numbers thus compare equal field by field. One side of the point
// may be empty, but "." and "-" have no digit at all and are refused, as are blanks and exponents.
TEST(RangeCheck, DecimalsAreReadExactly) {
  const struct {
    const char* text = "";
    std::optional<Decimal> expected;
  } cases[] = {
      {"0", Decimal{}},
      {"-0.00", Decimal{}},
      {"007.50", Decimal{false, "7", "5"}},
      {"-12", Decimal{true, "12", ""}},
      {"+12.", Decimal{false, "12", ""}},
      {".5", Decimal{false, "", "5"}},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {" 12", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDecimal(c.text), c.expected);
  }
}

// The text is split at the first "..", and what is left on each side must be a number or empty. So
// "1..2..3" complains of '2..3', and "1...5" is read as 1 and .5, which fails because MIN is the
// larger. An empty side means no bound there, but not both sides at once.
TEST(RangeCheck, RangesAreReadOrRefused) {
  const NumberRange both = ParseRange("-5..99.5");
  // ASSERT rather than EXPECT: it leaves the test here when a bound is absent, before the lines
  // below dereference it.
  ASSERT_TRUE(both.min && both.max);
  EXPECT_EQ(*both.min, (Decimal{true, "5", ""}));
  EXPECT_EQ(*both.max, (Decimal{false, "99", "5"}));
  EXPECT_FALSE(ParseRange("10..").max.has_value());
  EXPECT_FALSE(ParseRange("..10").min.has_value());
  EXPECT_TRUE(ParseRange("3..3").max.has_value());  // one number only

  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"", "give MIN..MAX, MIN.. or ..MAX"},
      {"10", "give MIN..MAX, MIN.. or ..MAX"},
      {"1.5", "give MIN..MAX, MIN.. or ..MAX"},
      {"..", "give MIN..MAX, MIN.. or ..MAX"},
      {"a..9", "'a' is not a number"},
      {"1..2..3", "'2..3' is not a number"},
      {"1 ..2", "'1 ' is not a number"},
      {"5..1", "MIN is above MAX"},
      {"1...5", "MIN is above MAX"},  // 1 .. .5
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    try {
      ParseRange(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const RuleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Bounds are inclusive and compared by value, not as text. Text order would put "100" below
// "99.5", and "010.00" would not equal "10". Below zero the larger magnitude is the smaller
// number, so -10 lies under -5 and -5.1 just outside. The message depends on which bounds are
// given: "from ... to", "at least" or "at most".
TEST(RangeCheck, BothEndsHoldAndJustOutsideIsRefused) {
  const struct {
    const char* range;
    const char* data;
    const char* error;
  } cases[] = {
      {"10..99.5", "10", ""},
      {"10..99.5", "010.00", ""},
      {"10..99.5", "9.99", "must be from 10 to 99.5"},
      {"10..99.5", "99.5", ""},
      {"10..99.5", "99.50", ""},
      {"10..99.5", "99.51", "must be from 10 to 99.5"},
      {"10..99.5", "100", "must be from 10 to 99.5"},
      {"-5..5", "-5", ""},
      {"-5..5", "-5.1", "must be from -5 to 5"},
      {"-5..5", "-0", ""},
      {"-5..5", "5", ""},
      {"-5..5", "5.01", "must be from -5 to 5"},
      {"-5..5", "-10", "must be from -5 to 5"},  // longer, and negative
      {"10..", "10", ""},
      {"10..", "9.9", "must be at least 10"},
      {"10..", "123456789012345678901234567890", ""},  // beyond any machine integer
      {"..99.5", "-1000", ""},
      {"..99.5", "99.500001", "must be at most 99.5"},
      {"0.1..0.3", ".1", ""},
      {"0.1..0.3", "0.30000000000000001", "must be from 0.1 to 0.3"},  // exact, no rounding
      {"0..100", "12.", ""},
      {"0..100", "abc", "not a number"},
      {"0..100", "1 2", "not a number"},
      {"0..100", "5%", "not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " " + c.data);
    // An empty result means the data passed. Data that is no number gets its own message, whatever
    // the range is.
    EXPECT_EQ(CheckRange(ParseRange(c.range), c.data), c.error);
  }
}

// Anchors must enclose the expression as a group. Written plainly as ^a|b$, "a|b" would mean
// "starts with a" or "ends with b" and would accept "ab". For "a|ab" on "ab", stopping at the
// first alternative would leave the b over, so the longer one has to be found.
TEST(PatternCheck, TheWholeDataMustMatch) {
  const struct {
    const char* regex;
    const char* data;
    bool matches;
  } cases[] = {
      {"[A-Z]{2}[0-9]+", "AB12", true},
      {"[A-Z]{2}[0-9]+", "AB12x", false},  // anchored at the end
      {"[A-Z]{2}[0-9]+", "xAB12", false},  // and at the start
      {"a|b", "a", true},
      {"a|b", "ab", false},  // the anchors hold for every alternative
      {"[[:digit:]]{3}", "123", true},
      {"[[:alpha:]]+", "Zo\xC3\xAB", false},  // bytes: ë is not a letter in the C locale
      {"Zo\xC3\xAB", "Zo\xC3\xAB", true},     // but matched as written
      {".", "\xC3\xAB", false},               // two bytes
      {"..", "\xC3\xAB", true},
      {"a|ab", "ab", true},  // the longest of the matches at the start
      {"(a|ab)(c|bcd)", "abcd", true},
      {"a*", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.regex) + " " + c.data);
    EXPECT_EQ(Pattern(c.regex).Matches(c.data), c.matches);
  }
}

// The expected wording is glibc's own for these errors, so a change of C library can change it.
// "a)(b" has to be compiled as it stands: put inside a group it would become (a)(b), which is
// valid, and the mistake would go unnoticed.
TEST(PatternCheck, AnInvalidExpressionSaysWhy) {
  const struct {
    const char* regex;
    const char* message;
  } cases[] = {
      {"a(", "Unmatched ( or \\("},
      {"a)(b", "Unmatched ( or \\("},  // judged alone, not inside the anchors
      {"[a", "Unmatched [, [^, [:, [., or [="},
      {"*a", "Invalid preceding regular expression"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.regex);
    try {
      // Constructing the pattern is enough to raise the error; no data has to be matched first.
      Pattern pattern(c.regex);
      ADD_FAILURE() << "accepted";
    } catch (const RuleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Gives an empty string when `times` is zero or less.
std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Expressions that would crash regcomp (groups nested beyond its stack) or
// have it take gigabytes (an alternation written out, repetitions that
// multiply) are refused before it sees them; at each bound, they compile.
TEST(PatternCheck, ExpressionsBeyondTheBoundsAreRefusedBeforeCompiling) {
  // This is 40001 bytes, so it breaks the length bound and the nesting bound at once; the expected
  // message shows that the length is judged first.
  const std::string deep = Repeat("(", 20000) + "a" + Repeat(")", 20000);
  const struct {
    std::string regex;
    // Rows come in pairs around a bound where they can. By the count noted below, (a{0,31}){0,31}
    // comes to 31 * (31 + 1 + 1) + 1 = 1024 elements and is refused, while the same with 30 comes
    // to 961 and compiles.
    const char* message;  // "" when it compiles
  } cases[] = {
      {deep, "longer than 1000 bytes"},
      {Repeat("a|", 15000) + "a", "longer than 1000 bytes"},
      {std::string(1000, 'a'), ""},
      {std::string(1001, 'a'), "longer than 1000 bytes"},
      {Repeat("(", 33) + "a" + Repeat(")", 33), "groups nested deeper than 32"},
      {Repeat("(", 32) + "a" + Repeat(")", 32), ""},
      {"((a{0,255}){0,255}){0,255}",
       "too large once its repetitions are written out (more than 1000 elements)"},
      {"(a{0,30}){0,30}", ""},  // 30 * (30 + 1 + 1) + 1 elements
      {"(a{0,31}){0,31}",
       "too large once its repetitions are written out (more than 1000 elements)"},
      {"a{0,999}", ""},  // 999 + 1
      {"a{0,1000}", "too large once its repetitions are written out (more than 1000 elements)"},
      {"a{998,}", ""},  // (998 + 1) + 1
      {"a{999,}", "too large once its repetitions are written out (more than 1000 elements)"},
      {"a{32767}", "too large once its repetitions are written out (more than 1000 elements)"},
      {"((a*)*)*{0,1000}",
       "too large once its repetitions are written out (more than 1000 elements)"},
      {Repeat("a|", 499) + "a", ""},
      {"[[:digit:]()]{3}-[a-z]+", ""},  // a bracket's '(' opens no group
      {"(a)\\1", "back-references (\\1 to \\9) are not taken"},
      {"[\\1]", ""},  // a backslash and a 1 in a bracket
      {"a\\.b", ""},
  };
  for (const auto& c : cases) {
    // Cut to 60 bytes, so that a failure does not print tens of thousands of brackets.
    SCOPED_TRACE(c.regex.substr(0, 60));
    try {
      const Pattern pattern(c.regex);
      // Reached when the expression compiled, so a row that expects a refusal fails here by
      // showing its message. The handler below does the reverse for a row that expects "".
      EXPECT_STREQ("", c.message);
    } catch (const RuleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace fmtinput
