// The editor under the Unicode rules: which characters each position takes,
// the case modes, the bell for a character that does not fit in one cell,
// and the editing keys on a field of characters beyond code page 437.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/key_string.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {
namespace {

// A key: a character, or an extended key by its scan code.
struct Key {
  char32_t character = 0;
  int scan = 0;
};
Key Ch(char32_t c) { return {c, 0}; }
Key Scan(char code) { return {0, code}; }

const Key kHome = Scan(scan::kHome);
const Key kIns = Scan(scan::kIns);
const Key kDel = Scan(scan::kDel);
const Key kRight = Scan(scan::kRight);
const Key kBackspace = Ch(U'\b');
const Key kEsc = Ch(U'\x1b');

struct Case {
  const char* what;
  std::u32string format;
  std::u32string value;
  int case_mode;
  std::vector<Key> keys;
  std::u32string field;  // afterwards
  int bells;
  FieldOptions options = {};
};

struct Outcome {
  int bells = 0;
  std::u32string field;
  std::u32string result;
};

Outcome RunKeys(const Case& c) {
  Outcome run;
  // Aligned in a decimal format, as the doors open the field.
  FieldEditor editor(
      c.format, PrefillField(AlignToDecimalFormat(c.value, c.format), c.format),
      CaseModeOf(c.case_mode), [&run] { ++run.bells; }, c.options);
  for (const Key& key : c.keys) {
    if (key.scan != 0) {
      editor.HandleKey(KeyOf(ExtendedKey(static_cast<char>(key.scan))));
    } else {
      editor.HandleCharacter(key.character);
    }
  }
  run.field = editor.field_text();
  run.result = FieldResult(editor.field_text(), c.format);
  return run;
}

TEST(UnicodeRules, WhatEachPositionTakes) {
  const std::u32string kFree = U"#####";
  const Case kCases[] = {
      {"a free position takes a letter beyond code page 437",
       kFree,
       U"",
       0,
       {Ch(U'Ł')},
       U"Ł    ",
       0},
      {"and a sign", kFree, U"", 0, {Ch(U'€'), Ch(U'é')}, U"€é   ", 0},
      {"a wide character fills two positions",
       kFree,
       U"ab",
       0,
       {Ch(U'名')},
       std::u32string{U'名', kWideRightHalf} + U"   ",
       0},
      {"so does an emoji",
       kFree,
       U"ab",
       0,
       {Ch(U'\U0001F600')},
       std::u32string{U'\U0001F600', kWideRightHalf} + U"   ",
       0},
      {"a combining mark with no base", kFree, U"ab", 0, {Ch(U'\u0301')}, U"ab   ", 1},
      {"a combining mark joins the character typed before it",
       kFree,
       U"",
       0,
       {Ch(U'e'), Ch(U'\u0301')},
       U"\u00E9    ",
       0},
      {"a zero-width character", kFree, U"ab", 0, {Ch(U'\u200B')}, U"ab   ", 1},
      {"a control character", kFree, U"ab", 0, {Ch(U'\x01'), Ch(U'\u0085')}, U"ab   ", 2},
      {"the vacated-cell mark itself", kFree, U"ab", 0, {Ch(kVacantCharacter)}, U"ab   ", 1},
      {"'@' takes every letter and the space",
       U"@@@@@",
       U"",
       0,
       {Ch(U'é'), Ch(U'ß'), Ch(U'Ж'), Ch(U' '), Ch(U'ł')},
       U"éßЖ ł",
       0},
      {"'@' refuses digits and signs silently",
       U"@@@",
       U"",
       0,
       {Ch(U'1'), Ch(U'€'), Ch(U'-')},
       U"   ",
       0},
      {"a digit position takes ASCII by its rule", U"999", U"", 0, {Ch(U'5'), Ch(U'-')}, U"5- ", 0},
      {"and nothing beyond ASCII", U"999", U"", 0, {Ch(U'é'), Ch(U'٣'), Ch(U'５')}, U"   ", 0},
      {"digits only refuses the punctuation",
       U"999",
       U"",
       0,
       {Ch(U'-'), Ch(U'7')},
       U"7  ",
       0,
       {.digits_only = true}},
      {"'*' takes Y and N only", U"*", U"", 0, {Ch(U'ÿ'), Ch(U'y')}, U"y", 0},
      {"'~' takes the space only", U"~~", U"", 0, {Ch(U'é'), Ch(U' ')}, U"  ", 0},
      {"upper case", U"@@@@", U"", 1, {Ch(U'é'), Ch(U'ł'), Ch(U'ß'), Ch(U'ÿ')}, U"ÉŁßŸ", 0},
      {"lower case", U"@@@", U"", 2, {Ch(U'É'), Ch(U'Ł'), Ch(U'Ж')}, U"éłж", 0},
      {"a format character beyond ASCII is a free position",
       U"€ü",
       U"",
       0,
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

TEST(UnicodeRules, EditingKeysMoveCharactersBeyondCodePage437) {
  const std::u32string kName(6, U'@');
  const Case kCases[] = {
      {"insert moves them right", kName, U"José", 0, {kIns, Ch(U'Ł')}, U"ŁJosé ", 0},
      {"Del moves them left", kName, U"Łódź", 0, {kDel}, U"ódź   ", 0},
      {"Backspace blanks one at a free position",
       U"####",
       U"€€€€",
       0,
       {kRight, kBackspace},
       U"€ €€",
       0},
      {"Esc puts them back", kName, U"Müller", 0, {Ch(U'x'), kHome, kDel, kEsc}, U"Müller", 0},
      {"the last position in insert mode rings",
       U"##",
       U"ée",
       0,
       {kIns, kRight, Ch(U'ü')},
       U"ée",
       1},
      {"a decimal format's Del leaves a vacated cell",
       U"99.9",
       U"12.5",
       0,
       {kDel},
       std::u32string{kVacantCharacter} + U"2.5",
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunKeys(c).field, c.field);
    EXPECT_EQ(RunKeys(c).bells, c.bells);
  }
}

TEST(UnicodeRules, TheResultSkipsVacatedCellsAndSeparators) {
  // The '€' is a free position: the fraction's second place.
  const Case c{"", U"99.9 €", U"12.5", 0, {kDel}, U"", 0};
  EXPECT_EQ(RunKeys(c).result, U"2.50");
  const Case name{"", U"(@@@@)", U"Łódź", 0, {}, U"", 0};
  EXPECT_EQ(RunKeys(name).result, U"Łódź");
}

TEST(UnicodeRules, KeyStringsOfCodePage437BytesTypeTheCharacterShown) {
  int bells = 0;
  FieldEditor editor(U"###", U"   ", CaseMode::kAsTyped, [&bells] { ++bells; });
  editor.HandleKey(KeyOf("\x82"));  // é in code page 437
  editor.HandleKey(KeyOf("\x9C"));  // £
  EXPECT_EQ(editor.field_text(), U"é£ ");
  // The legacy rules keep the byte, and type nothing above 126.
  FieldEditor legacy = CodePage437Editor("###", "   ", CaseMode::kAsTyped, {});
  legacy.HandleKey(KeyOf("\x82"));
  EXPECT_EQ(legacy.field_text(), U"   ");
  EXPECT_EQ(&legacy.characters(), &CodePage437Characters());
}

TEST(UnicodeRules, PasteDropsWhatDoesNotFitACell) {
  struct PasteCase {
    const char* what;
    std::u32string format;
    std::u32string pasted;
    int case_mode;
    std::u32string field;
    bool dropped;
  };
  const PasteCase kCases[] = {
      {"a name into free positions", std::u32string(20, U'#'), U"José Müller-Łukasz", 0,
       U"José Müller-Łukasz  ", false},
      {"into letter positions the separators are skipped", std::u32string(8, U'@'), U"Łódź-Żory", 0,
       U"ŁódźŻory", false},
      {"upper case", std::u32string(4, U'@'), U"josé", 1, U"JOSÉ", false},
      {"a wide character fills two positions", U"#####", U"a名b", 0,
       std::u32string{U'a', U'名', kWideRightHalf, U'b', U' '}, false},
      {"a combining mark goes with its base, in NFC", U"#####", U"e\u0301x", 0, U"\u00E9x   ",
       false},
      {"a wide character with one position left is dropped", U"###", U"ab名", 0, U"ab ", true},
  };
  for (const PasteCase& c : kCases) {
    SCOPED_TRACE(c.what);
    int bells = 0;
    FieldEditor editor(c.format, PrefillField(U"", c.format), CaseModeOf(c.case_mode),
                       [&bells] { ++bells; });
    EXPECT_EQ(editor.Paste(c.pasted), c.dropped);
    EXPECT_EQ(editor.field_text(), c.field);
    EXPECT_EQ(bells, c.dropped ? 1 : 0);
  }
}

TEST(UnicodeRules, FormatFunctionsOnCodePoints) {
  EXPECT_EQ(ApplyFormat(U" Łódź ", U"(@@@@)"), U"(Łódź)");
  EXPECT_EQ(AlignToDecimalFormat(U"7.5", U"€99.99"), U"  750");
  EXPECT_EQ(StripChar(U"a\uFFFFb\uFFFF", kVacantCharacter), U"ab");
  EXPECT_EQ(Trim(U"  é  "), U"é");
  EXPECT_TRUE(IsLiteralPosition(U"a€", 1));
  EXPECT_FALSE(IsLiteralPosition(U"a€", 2));
  EXPECT_TRUE(IsLiteralPosition(U"a€", 3));
  EXPECT_TRUE(IsDecimalFormat(U"€9.9"));
  EXPECT_FALSE(IsSeparatorChar(U'.'));
  EXPECT_TRUE(IsSeparatorChar(U'-'));
  EXPECT_FALSE(IsLiteralChar(U'\u00FF'));
  EXPECT_FALSE(IsLiteralChar(static_cast<char32_t>(U'a' + 0x100)));  // no wrap to a letter
  EXPECT_EQ(AcceptCharacter(U'@', U'Ж'), U'Ж');
  EXPECT_EQ(AcceptCharacter(U'9', U'٣'), 0u);
  EXPECT_EQ(AcceptCharacter(U'#', U'\b'), U'\b');
  EXPECT_EQ(AcceptCharacter(U'@', U'\b'), 0u);
}

}  // namespace
}  // namespace fmtinput
