// The key decoder, fed bytes and quiet times as a terminal would: every key
// sequence it knows, the ones it must swallow, broken input, the Esc quiet
// time, Alt, UTF-8 and the two Backspace bytes. Most tables check the keys
// as the legacy key calls hand them out (KeyStrings, through
// LegacyDecoder); the Keys themselves are checked where they say more than
// a KeyString can (modifiers the PC has no code for, characters outside
// code page 437, control bytes as Ctrl+letter).
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/legacy/cp437.h"
#include "test_legacy_decoder_view.h"

namespace fmtinput {

void PrintTo(const DecodeResult& result, std::ostream* os) {
  switch (result.kind) {
    case DecodeResult::Kind::kNeedMore: *os << "NeedMore"; return;
    case DecodeResult::Kind::kDrop: *os << "Drop"; return;
    case DecodeResult::Kind::kCursorReport:
      *os << "CursorReport(" << result.report_row << ", " << result.report_column << ")";
      return;
    case DecodeResult::Kind::kPaste:
      *os << "Paste(" << testing::PrintToString(result.text)
          << (result.dropped ? ", dropped)" : ")");
      return;
    case DecodeResult::Kind::kKey: break;
  }
  *os << "Key(" << KeyName(result.key) << ")";
}

namespace {

using Kind = DecodeResult::Kind;
constexpr int kQuiet = KeyDecoder::kEscapeTimeoutMs;

LegacyResult KeyString(std::string key) { return {Kind::kKey, std::move(key)}; }
LegacyResult Ext(int scan_code) { return KeyString(ExtendedKey(static_cast<char>(scan_code))); }
LegacyResult Char(int byte) { return KeyString(std::string(1, static_cast<char>(byte))); }
const LegacyResult kMore{};
const LegacyResult kDrop{Kind::kDrop, {}};

// Feeds every byte and returns the results, one per byte.
template <typename Decoder>
auto FeedAll(Decoder& decoder, std::string_view bytes) {
  std::vector<decltype(decoder.Feed(0))> results;
  for (char ch : bytes) results.push_back(decoder.Feed(static_cast<unsigned char>(ch)));
  return results;
}

// The keys among the results, in order.
std::vector<std::string> KeysOf(const std::vector<LegacyResult>& results) {
  std::vector<std::string> keys;
  for (const LegacyResult& result : results) {
    if (result.kind == Kind::kKey) keys.push_back(result.key);
  }
  return keys;
}

// A sequence that makes one key: every byte but the last needs more, the
// last gives the key, and nothing stays pending. `Result` is LegacyResult
// (the key checked as its KeyString) or DecodeResult (the Key itself).
template <typename Result>
struct SequenceCase {
  const char* name = "";
  std::string bytes;
  Result key;
};
template <typename Result>
using Decoder = std::conditional_t<std::is_same_v<Result, LegacyResult>, LegacyDecoder, KeyDecoder>;

template <typename Result>
void ExpectOneKey(const SequenceCase<Result>& c, bool quiet_between_bytes) {
  SCOPED_TRACE(c.name);
  const Result more{};
  Decoder<Result> decoder;
  for (size_t i = 0; i < c.bytes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "byte " << i);
    if (quiet_between_bytes && i > 0) {
      // A pause just short of the quiet time must not break the sequence.
      ASSERT_EQ(decoder.Timeout(kQuiet - 1), more);
    }
    const Result result = decoder.Feed(static_cast<unsigned char>(c.bytes[i]));
    if (i + 1 < c.bytes.size()) {
      ASSERT_EQ(result, more);
      ASSERT_TRUE(decoder.Pending());
    } else {
      EXPECT_EQ(result, c.key);
    }
  }
  EXPECT_FALSE(decoder.Pending());
}

template <typename Result = LegacyResult>
void ExpectEveryCase(const std::vector<SequenceCase<Result>>& cases) {
  for (const SequenceCase<Result>& c : cases) {
    ExpectOneKey(c, false);
    ExpectOneKey(c, true);
  }
}

TEST(KeyDecoder, EditingKeysInEveryForm) {
  // clang-format off
  ExpectEveryCase({
      {"Home CSI H", "\x1b[H", Ext(71)},       {"Home CSI 1~", "\x1b[1~", Ext(71)},
      {"Home CSI 7~", "\x1b[7~", Ext(71)},     {"Home SS3 H", "\x1bOH", Ext(71)},
      {"End CSI F", "\x1b[F", Ext(79)},        {"End CSI 4~", "\x1b[4~", Ext(79)},
      {"End CSI 8~", "\x1b[8~", Ext(79)},      {"End SS3 F", "\x1bOF", Ext(79)},
      {"Ins", "\x1b[2~", Ext(82)},             {"Del", "\x1b[3~", Ext(83)},
      {"PgUp", "\x1b[5~", Ext(73)},            {"PgDn", "\x1b[6~", Ext(81)},
      {"Up CSI", "\x1b[A", Ext(72)},           {"Down CSI", "\x1b[B", Ext(80)},
      {"Right CSI", "\x1b[C", Ext(77)},        {"Left CSI", "\x1b[D", Ext(75)},
      {"Up SS3", "\x1bOA", Ext(72)},           {"Down SS3", "\x1bOB", Ext(80)},
      {"Right SS3", "\x1bOC", Ext(77)},        {"Left SS3", "\x1bOD", Ext(75)},
      {"Up, modifier 1 is none", "\x1b[1;1A", Ext(72)},
      {"keypad 5", "\x1b[E", Ext(76)},         {"Shift+Tab", "\x1b[Z", Ext(15)},
  });
  // clang-format on
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  // clang-format off
  ExpectEveryCase({
      {"F1 xterm", "\x1bOP", Ext(59)},         {"F2 xterm", "\x1bOQ", Ext(60)},
      {"F3 xterm", "\x1bOR", Ext(61)},         {"F4 xterm", "\x1bOS", Ext(62)},
      {"F1 VT220", "\x1b[11~", Ext(59)},       {"F2 VT220", "\x1b[12~", Ext(60)},
      {"F3 VT220", "\x1b[13~", Ext(61)},       {"F4 VT220", "\x1b[14~", Ext(62)},
      {"F5", "\x1b[15~", Ext(63)},             {"F6", "\x1b[17~", Ext(64)},
      {"F7", "\x1b[18~", Ext(65)},             {"F8", "\x1b[19~", Ext(66)},
      {"F9", "\x1b[20~", Ext(67)},             {"F10", "\x1b[21~", Ext(68)},
      {"F11", "\x1b[23~", Ext(133)},           {"F12", "\x1b[24~", Ext(134)},
      {"F1 Linux", "\x1b[[A", Ext(59)},        {"F2 Linux", "\x1b[[B", Ext(60)},
      {"F3 Linux", "\x1b[[C", Ext(61)},        {"F4 Linux", "\x1b[[D", Ext(62)},
      {"F5 Linux", "\x1b[[E", Ext(63)},        {"F1 CSI P", "\x1b[P", Ext(59)},
  });
  // clang-format on
}

TEST(KeyDecoder, ModifiedKeysTakeTheirPcCodes) {
  // clang-format off
  ExpectEveryCase({
      {"Ctrl+Up", "\x1b[1;5A", Ext(141)},        {"Ctrl+Down", "\x1b[1;5B", Ext(145)},
      {"Ctrl+Right", "\x1b[1;5C", Ext(116)},     {"Ctrl+Left", "\x1b[1;5D", Ext(115)},
      {"Ctrl+Home", "\x1b[1;5H", Ext(119)},      {"Ctrl+End", "\x1b[1;5F", Ext(117)},
      {"Ctrl+PgUp", "\x1b[5;5~", Ext(132)},      {"Ctrl+PgDn", "\x1b[6;5~", Ext(118)},
      {"Ctrl+Ins", "\x1b[2;5~", Ext(146)},       {"Ctrl+Del", "\x1b[3;5~", Ext(147)},
      {"Ctrl+Home VT220", "\x1b[1;5~", Ext(119)},
      {"Alt+Up", "\x1b[1;3A", Ext(152)},         {"Alt+Down", "\x1b[1;3B", Ext(160)},
      {"Alt+Right", "\x1b[1;3C", Ext(157)},      {"Alt+Left", "\x1b[1;3D", Ext(155)},
      {"Alt+Home", "\x1b[1;3H", Ext(151)},       {"Alt+End", "\x1b[1;3F", Ext(159)},
      {"Alt+PgUp", "\x1b[5;3~", Ext(153)},       {"Alt+PgDn", "\x1b[6;3~", Ext(161)},
      {"Alt+Ins", "\x1b[2;3~", Ext(162)},        {"Alt+Del", "\x1b[3;3~", Ext(163)},
      {"Ctrl+keypad 5", "\x1b[1;5E", Ext(143)},
      {"Shift+F1", "\x1b[1;2P", Ext(84)},        {"Ctrl+F1", "\x1b[1;5P", Ext(94)},
      {"Alt+F1", "\x1b[1;3P", Ext(104)},         {"Shift+F4", "\x1b[1;2S", Ext(87)},
      {"Shift+F5", "\x1b[15;2~", Ext(88)},       {"Ctrl+F10", "\x1b[21;5~", Ext(103)},
      {"Alt+F10", "\x1b[21;3~", Ext(113)},       {"Shift+F11", "\x1b[23;2~", Ext(135)},
      {"Ctrl+F11", "\x1b[23;5~", Ext(137)},      {"Alt+F11", "\x1b[23;3~", Ext(139)},
      {"Shift+F12", "\x1b[24;2~", Ext(136)},     {"Ctrl+F12", "\x1b[24;5~", Ext(138)},
      {"Alt+F12", "\x1b[24;3~", Ext(140)},
      {"old xterm Shift+F1", "\x1bO2P", Ext(84)}, {"old xterm Ctrl+Up", "\x1bO5A", Ext(141)},
      {"SS3 1;5A", "\x1bO1;5A", Ext(141)},
      {"rxvt Ctrl+Up", "\x1bOa", Ext(141)},       {"rxvt Ctrl+Down", "\x1bOb", Ext(145)},
      {"rxvt Ctrl+Right", "\x1bOc", Ext(116)},    {"rxvt Ctrl+Left", "\x1bOd", Ext(115)},
      {"rxvt Ctrl+Ins", "\x1b[2^", Ext(146)},     {"rxvt Ctrl+Del", "\x1b[3^", Ext(147)},
      {"rxvt Ctrl+Home", "\x1b[7^", Ext(119)},    {"rxvt Ctrl+F1", "\x1b[11^", Ext(94)},
      {"rxvt Shift+F11", "\x1b[23$", Ext(135)},   {"rxvt Ctrl+F12", "\x1b[24^", Ext(138)},
      {"rxvt Alt+Up", "\x1b\x1b[A", Ext(152)},    {"rxvt Alt+PgDn", "\x1b\x1b[6~", Ext(161)},
      {"Alt prefix on Linux F1", "\x1b\x1b[[A", Ext(104)},
  });
  // clang-format on
}

// Combinations the PC gives no code of their own: they must be an extended
// key nobody acts on, above all never the plain key.
TEST(KeyDecoder, ModifiedKeysWithoutPcCodeAreNeverThePlainKey) {
  // clang-format off
  ExpectEveryCase({
      {"Shift+Up", "\x1b[1;2A", Ext(0)},         {"Shift+Left", "\x1b[1;2D", Ext(0)},
      {"Ctrl+Shift+Up", "\x1b[1;6A", Ext(0)},    {"Ctrl+Alt+Right", "\x1b[1;7C", Ext(0)},
      {"Meta+Up", "\x1b[1;9A", Ext(0)},          {"Shift+Home", "\x1b[1;2H", Ext(0)},
      {"Shift+Del", "\x1b[3;2~", Ext(0)},        {"Ctrl+Shift+PgDn", "\x1b[6;6~", Ext(0)},
      {"Shift+End", "\x1b[1;2F", Ext(0)},        {"Ctrl+Shift+F1", "\x1b[1;6P", Ext(0)},
      {"rxvt Shift+Up", "\x1b[a", Ext(0)},       {"rxvt Shift+Del", "\x1b[3$", Ext(0)},
      {"rxvt Ctrl+Shift+Ins", "\x1b[2@", Ext(0)},
      {"rxvt Alt+Ctrl+Up", "\x1b\x1b[1;5A", Ext(0)},
      {"modifier out of range", "\x1b[1;99A", Ext(0)},
      {"modifier zero", "\x1b[1;0A", Ext(0)},
      {"count before arrow", "\x1b[5A", Ext(0)},
      {"arrow with three parameters", "\x1b[1;5;1A", Ext(0)},
      {"Ctrl+Shift+Tab", "\x1b[1;5Z", Ext(0)},
  });
  // clang-format on
}

TEST(KeyDecoder, UnknownCompleteSequencesAreSwallowedWhole) {
  ExpectEveryCase({
      {"bracketed paste start", "\x1b[200~", Ext(0)},
      {"F13", "\x1b[25~", Ext(0)},
      {"no such key number", "\x1b[99~", Ext(0)},
      {"huge key number", "\x1b[123456789012345~", Ext(0)},
      {"tilde without number", "\x1b[~", Ext(0)},
      {"device attributes answer", "\x1b[?1;2c", Ext(0)},
      {"secondary attributes answer", "\x1b[>41;354;0c", Ext(0)},
      {"SGR mouse report", "\x1b[<0;12;5M", Ext(0)},
      {"focus in", "\x1b[I", Ext(0)},
      {"kitty key report", "\x1b[97;5u", Ext(0)},
      {"modifyOtherKeys", "\x1b[27;5;13~", Ext(0)},
      {"intermediate before final", "\x1b[2 q", Ext(0)},
      {"mode report with $ as intermediate", "\x1b[?2026;2$y", Ext(0)},
      {"ANSI mode report", "\x1b[4;2$y", Ext(0)},
      // Past the bytes the decoder keeps, a ';' still makes the '$' an
      // intermediate; with digits alone the '$' still ends the sequence.
      {"$ after a ';' beyond the kept bytes", "\x1b[" + std::string(40, '1') + ";2$y", kDrop},
      {"$ after digits beyond the kept bytes", "\x1b[" + std::string(40, '1') + "$", kDrop},
      {"sub-parameters", "\x1b[1;5:3A", Ext(141)},
      {"Linux console beyond F5", "\x1b[[F", Ext(0)},
      {"SS3 unknown final", "\x1bOZ", Ext(0)},
      {"SS3 with private marker", "\x1bO?A", Ext(0)},
      {"CSI @ alone", "\x1b[@", Ext(0)},
      {"Alt+Shift+Tab", "\x1b\x1b[Z", Ext(0)},
  });
}

// A terminal left in keypad application mode sends the keypad as SS3
// sequences; they still type what is printed on them.
TEST(KeyDecoder, ApplicationKeypadTypesItsCharacters) {
  // clang-format off
  ExpectEveryCase({
      {"0", "\x1bOp", Char('0')}, {"5", "\x1bOu", Char('5')}, {"9", "\x1bOy", Char('9')},
      {"*", "\x1bOj", Char('*')}, {"+", "\x1bOk", Char('+')}, {",", "\x1bOl", Char(',')},
      {"-", "\x1bOm", Char('-')}, {".", "\x1bOn", Char('.')}, {"/", "\x1bOo", Char('/')},
      {"=", "\x1bOX", Char('=')}, {"Enter", "\x1bOM", Char('\r')},
      {"Alt+keypad 1", "\x1b\x1bOq", Ext(0)},
  });
  // clang-format on
}

TEST(KeyDecoder, AltKeys) {
  // clang-format off
  ExpectEveryCase({
      {"Alt+Q", "\x1bq", Ext(16)},      {"Alt+P", "\x1bp", Ext(25)},
      {"Alt+A", "\x1b" "a", Ext(30)},   {"Alt+L", "\x1bl", Ext(38)},
      {"Alt+Z", "\x1bz", Ext(44)},      {"Alt+M", "\x1bm", Ext(50)},
      {"Alt+Shift+X", "\x1bX", Ext(45)}, {"Alt+Shift+Q", "\x1bQ", Ext(16)},
      {"Alt+1", "\x1b" "1", Ext(120)},  {"Alt+9", "\x1b" "9", Ext(128)},
      {"Alt+0", "\x1b" "0", Ext(129)},  {"Alt+!", "\x1b!", Ext(120)},
      {"Alt+-", "\x1b-", Ext(130)},     {"Alt+=", "\x1b=", Ext(131)},
      {"Alt+;", "\x1b;", Ext(39)},      {"Alt+'", "\x1b'", Ext(40)},
      {"Alt+`", "\x1b`", Ext(41)},      {"Alt+~", "\x1b~", Ext(41)},
      {"Alt+\\", "\x1b\\", Ext(43)},    {"Alt+,", "\x1b,", Ext(51)},
      {"Alt+.", "\x1b.", Ext(52)},      {"Alt+/", "\x1b/", Ext(53)},
      {"Alt+{", "\x1b{", Ext(26)},      {"Alt+Space", "\x1b ", Ext(0)},
      {"Alt+Enter", "\x1b\r", Ext(28)}, {"Alt+Tab", "\x1b\t", Ext(165)},
      {"Alt+Backspace", "\x1b\x7f", Ext(14)},
      {"Alt+Ctrl+Backspace", "\x1b\b", Ext(0)},
      {"Alt+Ctrl+A", "\x1b\x01", Ext(0)},
      {"Alt+e acute", "\x1b\xc3\xa9", Ext(0)},
      {"Alt prefix twice on a letter", "\x1b\x1bx", Ext(45)},
  });
  // clang-format on
}

TEST(KeyDecoder, SingleBytes) {
  const struct {
    unsigned char erase = 0;
    unsigned char byte = 0;
    LegacyResult key;
    // clang-format off
  } kCases[] = {
      {127, 127, Char(8)},  // the usual Backspace
      {127, 8, Char(127)},  // then Ctrl+Backspace sends 8
      {8, 8, Char(8)},      // a terminal whose Backspace sends 8
      {8, 127, Char(127)},
      {0, 127, Char(8)},    // VERASE disabled: the usual pair
      {0, 8, Char(127)},
      {21, 127, Char(8)},   // VERASE set to something else
      {127, '\r', Char(13)}, {127, '\n', Char(10)}, {127, '\t', Char(9)},
      {127, 0x01, Char(1)},  {127, 0x1A, Char(0x1A)}, {127, 0x1F, Char(0x1F)},
      {127, 0, Ext(3)},      // NUL is the PC's Ctrl+2, never a lone zero byte
      {127, ' ', Char(' ')}, {127, 'a', Char('a')}, {127, 'Z', Char('Z')},
      {127, '[', Char('[')}, {127, 'O', Char('O')}, {127, '~', Char('~')},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "erase " << int{c.erase} << ", byte " << int{c.byte});
    LegacyDecoder decoder(c.erase);
    EXPECT_EQ(decoder.Feed(c.byte), c.key);
    EXPECT_FALSE(decoder.Pending());
  }
}

