#include "fmtinput/unicode/unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fmtinput {
namespace {

// The boundary every door shares: which characters a field can hold, how
// wide each is on a terminal, and what case mapping makes of it.
TEST(Unicode, CharacterClassesWidthsAndCases) {
  struct Case {
    char32_t code;
    int width;
    bool letter;
    char32_t upper;
    char32_t lower;
  };
  const std::vector<Case> cases = {
      {U'a', 1, true, U'A', U'a'},
      {U'Z', 1, true, U'Z', U'z'},
      {U'7', 1, false, U'7', U'7'},
      {U' ', 1, false, U' ', U' '},
      {U'~', 1, false, U'~', U'~'},                 // the last printable ASCII
      {U'\x1F', -1, false, U'\x1F', U'\x1F'},       // the control just below the space
      {U'\u00E9', 1, true, U'\u00C9', U'\u00E9'},   // é
      {U'\u00E4', 1, true, U'\u00C4', U'\u00E4'},   // ä
      {U'\u00DF', 1, true, U'\u00DF', U'\u00DF'},   // ß: no one-character upper case
      {U'\u0141', 1, true, U'\u0141', U'\u0142'},   // Ł
      {U'\u03A9', 1, true, U'\u03A9', U'\u03C9'},   // Ω
      {U'\u0416', 1, true, U'\u0416', U'\u0436'},   // Ж
      {U'\u05D0', 1, true, U'\u05D0', U'\u05D0'},   // א: a letter without case
      {U'\u02B0', 1, true, U'\u02B0', U'\u02B0'},   // ʰ: a modifier letter (Lm)
      {U'\u20AC', 1, false, U'\u20AC', U'\u20AC'},  // €
      {U'\u0663', 1, false, U'\u0663', U'\u0663'},  // Arabic-Indic three: a digit, no letter
      {U'\u540D', 2, true, U'\u540D', U'\u540D'},   // 名: wide
      {U'\U0001F600', 2, false, U'\U0001F600', U'\U0001F600'},  // an emoji: wide
      {U'\u0301', 0, false, U'\u0301', U'\u0301'},              // combining acute accent
      {U'\u093E', 1, false, U'\u093E', U'\u093E'},              // a spacing vowel sign
      {U'\u200B', -1, false, U'\u200B', U'\u200B'},             // zero-width space (format)
      {U'\u200D', -1, false, U'\u200D', U'\u200D'},             // zero-width joiner
      {U'\u202E', -1, false, U'\u202E', U'\u202E'},             // right-to-left override
      {U'\u2028', -1, false, U'\u2028', U'\u2028'},             // line separator
      {U'\t', -1, false, U'\t', U'\t'},
      {U'\x1B', -1, false, U'\x1B', U'\x1B'},
      {U'\x7F', -1, false, U'\x7F', U'\x7F'},
      {U'\u009B', -1, false, U'\u009B', U'\u009B'},                             // C1 CSI
      {U'\uFFFF', -1, false, U'\uFFFF', U'\uFFFF'},                             // a noncharacter
      {char32_t{0x110000}, -1, false, char32_t{0x110000}, char32_t{0x110000}},  // beyond Unicode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePointName(c.code));
    EXPECT_EQ(CharWidth(c.code), c.width);
    EXPECT_EQ(IsPrintable(c.code), c.width >= 0);
    EXPECT_EQ(IsLetter(c.code), c.letter);
    EXPECT_EQ(ToUpper(c.code), c.upper);
    EXPECT_EQ(ToLower(c.code), c.lower);
  }
}

// Well-formed UTF-8 and the ways it breaks, with where FindInvalidUtf8
// says it breaks.
TEST(Unicode, DecodesWellFormedUtf8AndFindsTheFirstBadByte) {
  struct Case {
    std::string bytes;
    std::optional<std::u32string> chars;
    std::optional<size_t> bad_at;
  };
  const std::vector<Case> cases = {
      {"", U"", std::nullopt},
      {"Jos\xC3\xA9", U"Jos\u00E9", std::nullopt},
      {"\xE2\x82\xAC", U"\u20AC", std::nullopt},
      {"\xF0\x9F\x98\x80", U"\U0001F600", std::nullopt},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF", std::nullopt},
      {"a\xFF", std::nullopt, 1},             // never a UTF-8 byte
      {"ab\x80", std::nullopt, 2},            // a lone continuation
      {"\xC0\xAF", std::nullopt, 0},          // overlong '/'
      {"\xE0\x80\xAF", std::nullopt, 0},      // overlong, three bytes
      {"\xF0\x80\x80\xAF", std::nullopt, 0},  // overlong, four bytes
      {"x\xED\xA0\x80", std::nullopt, 1},     // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // above U+10FFFF
      {"ok\xE2\x82", std::nullopt, 2},        // cut short at the end
      {"\xC3"
       "A",
       std::nullopt, 0},  // a lead followed by ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(DecodeUtf8(c.bytes), c.chars);
    EXPECT_EQ(FindInvalidUtf8(c.bytes), c.bad_at);
    if (c.chars) {
      EXPECT_EQ(EncodeUtf8(*c.chars), c.bytes);
    }
  }
}

// Fed byte by byte, a broken character hands its breaking byte back to be
// read afresh, so that an ASCII key after a cut-off character is not lost.
TEST(Unicode, TheDecoderHandsBackTheByteThatBreaksACharacter) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.Feed(0xC3), Utf8Decoder::Step::kNeedMore);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('A'), Utf8Decoder::Step::kBroken);
  EXPECT_FALSE(decoder.Pending());
  ASSERT_EQ(decoder.Feed('A'), Utf8Decoder::Step::kChar);
  EXPECT_EQ(decoder.Char(), U'A');
  EXPECT_EQ(decoder.Feed(0xFE), Utf8Decoder::Step::kInvalid);
  EXPECT_FALSE(decoder.Pending());
}

