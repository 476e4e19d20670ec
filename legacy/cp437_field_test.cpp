// The field's rules under code page 437: what a position takes of the bytes.
#include "fmtinput/legacy/cp437_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fmtinput/editor/field_editor.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput {
namespace {

// Goes through char, so 200 may be stored as a negative value; AcceptKey reads it back as
// unsigned.
std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

TEST(AcceptKey, TheVacantMarkIsByte255) { EXPECT_EQ(static_cast<unsigned char>(VacantMark), 255); }

// An expected value is the accepted key's own code, or 0 for a refusal. A digit position takes
// codes up to its digit, so '3' takes '+' (43) and '1' refuses '2' (50).
TEST(AcceptKey, ClassTable) {
  struct Case {
    const char* format_char;
    std::string key;
    int16_t expected;
    // clang-format off
  } const cases[] = {
      {"9", "5", 53},        {"1", "2", 0},         {"1", " ", 32},
      {"0", "/", 47},        {"3", "+", 43},        {"9", "A", 0},
      {"9", Char(200), 0},   {"9", "9", 57},        {"9", ":", 0},
      {"@", "q", 113},       {"@", "Z", 90},        {"@", "1", 0},
      {"@", " ", 32},        {"@", Char(200), 0},   {"@", "[", 0},
      {"*", "y", 121},       {"*", "N", 78},        {"*", "x", 0},
      {"*", " ", 32},        {"~", " ", 32},        {"~", "~", 0},
      {"~", "A", 0},         {"9", "\b", 8},        {"0", "\b", 8},
      {"@", "\b", 0},        {"*", "\b", 0},        {"~", "\b", 0},
      {"#", "\x7f", 127},    {"9", "\x7f", 0},      {"@", "\x7f", 0},
      {"*", "\x7f", 0},      {"~", "\x7f", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format_char) + " key " +
                 std::to_string(static_cast<unsigned char>(c.key[0])));
    EXPECT_EQ(AcceptKey(c.format_char, c.key), c.expected);
  }
}

TEST(AcceptKey, FreePositionsAcceptEveryByte) {
  for (const char* f : {"#", "$", "!", "_", "|", "\xFF"}) {
    // Starts at 1 because an accepted byte 0 would return 0, the same as a refusal.
    for (int code = 1; code < 256; ++code) {
      EXPECT_EQ(AcceptKey(f, Char(code)), code) << f << " " << code;
    }
  }
}

TEST(AcceptKey, DigitLimitIsAnUpperBoundOnly) {
  for (int code = 1; code < 256; ++code) {
    // '1' is 49, so '/' (47) passes although it is no digit, 50 is refused, and so are bytes
    // 128-255, which a digit position never takes.
    EXPECT_EQ(AcceptKey("1", Char(code)), code <= '1' ? code : 0) << code;
  }
}

TEST(Cp437Keys, KeyStringsOfCodePage437BytesTypeTheCharacterShown) {
  int bells = 0;
  FieldEditor editor(U"###", U"   ", CaseMode::kAsTyped, [&bells] { ++bells; });
  editor.HandleKey(KeyOf("\x82"));  // é in code page 437
  editor.HandleKey(KeyOf("\x9C"));  // £
  EXPECT_EQ(editor.field_text(), U"é£ ");
  // The legacy rules keep the byte, and type nothing above 126.
  FieldEditor legacy = CodePage437Editor("###", "   ", CaseMode::kAsTyped, {});
  // The key's character maps back to byte 0x82 (130), which '#' accepts but IsTypedCode rejects,
  // so the cell stays blank.
  legacy.HandleKey(KeyOf("\x82"));
  EXPECT_EQ(legacy.field_text(), U"   ");
  // Compares addresses, the identity PasteBytes relies on to choose between bytes and Unicode.
  EXPECT_EQ(&legacy.characters(), &CodePage437Characters());
}

}  // namespace
}  // namespace fmtinput