// The quiet time decides between Esc and the start of a sequence.
TEST(KeyDecoder, LoneEscapeIsEscOnlyAfterTheQuietTime) {
  LegacyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(0), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet - 1), kMore);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Timeout(kQuiet), Char(27));
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Timeout(kQuiet), kMore) << "nothing left to resolve";
}

// The escape delay is the decoder's own (ESCDELAY on a terminal), cut to
// 0..kMaxEscapeTimeoutMs; each is checked as a pair around its boundary.
TEST(KeyDecoder, EscapeDelayIsTheOneGivenOrTheDefault) {
  struct Case {
    const char* what = "";
    std::optional<int> given;  // nullopt: the default constructor
    int boundary = 0;
  };
  static constexpr Case kCases[] = {
      {"default", std::nullopt, KeyDecoder::kEscapeTimeoutMs},
      {"short", 20, 20},
      {"long", 500, 500},
      {"zero", 0, 0},
      {"negative counts as zero", -5, 0},
      {"beyond the longest", 999999, KeyDecoder::kMaxEscapeTimeoutMs},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    LegacyDecoder decoder = test.given ? LegacyDecoder(127, *test.given) : LegacyDecoder();
    EXPECT_EQ(decoder.EscapeTimeoutMs(), test.boundary);
    EXPECT_EQ(decoder.Feed(0x1b), kMore);
    if (test.boundary > 0) {
      EXPECT_EQ(decoder.Timeout(test.boundary - 1), kMore);
    }
    EXPECT_EQ(decoder.Timeout(test.boundary), Char(27));
    // A sequence split by gaps just short of the delay is still its key.
    for (char ch : std::string_view("\x1b[")) {
      EXPECT_EQ(decoder.Feed(static_cast<unsigned char>(ch)), kMore);
      if (test.boundary > 0) {
        EXPECT_EQ(decoder.Timeout(test.boundary - 1), kMore);
      }
    }
    EXPECT_EQ(decoder.Feed('C'), Ext(77));
  }
}