TEST(Unicode, TextColumnsCountColumns) {
  EXPECT_EQ(Utf8TextColumns("Gr\xC3\xB6\xC3\x9F"
                            "e:"),
            6);                                                // Größe:
  EXPECT_EQ(Utf8TextColumns("\xE5\x90\x8D\xE5\x89\x8D:"), 5);  // 名前:
  EXPECT_EQ(Utf8TextColumns("e\xCC\x81"), 1);                  // e + combining acute
  EXPECT_THROW(Utf8TextColumns("a\x1B[31m"), EncodingError);   // a control character
  EXPECT_THROW(Utf8TextColumns("\xFF"), EncodingError);
}

// Every malformed stretch is one broken piece, and the byte that cut a
// character short is read again as a piece of its own.
TEST(Unicode, TheReaderWalksCharactersAndBrokenPieces) {
  struct Case {
    std::string_view text;
    std::vector<Utf8Piece> pieces;
  };
  const Case cases[] = {
      {"", {}},
      {"a\xC3\xA9", {{0, 1, U'a', false}, {1, 2, U'\u00E9', false}}},
      {"\xC3"
       "AB",
       {{0, 1, 0, true}, {1, 1, U'A', false}, {2, 1, U'B', false}}},
      {"\xE2\x82"
       "x",
       {{0, 2, 0, true}, {2, 1, U'x', false}}},
      {"\xFE\x80", {{0, 1, 0, true}, {1, 1, 0, true}}},
      {"\xF0\x9F\x98\x80", {{0, 4, U'\U0001F600', false}}},
      {"a\xF0\x9F\x98", {{0, 1, U'a', false}, {1, 3, 0, true}}},  // cut short by the end
      {"\xED\xA0\x80", {{0, 1, 0, true}, {1, 1, 0, true}, {2, 1, 0, true}}},  // a surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::vector<Utf8Piece> pieces;
    for (Utf8Reader reader(c.text); !reader.AtEnd();) pieces.push_back(reader.Next());
    EXPECT_EQ(pieces, c.pieces);
  }
  bool dropped = false;
  EXPECT_EQ(DecodeUtf8Lossy("\xC3"
                            "AB",
                            dropped),
            U"AB");
  EXPECT_TRUE(dropped);
  dropped = false;
  EXPECT_EQ(DecodeUtf8Lossy("\xC3\xA9", dropped), U"\u00E9");
  EXPECT_FALSE(dropped);
}

