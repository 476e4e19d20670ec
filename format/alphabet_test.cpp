/*
 * Checks the literal and separator sets by size, order and membership of all 256 bytes, then the
 * tests that apply them to a position or a whole format. Membership is compared with a rule
 * written out here, so a slip in the library's constant cannot confirm itself.
 */
#include "fmtinput/format/alphabet.h"

#include <gtest/gtest.h>

#include <string>

namespace fmtinput {
namespace {

std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

// The literal alphabet written out independently of the constant under test.
bool ExpectedLiteral(int code) {
  static const std::string kPunctuation = "()-/\\[]{}:<>.=+;,?";
  // A zero byte is no member: find searches the string's own characters, without the terminator.
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == ' ' ||
         kPunctuation.find(static_cast<char>(code)) != std::string::npos;
}

TEST(Alphabet, SetsHoldExactlyTheirCharactersInOrder) {
  // 18 punctuation marks, 52 letters and the space make 71; the separators lack only the '.'.
  EXPECT_EQ(LiteralSet.size(), 71u);
  EXPECT_EQ(SeparatorSet.size(), 70u);
  EXPECT_EQ(LiteralSet.substr(0, 18), "()-/\\[]{}:<>.=+;,?");
  EXPECT_EQ(LiteralSet.back(), ' ');
}

TEST(Alphabet, MembershipOfEveryByte) {
  // Codes from 128 up become negative where char is signed, which tries the table's indexing as
  // well.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string c = Char(code);
    EXPECT_EQ(IsLiteral(c), ExpectedLiteral(code));
    EXPECT_EQ(IsSeparator(c), ExpectedLiteral(code) && code != '.');
    EXPECT_EQ(IsLiteralChar(c[0]), IsLiteral(c));
    EXPECT_EQ(IsSeparatorChar(c[0]), IsSeparator(c));
  }
}

TEST(Alphabet, OnlySingleCharactersAreMembers) {
  EXPECT_FALSE(IsLiteral(""));
  EXPECT_FALSE(IsSeparator(""));
  EXPECT_FALSE(IsLiteral("AB"));
  EXPECT_FALSE(IsSeparator("()"));
}

TEST(Alphabet, LiteralPositions) {
  EXPECT_TRUE(IsLiteralPosition("999", 4));  // beyond the end
  EXPECT_FALSE(IsLiteralPosition("999", 3));
  EXPECT_TRUE(IsLiteralPosition("", 1));

  const std::string acc = "ACC NO:@99-9999";
  std::string placeholders;
  // Only positions 1 to 7 and the '-' at 11 are literal, so the other seven are collected.
  for (int p = 1; p <= static_cast<int>(acc.size()); ++p) {
    if (!IsLiteralPosition(acc, p)) placeholders += std::to_string(p) + " ";
  }
  EXPECT_EQ(placeholders, "8 9 10 12 13 14 15 ");

  for (int p = 1; p <= 6; ++p) EXPECT_TRUE(IsLiteralPosition("(Y/N):*", p));
  EXPECT_FALSE(IsLiteralPosition("(Y/N):*", 7));
}

TEST(Alphabet, DecimalFormats) {
  EXPECT_TRUE(IsDecimalFormat("999.99 "));
  EXPECT_TRUE(IsDecimalFormat("."));
  EXPECT_FALSE(IsDecimalFormat("(999) 999-9999"));
  EXPECT_FALSE(IsDecimalFormat(""));
}

}  // namespace
}  // namespace fmtinput