// A slow or jittery link (SSH, a serial line) may leave 40 ms between the
// bytes of one key: the default delay rides that out.
TEST(KeyDecoder, DefaultDelayRidesOutGapsOfASlowLink) {
  static_assert(KeyDecoder::kEscapeTimeoutMs > 40);
  LegacyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(40), kMore);
  EXPECT_EQ(decoder.Feed('['), kMore);
  EXPECT_EQ(decoder.Timeout(40), kMore);
  EXPECT_EQ(decoder.Feed('C'), Ext(77)) << "Right, not Esc, '[' and 'C'";
}

// An X10 mouse report (mouse reporting left on by another program) is a bare
// CSI M and three raw bytes of any value: none of them is typing.
TEST(KeyDecoder, X10MouseReportIsSwallowedWithItsThreeBytes) {
  ExpectEveryCase({
      {"a click", "\x1b[M !!", kDrop},
      {"bytes that look like typing", "\x1b[M#(4", kDrop},
      {"bytes beyond ASCII", "\x1b[M\xff\xc3\xa9", kDrop},
      {"control bytes and ESC", "\x1b[M\r\x1b\t", kDrop},
      {"with the rxvt Alt prefix", "\x1b\x1b[M !!", kDrop},
      {"CSI M with a parameter is no mouse report", "\x1b[1M", Ext(0)},
      {"SGR mouse report", "\x1b[<0;12;5M", Ext(0)},
  });
  LegacyDecoder decoder;
  EXPECT_EQ(KeysOf(FeedAll(decoder, "\x1b[M !!a\x1b[M#(4\x1b[C")),
            (std::vector{std::string("a"), ExtendedKey(scan::kRight)}));
  // Cut short by the quiet time, the report is dropped and nothing is left.
  EXPECT_EQ(FeedAll(decoder, "\x1b[M "), (std::vector{kMore, kMore, kMore, kMore}));
  EXPECT_EQ(decoder.Timeout(kQuiet), kDrop);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('!'), Char('!'));
}