TEST(Unicode, AppendUtf8WritesNoSurrogateOrOutOfRangeValue) {
  std::string out;
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Clusters as a field and a screen cell hold them: where a text breaks into
// clusters, each cluster's width (its first character's), and NFC.
TEST(Unicode, ClustersTheirWidthsAndNfc) {
  struct Case {
    const char* what;
    std::u32string text;
    std::vector<std::u32string> clusters;  // in NFC
    std::vector<int> widths;
  };
  const std::vector<Case> cases = {
      {"ASCII: one character each", U"ab", {U"a", U"b"}, {1, 1}},
      {"a decomposed accent composes", U"e\u0301x", {U"\u00E9", U"x"}, {1, 1}},
      {"a mark with no precomposed form stays with its base", U"x\u0301", {U"x\u0301"}, {1}},
      {"Devanagari: vowel signs and the virama join their letters",
       U"नमस्ते",
       {U"न", U"म", U"स्", U"ते"},
       {1, 1, 1, 1}},
      {"Thai: a vowel above joins", U"กิ", {U"กิ"}, {1}},
      {"CJK ideographs are wide", U"山田", {U"山", U"田"}, {2, 2}},
      {"Hangul jamo compose into a syllable", U"\u1100\u1161", {U"\uAC00"}, {2}},
      {"an emoji with a skin tone", U"\U0001F44D\U0001F3FD", {U"\U0001F44D\U0001F3FD"}, {2}},
      {"a ZWJ sequence: as wide as its first emoji",
       U"\U0001F468\u200D\U0001F469\u200D\U0001F467",
       {U"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
       {2}},
      {"a flag: two regional indicators, two columns",
       U"\U0001F1EB\U0001F1F7",
       {U"\U0001F1EB\U0001F1F7"},
       {2}},
      {"a spacing vowel sign adds its column", U"नाम", {U"ना", U"म"}, {2, 1}},
      {"VS16 after a narrow base leaves it narrow", U"\u2714\uFE0F", {U"\u2714\uFE0F"}, {1}},
      {"CR LF stay two characters", U"\r\n", {U"\r", U"\n"}, {-1, -1}},
      {"a lone mark cannot be shown", U"\u0301", {U"\u0301"}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u32string codes = ClusterCodes(c.text);
    ASSERT_EQ(codes.size(), c.clusters.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      EXPECT_EQ(ClusterCharacters(codes[i]), c.clusters[i]);
      EXPECT_EQ(IsClusterCode(codes[i]), c.clusters[i].size() > 1);
      EXPECT_EQ(ClusterBase(codes[i]), c.clusters[i].front());
      EXPECT_EQ(ClusterWidth(codes[i]), c.widths[i]);
      EXPECT_EQ(ClusterCode(c.clusters[i]), codes[i]) << "the same cluster, the same code";
    }
    std::u32string joined;
    for (const std::u32string& cluster : c.clusters) joined += cluster;
    EXPECT_EQ(EncodeUtf8(codes), EncodeUtf8(joined)) << "a code writes its whole cluster";
  }
}

TEST(Unicode, AClusterGrowsOnlyByWhatContinuesIt) {
  EXPECT_TRUE(ContinuesCluster(U"e", U'\u0301'));
  EXPECT_TRUE(ContinuesCluster(U"स", U'\u094D'));
  EXPECT_TRUE(ContinuesCluster(U"\U0001F468\u200D", U'\U0001F469'));
  EXPECT_TRUE(ContinuesCluster(U"\U0001F1EB", U'\U0001F1F7'));
  EXPECT_FALSE(ContinuesCluster(U"\U0001F1EB\U0001F1F7", U'\U0001F1EA')) << "a third indicator";
  EXPECT_FALSE(ContinuesCluster(U"e", U'x'));
  EXPECT_FALSE(ContinuesCluster(U"", U'\u0301'));
  // A base and 30 marks, then no more (the stream-safe bound).
  std::u32string full = U"a" + std::u32string(kMaxClusterCharacters - 1, U'\u0301');
  EXPECT_FALSE(ContinuesCluster(full, U'\u0301'));
  full.pop_back();
  EXPECT_TRUE(ContinuesCluster(full, U'\u0301'));
}

TEST(Unicode, FieldCellsOfATextAndTheirErrors) {
  EXPECT_EQ(Utf8ToFieldCells("Jose\xCC\x81"), U"Jos\u00E9");
  EXPECT_EQ(Utf8ToFieldCells("山a"), (std::u32string{U'山', kWideRightHalf, U'a'}));
  EXPECT_EQ(EncodeUtf8(Utf8ToFieldCells("नमस्ते")), "नमस्ते");
  EXPECT_EQ(Utf8ToFieldCells("नमस्ते").size(), 4u);
  const auto message = [](std::string_view text) {
    try {
      Utf8ToFieldCells(text, "value");
    } catch (const EncodingError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("a\xCC\x81"), "no error");
  EXPECT_EQ(message("\xCC\x81"), "value: U+0301 has no character to go with at byte 1");
  EXPECT_EQ(message("ab\x07"), "value: U+0007 cannot be shown at byte 3");
  EXPECT_EQ(message("a\xC3"), "value: malformed UTF-8 at byte 2");
  EXPECT_EQ(Utf8TextColumns("नमस्ते"), 4);
  EXPECT_EQ(Utf8TextColumns("山田 e\xCC\x81"), 6);
  EXPECT_EQ(Utf8TextColumns("\xCC\x81"), 1) << "drawn on a dotted circle";
  EXPECT_EQ(Utf8TextColumns("\U0001F468\u200D\U0001F469"), 2);
}

TEST(Unicode, NfcComposesAndLeavesTheRestAlone) {
  EXPECT_EQ(ToNfc(U"Jose\u0301"), U"Jos\u00E9");
  EXPECT_EQ(ToNfc(U"Jos\u00E9"), U"Jos\u00E9");
  EXPECT_EQ(ToNfc(U"\u212B"), U"\u00C5") << "a singleton: the Angstrom sign";
  EXPECT_EQ(ToNfc(U"abc"), U"abc");
  EXPECT_EQ(ToNfc(std::u32string{U'a', kWideRightHalf}), (std::u32string{U'a', kWideRightHalf}));
}

}  // namespace
}  // namespace fmtinput
