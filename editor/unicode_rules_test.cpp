// The editor under the Unicode rules: which characters each position takes,
// the case modes, the bell for a character that does not fit in one cell,
// and the editing keys on a field of characters beyond ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/unicode/unicode.h"
#include "testing/keys.h"

namespace fmtinput {
namespace {

using test_key::kBackspace;
using test_key::kDel;
using test_key::kEsc;
using test_key::kHome;
using test_key::kIns;
using test_key::kRight;

// The character key that types `c`.
constexpr Key Ch(char32_t c) { return test_key::Typed(c); }

constexpr CaseMode kAsTyped = CaseMode::kAsTyped;
constexpr CaseMode kUpper = CaseMode::kUpper;
constexpr CaseMode kLower = CaseMode::kLower;

// Each case is filled by position, so the order of the members matters. The options come last with
// a default, so a case that ends at its bell count runs with the default options.
struct Case {
  const char* what;
  std::u32string format;
  std::u32string value;
  CaseMode case_mode;
  std::vector<Key> keys;
  std::u32string field;  // afterwards
  // Counts rings, not refusals: a character that the position's rule turns away silently leaves
  // this at 0.
  int bells;
  FieldOptions options = {};
};

struct Outcome {
  int bells = 0;
  std::u32string field;
  std::u32string result;
};

// Builds a fresh editor for each call, so nothing carries over from one case to the next, nor
// between two calls with the same case.
Outcome RunKeys(const Case& c) {
  // Declared before the editor because the bell callback holds a reference to it; it has to
  // outlive the editor.
  Outcome run;
  // Aligned in a decimal format, as the doors open the field.
  FieldEditor editor(
      c.format, PrefillField(AlignToDecimalFormat(c.value, c.format), c.format), c.case_mode,
      [&run] { ++run.bells; }, c.options);
  // A character goes to the editor as typed, control codes included; a
  // named key as the key.
  for (const Key& key : c.keys) {
    if (key.IsCharacter()) {
      editor.HandleCharacter(key.character);
    } else {
      editor.HandleKey(key);
    }
  }
  run.field = editor.field_text();
  // Derived from the same text as the field, so a test can compare what the user sees with what
  // the caller gets.
  run.result = FieldResult(editor.field_text(), c.format);
  return run;
}

// Two kinds of refusal are kept apart. A character that cannot stand in a cell (a control code, a
// zero-width character, a mark with no base, the vacated-cell mark) rings once each; one that the
// position's rule refuses is dropped with no bell. Either way the cursor stays: with digits only,
// '-' then '7' in "999" gives "7  ", the 7 in the first position.
TEST(UnicodeRules, WhatEachPositionTakes) {
  const std::u32string kFree = U"#####";
  // The refused characters are typed over "ab" so that a stray write would show as a changed 'a'.
  // In the upper-case row 'ß' stays as it is, since its full capital form is two letters, while
  // 'ÿ' becomes 'Ÿ', which lies outside Latin-1.
  const Case kCases[] = {
      {"a free position takes a letter beyond Latin-1",
       kFree,
       U"",
       kAsTyped,
       {Ch(U'Ł')},
       U"Ł    ",
       0},
      {"and a sign", kFree, U"", kAsTyped, {Ch(U'€'), Ch(U'é')}, U"€é   ", 0},
      {"a wide character fills two positions",
       kFree,
       U"ab",
       kAsTyped,
       {Ch(U'名')},
       std::u32string{U'名', kWideRightHalf} + U"   ",
       0},
      {"so does an emoji",
       kFree,
       U"ab",
       kAsTyped,
       {Ch(U'\U0001F600')},
       std::u32string{U'\U0001F600', kWideRightHalf} + U"   ",
       0},
      {"a combining mark with no base", kFree, U"ab", kAsTyped, {Ch(U'\u0301')}, U"ab   ", 1},
      {"a combining mark joins the character typed before it",
       kFree,
       U"",
       kAsTyped,
       {Ch(U'e'), Ch(U'\u0301')},
       U"\u00E9    ",
       0},
      {"a zero-width character", kFree, U"ab", kAsTyped, {Ch(U'\u200B')}, U"ab   ", 1},
      {"a control character", kFree, U"ab", kAsTyped, {Ch(U'\x01'), Ch(U'\u0085')}, U"ab   ", 2},
      {"the vacated-cell mark itself", kFree, U"ab", kAsTyped, {Ch(kVacantCharacter)}, U"ab   ", 1},
      {"'@' takes every letter and the space",
       U"@@@@@",
       U"",
       kAsTyped,
       {Ch(U'é'), Ch(U'ß'), Ch(U'Ж'), Ch(U' '), Ch(U'ł')},
       U"éßЖ ł",
       0},
      {"'@' refuses digits and signs silently",
       U"@@@",
       U"",
       kAsTyped,
       {Ch(U'1'), Ch(U'€'), Ch(U'-')},
       U"   ",
       0},
      {"a digit position takes ASCII by its rule",
       U"999",
       U"",
       kAsTyped,
       {Ch(U'5'), Ch(U'-')},
       U"5- ",
       0},
      {"and nothing beyond ASCII",
       U"999",
       U"",
       kAsTyped,
       {Ch(U'é'), Ch(U'٣'), Ch(U'５')},
       U"   ",
       0},
      {"digits only refuses the punctuation",
       U"999",
       U"",
       kAsTyped,
       {Ch(U'-'), Ch(U'7')},
       U"7  ",
       0,
       {.digits_only = true}},
      {"'*' takes Y and N only", U"*", U"", kAsTyped, {Ch(U'ÿ'), Ch(U'y')}, U"y", 0},
      {"'~' takes the space only", U"~~", U"", kAsTyped, {Ch(U'é'), Ch(U' ')}, U"  ", 0},
      {"upper case", U"@@@@", U"", kUpper, {Ch(U'é'), Ch(U'ł'), Ch(U'ß'), Ch(U'ÿ')}, U"ÉŁßŸ", 0},
      {"lower case", U"@@@", U"", kLower, {Ch(U'É'), Ch(U'Ł'), Ch(U'Ж')}, U"éłж", 0},
      {"a format character beyond ASCII is a free position",
       U"€ü",
       U"",
       kAsTyped,
       {Ch(U'x'), Ch(U'ö')},
       U"xö",
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Outcome run = RunKeys(c);
    EXPECT_EQ(run.field, c.field);
    EXPECT_EQ(run.bells, c.bells);
  }
}

TEST(UnicodeRules, EditingKeysMoveCharactersBeyondAscii) {
  // Six places, more than most of the names need, so the padding shows how far the text moved: Del
  // on "Łódź" leaves three letters and three spaces. "Müller" fills all six.
  const std::u32string kName(6, U'@');
  // The keys start from the first position in overtype mode, so kIns switches insert on. In the
  // free field and the decimal one, the characters after the removed one keep their places: "€€€€"
  // becomes "€ €€", and "12.5" keeps its point and its 2 where they were.
  const Case kCases[] = {
      {"insert moves them right", kName, U"José", kAsTyped, {kIns, Ch(U'Ł')}, U"ŁJosé ", 0},
      {"Del moves them left", kName, U"Łódź", kAsTyped, {kDel}, U"ódź   ", 0},
      {"Backspace blanks one at a free position",
       U"####",
       U"€€€€",
       kAsTyped,
       {kRight, kBackspace},
       U"€ €€",
       0},
      {"Esc puts them back",
       kName,
       U"Müller",
       kAsTyped,
       {Ch(U'x'), kHome, kDel, kEsc},
       U"Müller",
       0},
      {"the last position in insert mode rings",
       U"##",
       U"ée",
       kAsTyped,
       {kIns, kRight, Ch(U'ü')},
       U"ée",
       1},
      {"a decimal format's Del leaves a vacated cell",
       U"99.9",
       U"12.5",
       kAsTyped,
       {kDel},
       std::u32string{kVacantCharacter} + U"2.5",
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The keys are replayed from the start for the bell count below, which gives the same run
    // because no editor is shared.
    EXPECT_EQ(RunKeys(c).field, c.field);
    EXPECT_EQ(RunKeys(c).bells, c.bells);
  }
}

// Compares the result alone; the expected field and bell count in these cases are left empty and
// unread.
TEST(UnicodeRules, TheResultSkipsVacatedCellsAndSeparators) {
  // The '€' is a free position: the fraction's second place.
  const Case c{"", U"99.9 €", U"12.5", kAsTyped, {kDel}, U"", 0};
  // "12.5" is padded to two decimals and shown as "12.5 0", the space being a separator. Del
  // vacates the 1, and the result drops that cell and the space but keeps the point: "2.50".
  EXPECT_EQ(RunKeys(c).result, U"2.50");
  const Case name{"", U"(@@@@)", U"Łódź", kAsTyped, {}, U"", 0};
  EXPECT_EQ(RunKeys(name).result, U"Łódź");
}

TEST(UnicodeRules, PasteDropsWhatDoesNotFitACell) {
  struct PasteCase {
    const char* what;
    std::u32string format;
    std::u32string pasted;
    CaseMode case_mode;
    std::u32string field;
    // The expected return value of Paste, which also decides the expected bell. A skipped
    // separator does not count as dropped: the '-' in "Łódź-Żory" leaves this false.
    bool dropped;
  };
  const PasteCase kCases[] = {
      {"a name into free positions", std::u32string(20, U'#'), U"José Müller-Łukasz", kAsTyped,
       U"José Müller-Łukasz  ", false},
      {"into letter positions the separators are skipped", std::u32string(8, U'@'), U"Łódź-Żory",
       kAsTyped, U"ŁódźŻory", false},
      {"upper case", std::u32string(4, U'@'), U"josé", kUpper, U"JOSÉ", false},
      {"a wide character fills two positions", U"#####", U"a名b", kAsTyped,
       std::u32string{U'a', U'名', kWideRightHalf, U'b', U' '}, false},
      {"a combining mark goes with its base, in NFC", U"#####", U"e\u0301x", kAsTyped,
       U"\u00E9x   ", false},
      {"a wide character with one position left is dropped", U"###", U"ab名", kAsTyped, U"ab ",
       true},
  };
  for (const PasteCase& c : kCases) {
    SCOPED_TRACE(c.what);
    int bells = 0;
    FieldEditor editor(c.format, PrefillField(U"", c.format), c.case_mode, [&bells] { ++bells; });
    EXPECT_EQ(editor.Paste(c.pasted), c.dropped);
    EXPECT_EQ(editor.field_text(), c.field);
    // One bell stands for the whole paste.
    EXPECT_EQ(bells, c.dropped ? 1 : 0);
  }
}

TEST(UnicodeRules, FormatFunctionsOnCodePoints) {
  // The outer spaces take no places, so the four letters fill the four positions.
  EXPECT_EQ(ApplyFormat(U" Łódź ", U"(@@@@)"), U"(Łódź)");
  // Three integer places, counting the free '€', and two decimals: "  7" and "50", joined without
  // the point.
  EXPECT_EQ(AlignToDecimalFormat(U"7.5", U"€99.99"), U"  750");
  // Holds because the vacated-cell mark is U+FFFF.
  EXPECT_EQ(StripChar(U"a\uFFFFb\uFFFF", kVacantCharacter), U"ab");
  EXPECT_EQ(Trim(U"  é  "), U"é");
  // Positions count from 1. The 'a' is literal, the '€' is a free position, and a position past
  // the end counts as literal.
  EXPECT_TRUE(IsLiteralPosition(U"a€", 1));
  EXPECT_FALSE(IsLiteralPosition(U"a€", 2));
  EXPECT_TRUE(IsLiteralPosition(U"a€", 3));
  EXPECT_TRUE(IsDecimalFormat(U"€9.9"));
  EXPECT_FALSE(IsSeparatorChar(U'.'));
  EXPECT_TRUE(IsSeparatorChar(U'-'));
  EXPECT_FALSE(IsLiteralChar(U'\u00FF'));
  // The sum is U+0161, whose low byte is that of 'a'; cutting it to eight bits would make it look
  // like a literal letter.
  EXPECT_FALSE(IsLiteralChar(static_cast<char32_t>(U'a' + 0x100)));  // no wrap to a letter
  EXPECT_EQ(AcceptCharacter(U'@', U'Ж'), U'Ж');
  // An Arabic-Indic three, a digit in Unicode but not in ASCII. Zero means refused.
  EXPECT_EQ(AcceptCharacter(U'9', U'٣'), 0u);
  // The free position's rule lets a control code through, so this function alone does not keep
  // such codes out of a field.
  EXPECT_EQ(AcceptCharacter(U'#', U'\b'), U'\b');
  EXPECT_EQ(AcceptCharacter(U'@', U'\b'), 0u);
}

}  // namespace
}  // namespace fmtinput