TEST(KeyDecoder, EscapeThenQuietThenKeyIsTwoKeysNotAlt) {
  LegacyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet), Char(27));
  EXPECT_EQ(decoder.Feed('x'), Char('x'));
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet), Char(27));
  EXPECT_EQ(FeedAll(decoder, "[A"), (std::vector{Char('['), Char('A')}));
}

TEST(KeyDecoder, DoubleEscape) {
  LegacyDecoder decoder;
  EXPECT_EQ(FeedAll(decoder, "\x1b\x1b"), (std::vector{kMore, kMore}));
  EXPECT_EQ(decoder.Timeout(kQuiet - 1), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet), Ext(1)) << "ESC ESC is Alt+Esc";
  // A third ESC closes the Alt+Esc and starts anew.
  EXPECT_EQ(FeedAll(decoder, "\x1b\x1b\x1b"), (std::vector{kMore, kMore, Ext(1)}));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Timeout(kQuiet), Char(27));
}

// What the quiet time does to everything else that can be pending: it is
// dropped, and the next key is read as usual.
TEST(KeyDecoder, QuietTimeDropsIncompleteInput) {
  const struct {
    const char* name;
    std::string bytes;
    // clang-format off
  } kCases[] = {
      {"CSI alone", "\x1b["},           {"CSI with parameters", "\x1b[1;5"},
      {"CSI with intermediate", "\x1b[2 "},
      {"SS3 alone", "\x1bO"},           {"Linux function prefix", "\x1b[["},
      {"OSC introducer", "\x1b]"},      {"OSC without end", "\x1b]11;rgb:00/00/00"},
      {"DCS without end", "\x1bP1+r"},  {"APC without end", "\x1b_Gi=1"},
      {"ESC inside a string", "\x1b]0;t\x1b"},
      {"malformed CSI", "\x1b[1 2"},
      {"overlong CSI", "\x1b[" + std::string(100, '1')},
      {"UTF-8 lead of two", "\xc3"},    {"UTF-8 lead of three", "\xe2\x82"},
      {"UTF-8 lead of four", "\xf0\x9f\x98"},
      {"Alt with UTF-8 lead", "\x1b\xc3"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LegacyDecoder decoder;
    for (const LegacyResult& result : FeedAll(decoder, c.bytes)) ASSERT_EQ(result, kMore);
    EXPECT_EQ(decoder.Timeout(kQuiet - 1), kMore);
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.Timeout(kQuiet), kDrop);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(FeedAll(decoder, "a\x1b[B"), (std::vector{Char('a'), kMore, kMore, Ext(80)}));
  }
}

