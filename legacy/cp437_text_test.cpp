/*
 * Checks both directions of the code page 437 translation: which texts convert, the exact message
 * for those refused, and that the two directions undo each other.
 */
#include "fmtinput/legacy/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fmtinput {
namespace {

using std::string_literals::operator""s;

TEST(Utf8ToCp437, TextsThatHaveBytes) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"ASCII with its control codes", "a\tb\x1b\x7f"s, "a\tb\x1b\x7f"s},
      {"the upper half", "é£ü░", "\x82\x9C\x81\xB0"},
      {"a look-alike", "\u03B2", "\xE1"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437);
  }
}

TEST(Utf8ToCp437, RefusedTextsNameWhatAndWhere) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string message;
  };
  // Positions count bytes from 1 and name where the bad character begins: the cut-off lead byte in
  // "ab\xC3" is itself byte 3.
  const Case cases[] = {
      {"a character the code page lacks", "ab€", "value: U+20AC is not in code page 437 at byte 3"},
      {"the vacated-cell byte's character", "a\u00A0",
       "value: U+00A0 is not in code page 437 at byte 2"},
      {"a control code's glyph", "\u263A", "value: U+263A is not in code page 437 at byte 1"},
      {"malformed UTF-8", "ab\xC3", "value: malformed UTF-8 at byte 3"},
      {"a stray continuation byte", "a\x80", "value: malformed UTF-8 at byte 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Utf8ToCp437(c.utf8, "value");
      // Reached only when nothing was thrown; an exception of another type passes the catch below
      // and fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const EncodingError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// Every byte but 0xFF comes back from its UTF-8: the two directions agree.
TEST(Cp437ToUtf8, EveryByteButTheVacantMarkRoundTrips) {
  // 0xFF stays out of the loop because its character, U+00A0, is refused on the way back; the
  // one-way check follows.
  for (int byte = 0; byte < 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    // Built by count, so that byte 0 gives a text of one character, not an empty one.
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one);
  }
  EXPECT_EQ(Cp437ToUtf8("\xFF"), "\u00A0");
  EXPECT_EQ(Cp437ToUtf8("\x82x"), "éx");
}

}  // namespace
}  // namespace fmtinput
