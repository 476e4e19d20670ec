/*
 * Pins down the byte overloads of the transforms with tables of value, format and expected text,
 * plus single checks for stripping and trimming. The tables concentrate on the edges: empty
 * values, missing or repeated points, values too long or too short, and formats with no
 * placeholder. The code-point overloads are not called here.
 */
#include "fmtinput/format/transforms.h"

#include <gtest/gtest.h>

#include <string>

#include "fmtinput/format/alphabet.h"

namespace fmtinput {
namespace {

// A trailing blank in the format counts as a fraction place, hence the extra zero in " 77240". In
// "1.2.3" only the first point is dropped, and the second takes up a place like a digit. The
// parentheses of "(99).99" widen its integer part to 4.
TEST(AlignToDecimalFormat, WithinTheLimit) {
  struct Case {
    std::string value, format, expected;
    // clang-format off
  } const cases[] = {
      {"77.24", "999.99 ", " 77240"}, {"77.24", "999.99", " 7724"},
      {"409", "999.99", "40900"},     {"", "999.99 ", "   000"},
      {"5.", "999.99", "  500"},      {".5", "999.99", "   50"},
      {"3.14", ".99", "14"},          {"3.14", "99.", " 3"},
      {"1.2.3", "999.999", "  12.3"}, {"5.5", "(99).99", "   550"},
      {"", ".", ""},                  {"123.45", "999.99", "12345"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The cases share one assertion line, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.value + " in " + c.format);
    EXPECT_EQ(AlignToDecimalFormat(c.value, c.format), c.expected);
  }
}

// A value that does not fit must never come out reading as another number.
TEST(AlignToDecimalFormat, BeyondTheLimit) {
  struct Case {
    std::string value, format, expected;
  } const cases[] = {
      // The fraction is cut at its right end: the least significant digits go.
      {"77.245", "999.99", " 7724"},
      {"0.123456", "9.99", "012"},
      // An integer part too wide is marked as overflow; the fraction stays.
      {"1234.5", "999.99", "***50"},
      {"1234", "999.99", "***00"},
      {"12345.678", "99.9", "**6"},
      {"1234", "999.", "***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + " in " + c.format);
    const std::string aligned = AlignToDecimalFormat(c.value, c.format);
    EXPECT_EQ(aligned, c.expected);
    // The bound holds only for formats with a '.', as one without returns the value at its own
    // length; an empty format would also wrap the subtraction around.
    EXPECT_LE(aligned.size(), c.format.size() - 1);  // the format's places, its '.' left out
  }
}

// Without a '.' in the format there is nothing to align to, so the value even keeps its own point.
TEST(AlignToDecimalFormat, NonDecimalFormatLeavesTheValue) {
  EXPECT_EQ(AlignToDecimalFormat("12.5", "9999"), "12.5");
}

TEST(StripChar, RemovesEveryCopy) {
  const std::string vacant(1, '\xFF');  // a one-byte mark, no UTF-8 byte
  EXPECT_EQ(StripChar("\xFF\xFF\xFF", vacant), "");
  // The literal is split because a hex escape takes in all hex digits after it, and 'b' is one.
  EXPECT_EQ(StripChar("a\xFF"
                      "b\xFF",
                      vacant),
            "ab");
  EXPECT_EQ(StripChar("abc", vacant), "abc");
  EXPECT_EQ(StripChar("aXbX", "X"), "ab");
  // An empty or two-byte mark removes nothing; "aX" is not treated as a set of characters.
  EXPECT_EQ(StripChar("aXbX", ""), "aXbX");
  EXPECT_EQ(StripChar("aXbX", "aX"), "aXbX");
}

// The value's own punctuation is data too: "(555) 012-3456" puts its '(' in the first placeholder
// and pushes the rest along. A '.' in the format is a placeholder here, so "35" in "9.9" gives "35
// " with no decimal alignment. A format without placeholders comes back unchanged, whatever the
// value.
TEST(ApplyFormat, MergesValueIntoFormat) {
  struct Case {
    std::string value, format, expected;
  } const cases[] = {
      {"5550123456", "(999) 999-9999", "(555) 012-3456"},
      {"5550123456", "Phone:(999) 999-9999", "Phone:(555) 012-3456"},
      {"123456789", "(999)-(99)-(9999) SS number", "(123)-(45)-(6789) SS number"},
      {"409", "before 999 integer", "before 409 integer"},
      {"061287", "19/39/99", "06/12/87"},
      {"K318206", "ACC NO:@99-9999", "ACC NO:K31-8206"},
      {"Y", "(Y/N):*", "(Y/N):Y"},
      {"77.24", "999.99 ", "77.24  "},
      {"12", "999-99", "12 -  "},
      {"  12  ", "999", "12 "},
      {"1234", "99", "12"},
      {"", "Press TAB key to Continue (enter to exit):~",
       "Press TAB key to Continue (enter to exit): "},
      {"(555) 012-3456", "(999) 999-9999", "((55) 5) -012-"},
      {"a b", "@@@@@", "a b  "},
      {"35", "9.9", "35 "},
      {"3.5", "9.9", "3.5"},
      {"anything", "", ""},
      {"", "99-99", "  -  "},
      {"   ", "99-99", "  -  "},
      {"12", "(Y/N)", "(Y/N)"},
  };
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("'" + c.value + "' in '" + c.format + "'");
    EXPECT_EQ(ApplyFormat(c.value, c.format), c.expected);
  }
}

TEST(Trim, RemovesOnlySpacesAtTheEnds) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  // Tabs are not blanks to these functions and stay in place.
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
}

}  // namespace
}  // namespace fmtinput