// Input broken off in the middle: what is dropped, and that what follows is
// neither lost nor misread.
TEST(KeyDecoder, BrokenInputEndsWhereTheNextKeyBegins) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<LegacyResult> results;  // one per byte
  } kCases[] = {
      {"CR inside CSI is Enter", "\x1b[1\rx", {kMore, kMore, kMore, Char(13), Char('x')}},
      {"Backspace inside CSI", "\x1b[1;\x7f", {kMore, kMore, kMore, kMore, Char(8)}},
      {"NUL inside SS3", std::string("\x1bO\0", 3), {kMore, kMore, Ext(3)}},
      {"ESC inside CSI starts anew", "\x1b[1\x1b[A", {kMore, kMore, kMore, kDrop, kMore, Ext(72)}},
      {"UTF-8 inside CSI", "\x1b[2\xc3\xa9", {kMore, kMore, kMore, kDrop, Char(0x82)}},
      {"invalid byte inside CSI", "\x1b[2\xffz", {kMore, kMore, kMore, kDrop, Char('z')}},
      {"control inside Linux prefix", "\x1b[[\t", {kMore, kMore, kMore, Char(9)}},
      {"parameter after intermediate: dropped up to its final",
       "\x1b[1 2Ax",
       {kMore, kMore, kMore, kMore, kMore, kDrop, Char('x')}},
      {"malformed, then Enter", "\x1b[1 2\r", {kMore, kMore, kMore, kMore, kMore, Char(13)}},
      {"digit after Linux prefix", "\x1b[[1Ay", {kMore, kMore, kMore, kMore, kDrop, Char('y')}},
      {"printable after UTF-8 lead",
       "\xc3"
       "A",
       {kMore, Char('A')}},
      {"printable after two of three", "\xe2\x94z", {kMore, kMore, Char('z')}},
      {"Enter after UTF-8 lead", "\xc3\r", {kMore, Char(13)}},
      {"ESC after UTF-8 lead", "\xc3\x1b[C", {kMore, kDrop, kMore, Ext(77)}},
      {"new lead after lead", "\xc3\xc3\xa9", {kMore, kDrop, Char(0x82)}},
      {"overlong two-byte form", "\xc0\xaf", {kDrop, kDrop}},
      {"overlong three-byte form", "\xe0\x80\x80", {kMore, kDrop, kDrop}},
      {"surrogate", "\xed\xa0\x80", {kMore, kDrop, kDrop}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {kMore, kDrop, kDrop, kDrop}},
      {"F5 lead", "\xf5", {kDrop}},
      {"FF", "\xff", {kDrop}},
      {"stray continuation", "\x80z", {kDrop, Char('z')}},
      {"OSC ended by BEL",
       "\x1b]0;title\ax",
       {kMore, kMore, kMore, kMore, kMore, kMore, kMore, kMore, kMore, kDrop, Char('x')}},
      {"OSC ended by ST",
       "\x1b]0;t\x1b\\x",
       {kMore, kMore, kMore, kMore, kMore, kMore, kDrop, Char('x')}},
      {"DCS ended by ST",
       "\x1bP1$r0m\x1b\\",
       {kMore, kMore, kMore, kMore, kMore, kMore, kMore, kMore, kDrop}},
      {"APC ended by ST", "\x1b_Gok\x1b\\", {kMore, kMore, kMore, kMore, kMore, kMore, kDrop}},
      {"OSC broken off by a sequence",
       "\x1b]0;t\x1b[A",
       {kMore, kMore, kMore, kMore, kMore, kMore, kDrop, Ext(72)}},
      {"OSC broken off by Alt+x", "\x1b]0\x1bx", {kMore, kMore, kMore, kMore, Ext(45)}},
      {"OSC broken off by ESC ESC",
       "\x1b]0\x1b\x1b[B",
       {kMore, kMore, kMore, kMore, kDrop, kMore, Ext(80)}},
      {"string content is not read as keys",
       "\x1b]2;[A\r\a",
       {kMore, kMore, kMore, kMore, kMore, kMore, kMore, kDrop}},
      {"ESC then invalid byte",
       "\x1b\xff"
       "a",
       {kMore, kDrop, Char('a')}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LegacyDecoder decoder;
    EXPECT_EQ(FeedAll(decoder, c.bytes), c.results);
  }
}

