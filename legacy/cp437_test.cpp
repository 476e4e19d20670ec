// The code page 437 table both ways, and the UTF-8 writer the screen uses.
#include "fmtinput/legacy/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "fmtinput/legacy/cp437_field.h"

namespace fmtinput {
namespace {

TEST(Cp437ToUnicode, KnownGlyphs) {
  const struct {
    uint8_t byte;
    char32_t glyph;
    // clang-format off
  } kCases[] = {
      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'},
      {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x14, U'\u00B6'},
      {0x15, U'\u00A7'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},
      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x81, U'\u00FC'}, {0x82, U'\u00E9'}, {0x9B, U'\u00A2'}, {0x9E, U'\u20A7'},
      {0x9F, U'\u0192'}, {0xA8, U'\u00BF'}, {0xA9, U'\u2310'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE0, U'\u03B1'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xEC, U'\u221E'}, {0xF0, U'\u2261'},
      {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFC, U'\u207F'}, {0xFD, U'\u00B2'},
      {0xFE, U'\u25A0'},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.byte});
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph);
  }
}

// Byte 0 and the vacant mark 255 must show as a blank cell.
TEST(Cp437ToUnicode, ZeroAndVacantMarkAreBlank) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U' ');
}

// No byte may reach a terminal as a control character, and a slip in the
// table (two bytes with one glyph) would show up as a duplicate.
TEST(Cp437ToUnicode, EveryByteHasItsOwnPrintableGlyph) {
  std::map<char32_t, int> first_byte_of;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F)) << "a control code";
    EXPECT_FALSE(glyph >= 0xD800 && glyph <= 0xDFFF) << "a surrogate";
    if (byte == 0x00 || byte == 0xFF) continue;  // the two blanks, beside 0x20
    const auto [at, inserted] = first_byte_of.emplace(glyph, byte);
    EXPECT_TRUE(inserted) << "same glyph as byte " << at->second;
  }
}

TEST(UnicodeToCp437, EveryPrintableGlyphMapsBackToItsByte) {
  for (int byte = 0x20; byte <= 0xFE; ++byte) {
    if (byte == 0x7F) continue;
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(byte))), byte);
  }
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 0xFF) << "no-break space is 255";
}

TEST(UnicodeToCp437, AsciiIsItself) {
  for (char32_t code = 0; code < 0x80; ++code) {
    EXPECT_EQ(UnicodeToCp437(code), static_cast<uint8_t>(code))
        << "U+" << std::hex << uint32_t{code};
  }
}

// Typing a control code's glyph must not act as that control key: a typed
// left arrow sign U+2190 would be Esc, U+25D8 Backspace, U+266A Enter.
TEST(UnicodeToCp437, GlyphsOfControlCodesDoNotMapBack) {
  for (int byte = 0x01; byte <= 0x1F; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(byte))), std::nullopt);
  }
  EXPECT_EQ(UnicodeToCp437(U'\u2302'), std::nullopt) << "the house glyph of 127";
  for (char32_t code = 0x80; code < 0x30000; ++code) {
    const auto byte = UnicodeToCp437(code);
    if (byte && (*byte < 0x20 || *byte == 0x7F)) {
      ADD_FAILURE() << "U+" << std::hex << uint32_t{code} << " gives control byte " << int{*byte};
    }
  }
}

TEST(UnicodeToCp437, LookAlikesAndMissingCharacters) {
  const struct {
    char32_t code = 0;
    std::optional<uint8_t> byte;
    // clang-format off
  } kCases[] = {
      {U'\u03B2', 0xE1},         {U'\u03BC', 0xE6},         {U'\u2126', 0xEA},
      {U'\u2211', 0xE4},         {U'\u2208', 0xEE},         {U'\u03D5', 0xED},
      {U'\u2205', 0xED},         {U'\u20AC', std::nullopt},  // euro: not in the code page
      {U'\u0105', std::nullopt}, {U'\u00C0', std::nullopt},  {U'\U0001F600', std::nullopt},
      {U'\u0080', std::nullopt}, {U'\uFFFD', std::nullopt},  {char32_t{0x110000}, std::nullopt},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t{c.code});
    EXPECT_EQ(UnicodeToCp437(c.code), c.byte);
  }
}

TEST(AppendUtf8, EncodingBoundaries) {
  const struct {
    char32_t code;
    std::string utf8;
  } kCases[] = {
      {U'\0', std::string(1, '\0')},
      {U'A', "A"},
      {U'\u007F', "\x7F"},
      {U'\u0080', "\xC2\x80"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2302', "\xE2\x8C\x82"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
      {char32_t{0xD800}, "\xEF\xBF\xBD"},  // surrogates are no characters
      {char32_t{0xDFFF}, "\xEF\xBF\xBD"},
      {char32_t{0x110000}, "\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t{c.code});
    std::string out = "x";
    AppendUtf8(out, c.code);
    EXPECT_EQ(out, "x" + c.utf8) << "appends, keeping what was there";
  }
}

// A paste handed to a code page 437 caller keeps what the code page has and
// says whether anything was left out.
TEST(Utf8ToCp437Lossy, KeepsWhatTheCodePageHas) {
  const struct {
    const char* name;
    std::string utf8;
    std::string cp437;
    bool dropped;
  } kCases[] = {
      {"ASCII and control bytes", "a\r\x1b\x7f", "a\r\x1b\x7f", false},
      {"upper half", "\xc3\xa9\xe2\x96\x91", "\x82\xb0", false},
      {"no-break space is byte 255", "\xc2\xa0", "\xff", false},
      {"euro left out",
       "1\xe2\x82\xac"
       "2",
       "12", true},
      {"malformed left out, the byte after it kept",
       "a\xc3"
       "b\xff"
       "c",
       "abc", true},
      {"cut off at the end", "a\xe2\x96", "a", true},
      {"empty", "", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bool dropped = false;
    EXPECT_EQ(Utf8ToCp437Lossy(c.utf8, dropped), c.cp437);
    EXPECT_EQ(dropped, c.dropped);
    bool already = true;
    Utf8ToCp437Lossy(c.utf8, already);
    EXPECT_TRUE(already) << "a drop noted before is kept";
  }
}

// What a legacy reader can be handed: every key but a plain character the
// code page lacks.
TEST(CodePage437Keys, AreAllButTheCharactersTheCodePageLacks) {
  const struct {
    Key key;
    bool in_code_page = false;
  } kCases[] = {
      {Key::Char('x'), true},
      {Key::Char(U'\u00E9'), true},
      {Key::Char(U'\u00A0'), true},
      {Key::Char(U'\u20AC'), false},
      {Key::Char(U'\U0001F600'), false},
      {Key::Alt(U'\u20AC'), true},  // no character typed: a key all the same
      {Key::Ctrl('x'), true},
      {Key::Named(KeyCode::kF12, Modifiers::kShift), true},
      {Key::Unknown(), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(KeyName(c.key));
    EXPECT_EQ(CodePage437Characters().Takes(c.key), c.in_code_page);
  }
}

}  // namespace
}  // namespace fmtinput