TEST(KeyDecoder, Utf8IsDecodedWhole) {
  const struct {
    const char* name;
    std::string bytes;
    LegacyResult key;
    // clang-format off
  } kCases[] = {
      {"e acute", "\xc3\xa9", Char(0x82)},          {"u umlaut", "\xc3\xbc", Char(0x81)},
      {"n tilde", "\xc3\xb1", Char(0xA4)},          {"pound", "\xc2\xa3", Char(0x9C)},
      {"one half", "\xc2\xbd", Char(0xAB)},         {"no-break space", "\xc2\xa0", Char(0xFF)},
      {"box vertical", "\xe2\x94\x82", Char(0xB3)}, {"full block", "\xe2\x96\x88", Char(0xDB)},
      {"identical to", "\xe2\x89\xa1", Char(0xF0)}, {"peseta", "\xe2\x82\xa7", Char(0x9E)},
      {"euro: not in the code page", "\xe2\x82\xac", kDrop},
      {"a ogonek: not in the code page", "\xc4\x85", kDrop},
      {"emoji: four bytes, not in the code page", "\xf0\x9f\x98\x80", kDrop},
      {"smiley glyph is not Ctrl+A", "\xe2\x98\xba", kDrop},
      {"left arrow glyph is not Esc", "\xe2\x86\x90", kDrop},
      {"inverse bullet glyph is not Backspace", "\xe2\x97\x98", kDrop},
      {"C1 control", "\xc2\x9b", kDrop},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LegacyDecoder decoder;
    std::vector<LegacyResult> expected(c.bytes.size() - 1, kMore);
    expected.push_back(c.key);
    EXPECT_EQ(FeedAll(decoder, c.bytes), expected);
    EXPECT_FALSE(decoder.Pending());
  }
}

// Every glyph of the upper half, typed, gives back its byte: the decoder and
// the screen agree on the table.
TEST(KeyDecoder, EveryUpperHalfGlyphTypesItsByte) {
  LegacyDecoder decoder;
  for (int byte = 0x80; byte <= 0xFE; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    std::string typed;
    AppendUtf8(typed, Cp437ToUnicode(static_cast<uint8_t>(byte)));
    EXPECT_EQ(KeysOf(FeedAll(decoder, typed)),
              std::vector<std::string>{std::string(1, static_cast<char>(byte))});
  }
}

TEST(KeyDecoder, MixedStreamDecodesInOrder) {
  LegacyDecoder decoder;
  const std::string stream =
      "ab\x1b[A\xc3\xa9\r\x1b[3~\x7f\bz\x1bOH\x1b[1;5C\x1bx\x1b]11;rgb:0/0/0\a9\x1b[[E\t\x1b\x1b[D";
  const std::vector<std::string> expected = {
      "a",
      "b",
      ExtendedKey(72),
      "\x82",
      "\r",
      ExtendedKey(83),
      "\b",
      "\x7f",
      "z",
      ExtendedKey(71),
      ExtendedKey(116),
      ExtendedKey(45),
      "9",
      ExtendedKey(63),
      "\t",
      ExtendedKey(static_cast<char>(155)),
  };
  EXPECT_EQ(KeysOf(FeedAll(decoder, stream)), expected);
  EXPECT_FALSE(decoder.Pending());
}

// A KeyString is one byte other than zero, or a zero byte and a scan code.
bool IsValidKeyString(const std::string& key) {
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0';
}

// Random input, weighted towards the bytes that steer the decoder, with
// pauses long and short: every answer must be well formed, the held state
// must stay small, the quiet time must always clear it, and the decoder
// must read keys correctly after whatever came before.
TEST(KeyDecoder, RandomInputKeepsTheDecoderSound) {
  std::mt19937 random(20240611);
  using std::string_view_literals::operator""sv;
  const std::string_view steering = "\x1b\x1b\x1b[[O]P_\\\a;:0123456789~$^@ ?<AZaz\r\x7f\b\0\x18"sv;
  auto next_byte = [&]() -> unsigned char {
    switch (random() % 4) {
      case 0: return static_cast<unsigned char>(steering[random() % steering.size()]);
      case 1: return static_cast<unsigned char>(0x80 + random() % 0x80);  // UTF-8 and worse
      default: return static_cast<unsigned char>(random() % 256);
    }
  };
  LegacyDecoder decoder;
  for (int i = 0; i < 200000; ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    if (random() % 16 == 0) {
      const int quiet = static_cast<int>(random() % (2L * kQuiet));
      const LegacyResult result = decoder.Timeout(quiet);
      if (quiet < kQuiet) {
        ASSERT_EQ(result, kMore);
      } else {
        ASSERT_FALSE(decoder.Pending());
        if (result.kind == Kind::kKey) {
          ASSERT_TRUE(IsValidKeyString(result.key));
        }
      }
    } else {
      const LegacyResult result = decoder.Feed(next_byte());
      if (result.kind == Kind::kKey) {
        ASSERT_TRUE(IsValidKeyString(result.key));
        ASSERT_NE(result.key, "\x1b") << "Esc comes only from the quiet time";
      } else {
        ASSERT_TRUE(result.key.empty());
      }
    }
    ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxHeldBytes);
    if (i % 1000 == 999) {
      decoder.Timeout(kQuiet);
      ASSERT_EQ(KeysOf(FeedAll(decoder, "\x1b[5~q")),
                (std::vector<std::string>{ExtendedKey(73), "q"}));
    }
  }
}

// ---------------------------------------------------------------------------
// The Keys themselves.

DecodeResult K(Key key) { return {Kind::kKey, key}; }
DecodeResult N(KeyCode code, Modifiers mods = Modifiers::kNone) {
  return K(Key::Named(code, mods));
}
constexpr Modifiers kShift = Modifiers::kShift, kAlt = Modifiers::kAlt, kCtrl = Modifiers::kCtrl,
                    kMeta = Modifiers::kMeta;

// What the PC has no code for is a key with its modifiers, not an unknown
// one: Shift+Up is Shift+Up.
TEST(KeyDecoderKeys, SequencesGiveTheKeyAndItsModifiers) {
  // clang-format off
  ExpectEveryCase<DecodeResult>({
      {"Up", "\x1b[A", N(KeyCode::kUp)},                  {"Home SS3", "\x1bOH", N(KeyCode::kHome)},
      {"Begin", "\x1b[E", N(KeyCode::kBegin)},            {"F5", "\x1b[15~", N(KeyCode::kF5)},
      {"F12", "\x1b[24~", N(KeyCode::kF12)},              {"F3 Linux", "\x1b[[C", N(KeyCode::kF3)},
      {"Ctrl+Up", "\x1b[1;5A", N(KeyCode::kUp, kCtrl)},   {"Alt+F1", "\x1b[1;3P", N(KeyCode::kF1, kAlt)},
      {"Shift+Up", "\x1b[1;2A", N(KeyCode::kUp, kShift)},
      {"Shift+Left", "\x1b[1;2D", N(KeyCode::kLeft, kShift)},
      {"Shift+Home", "\x1b[1;2H", N(KeyCode::kHome, kShift)},
      {"Shift+End", "\x1b[1;2F", N(KeyCode::kEnd, kShift)},
      {"Shift+Del", "\x1b[3;2~", N(KeyCode::kDel, kShift)},
      {"Ctrl+Shift+Up", "\x1b[1;6A", N(KeyCode::kUp, kCtrl | kShift)},
      {"Ctrl+Alt+Right", "\x1b[1;7C", N(KeyCode::kRight, kCtrl | kAlt)},
      {"Meta+Up", "\x1b[1;9A", N(KeyCode::kUp, kMeta)},
      {"every modifier", "\x1b[1;16A", N(KeyCode::kUp, kShift | kAlt | kCtrl | kMeta)},
      {"Ctrl+Shift+PgDn", "\x1b[6;6~", N(KeyCode::kPgDn, kCtrl | kShift)},
      {"Ctrl+Shift+F1", "\x1b[1;6P", N(KeyCode::kF1, kCtrl | kShift)},
      {"rxvt Shift+Up", "\x1b[a", N(KeyCode::kUp, kShift)},
      {"rxvt Shift+Left", "\x1b[d", N(KeyCode::kLeft, kShift)},
      {"rxvt Shift+Del", "\x1b[3$", N(KeyCode::kDel, kShift)},
      {"rxvt Ctrl+Shift+Ins", "\x1b[2@", N(KeyCode::kIns, kCtrl | kShift)},
      {"rxvt Ctrl+Left", "\x1bOd", N(KeyCode::kLeft, kCtrl)},
      {"rxvt Alt+Ctrl+Up", "\x1b\x1b[1;5A", N(KeyCode::kUp, kCtrl | kAlt)},
      {"rxvt Alt+Shift+Up", "\x1b\x1b[a", N(KeyCode::kUp, kShift | kAlt)},
      {"Shift+Tab", "\x1b[Z", N(KeyCode::kTab, kShift)},
      {"Ctrl+Shift+Tab", "\x1b[1;5Z", N(KeyCode::kTab, kShift | kCtrl)},
      {"Alt+Shift+Tab", "\x1b\x1b[Z", N(KeyCode::kTab, kShift | kAlt)},
      {"keypad Enter", "\x1bOM", N(KeyCode::kEnter)},
      {"keypad 7", "\x1bOw", K(Key::Char('7'))},
      {"Alt+keypad 1 has no key", "\x1b\x1bOq", K(Key::Unknown())},
      {"F13", "\x1b[25~", K(Key::Unknown())},
      {"modifier out of range", "\x1b[1;99A", K(Key::Unknown())},
      {"modifier zero", "\x1b[1;0A", K(Key::Unknown())},
      {"count before arrow", "\x1b[5A", K(Key::Unknown())},
      {"kitty key report", "\x1b[97;5u", K(Key::Unknown())},
  });
  // clang-format on
}

TEST(KeyDecoderKeys, AltIsTheKeyTheByteIsWithAlt) {
  // clang-format off
  ExpectEveryCase<DecodeResult>({
      {"Alt+x", "\x1bx", K(Key::Alt('x'))},              {"Alt+Shift+x", "\x1bX", K(Key::Alt('X'))},
      {"Alt+1", "\x1b" "1", K(Key::Alt('1'))},           {"Alt+Space", "\x1b ", K(Key::Alt(' '))},
      {"Alt+Enter", "\x1b\r", N(KeyCode::kEnter, kAlt)},  {"Alt+Tab", "\x1b\t", N(KeyCode::kTab, kAlt)},
      {"Alt+Backspace", "\x1b\x7f", N(KeyCode::kBackspace, kAlt)},
      {"Alt+Ctrl+Backspace", "\x1b\b", N(KeyCode::kBackspace, kAlt | kCtrl)},
      {"Alt+Ctrl+A", "\x1b\x01", K(Key::Char('a', kAlt | kCtrl))},
      {"Alt+e acute", "\x1b\xc3\xa9", K(Key::Alt(U'\u00E9'))},
      {"Alt+euro", "\x1b\xe2\x82\xac", K(Key::Alt(U'\u20AC'))},
  });
  // clang-format on
  KeyDecoder decoder;
  EXPECT_EQ(FeedAll(decoder, "\x1b\x1b"), (std::vector<DecodeResult>{{}, {}}));
  EXPECT_EQ(decoder.Timeout(kQuiet), N(KeyCode::kEsc, kAlt));
  EXPECT_EQ(decoder.Feed(0x1b), DecodeResult{});
  EXPECT_EQ(decoder.Timeout(kQuiet), N(KeyCode::kEsc));
}

// Control bytes are Ctrl and the character that types them; the bytes
// with keys of their own are those keys.
TEST(KeyDecoderKeys, ControlBytesAreCtrlAndTheirCharacter) {
  const struct {
    unsigned char erase = 127;
    unsigned char byte = 0;
    Key key;
  } kCases[] = {
      {127, 0x01, Key::Ctrl('a')},
      {127, 0x18, Key::Ctrl('x')},
      {127, 0x1A, Key::Ctrl('z')},
      {127, '\n', Key::Ctrl('j')},
      {127, 0x1C, Key::Ctrl('\\')},
      {127, 0x1D, Key::Ctrl(']')},
      {127, 0x1F, Key::Ctrl('_')},
      {127, 0, Key::Ctrl(' ')},
      {127, '\r', Key::Named(KeyCode::kEnter)},
      {127, '\t', Key::Named(KeyCode::kTab)},
      {127, 127, Key::Named(KeyCode::kBackspace)},
      {127, 8, Key::Named(KeyCode::kBackspace, kCtrl)},
      {8, 8, Key::Named(KeyCode::kBackspace)},
      {8, 127, Key::Named(KeyCode::kBackspace, kCtrl)},
      {127, 'x', Key::Char('x')},
      {127, 'X', Key::Char('X')},
      {127, ' ', Key::Char(' ')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "erase " << int{c.erase} << ", byte " << int{c.byte});
    KeyDecoder decoder(c.erase);
    EXPECT_EQ(decoder.Feed(c.byte), K(c.key));
    EXPECT_FALSE(decoder.Pending());
  }
}

// Every character comes as itself, whether code page 437 has it or not;
// the glyphs that code page 437 shows for control codes are characters too.
TEST(KeyDecoderKeys, Utf8CharactersAreThemselves) {
  const struct {
    const char* name;
    std::string bytes;
    char32_t character;
    // clang-format off
  } kCases[] = {
      {"e acute", "\xc3\xa9", U'\u00E9'},          {"euro", "\xe2\x82\xac", U'\u20AC'},
      {"L stroke", "\xc5\x81", U'\u0141'},         {"a ogonek", "\xc4\x85", U'\u0105'},
      {"emoji", "\xf0\x9f\x98\x80", U'\U0001F600'}, {"CJK", "\xe5\x90\x8d", U'\u540D'},
      {"no-break space", "\xc2\xa0", U'\u00A0'},
      {"smiley glyph is not Ctrl+A", "\xe2\x98\xba", U'\u263A'},
      {"left arrow glyph is not Esc", "\xe2\x86\x90", U'\u2190'},
      {"the highest code point", "\xf4\x8f\xbf\xbf", U'\U0010FFFF'},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    std::vector<DecodeResult> expected(c.bytes.size() - 1, DecodeResult{});
    expected.push_back(K(Key::Char(c.character)));
    EXPECT_EQ(FeedAll(decoder, c.bytes), expected);
    EXPECT_FALSE(decoder.Pending());
  }
}

// A cursor position report is the terminal's answer, not a key, only while
// one is awaited, and only the first: then the same bytes are keys again.
TEST(KeyDecoderKeys, AnAwaitedCursorReportIsNoKey) {
  const DecodeResult ctrl_f3 = N(KeyCode::kF3, kCtrl);
  const DecodeResult report = {Kind::kCursorReport, {}, {}, false, 12, 40};
  const struct {
    const char* name;
    bool awaited;
    std::string bytes;
    DecodeResult last;
    bool still_awaited;
  } kCases[] = {
      {"awaited", true, "\x1b[12;40R", report, false},
      {"row 1, column 5 is no Ctrl+F3 then",
       true,
       "\x1b[1;5R",
       {Kind::kCursorReport, {}, {}, false, 1, 5},
       false},
      {"not awaited: Ctrl+F3", false, "\x1b[1;5R", ctrl_f3, false},
      {"not awaited: no key", false, "\x1b[12;40R", K(Key::Unknown()), false},
      {"one number is F3, still awaited", true, "\x1b[1R", N(KeyCode::kF3), true},
      {"a zero is no place", true, "\x1b[0;4R", K(Key::Unknown()), true},
      {"a private marker is no report", true, "\x1b[?12;40R", K(Key::Unknown()), true},
      {"with ESC before it, Alt", true, "\x1b\x1b[1;5R", N(KeyCode::kF3, kCtrl | kAlt), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    decoder.AwaitCursorReport(c.awaited);
    const std::vector<DecodeResult> results = FeedAll(decoder, c.bytes);
    EXPECT_EQ(results.back(), c.last);
    EXPECT_EQ(decoder.AwaitingCursorReport(), c.still_awaited);
  }
  // Keys typed around the report stay keys, and a second report is a key.
  KeyDecoder decoder;
  decoder.AwaitCursorReport(true);
  std::vector<DecodeResult> got;
  for (const DecodeResult& result : FeedAll(decoder, "a\x1b[3;7Rb\x1b[1;5R")) {
    if (result.kind != Kind::kNeedMore) got.push_back(result);
  }
  EXPECT_EQ(got, (std::vector<DecodeResult>{K(Key::Char('a')),
                                            {Kind::kCursorReport, {}, {}, false, 3, 7},
                                            K(Key::Char('b')),
                                            ctrl_f3}));
}

}  // namespace
}  // namespace fmtinput
