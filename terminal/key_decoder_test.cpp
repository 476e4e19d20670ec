// The key decoder, fed bytes and quiet times as a terminal would: every key
// sequence it knows, the ones it must swallow, broken input, the Esc quiet
// time, Alt, UTF-8 and the two Backspace bytes. Every table checks the Keys
// themselves, with their modifiers.
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/unicode/unicode.h"
#include "testing/keys.h"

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

using namespace test_key;
using Kind = DecodeResult::Kind;
constexpr int kQuiet = KeyDecoder::kEscapeTimeoutMs;
constexpr Modifiers kShift = Modifiers::kShift, kAlt = Modifiers::kAlt, kCtrl = Modifiers::kCtrl,
                    kMeta = Modifiers::kMeta;

DecodeResult K(Key key) { return {Kind::kKey, key}; }
const DecodeResult kMore{};
const DecodeResult kDrop{Kind::kDrop, {}};
const DecodeResult kUnknown = K(Key::Unknown());

// Feeds every byte and returns the results, one per byte.
std::vector<DecodeResult> FeedAll(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<DecodeResult> results;
  for (char ch : bytes) results.push_back(decoder.Feed(static_cast<unsigned char>(ch)));
  return results;
}

// The keys among the results, in order.
std::vector<Key> KeysAmong(const std::vector<DecodeResult>& results) {
  std::vector<Key> keys;
  for (const DecodeResult& result : results) {
    if (result.kind == Kind::kKey) keys.push_back(result.key);
  }
  return keys;
}

// A sequence that makes one key: every byte but the last needs more, the
// last gives the key, and nothing stays pending.
struct SequenceCase {
  const char* name = "";
  std::string bytes;
  DecodeResult key;
};

void ExpectOneKey(const SequenceCase& c, bool quiet_between_bytes) {
  SCOPED_TRACE(c.name);
  KeyDecoder decoder;
  for (size_t i = 0; i < c.bytes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "byte " << i);
    if (quiet_between_bytes && i > 0) {
      // A pause just short of the quiet time must not break the sequence.
      ASSERT_EQ(decoder.Timeout(kQuiet - 1), kMore);
    }
    const DecodeResult result = decoder.Feed(static_cast<unsigned char>(c.bytes[i]));
    if (i + 1 < c.bytes.size()) {
      ASSERT_EQ(result, kMore);
      ASSERT_TRUE(decoder.Pending());
    } else {
      EXPECT_EQ(result, c.key);
    }
  }
  EXPECT_FALSE(decoder.Pending());
}

void ExpectEveryCase(const std::vector<SequenceCase>& cases) {
  for (const SequenceCase& c : cases) {
    ExpectOneKey(c, false);
    ExpectOneKey(c, true);
  }
}

TEST(KeyDecoder, EditingKeysInEveryForm) {
  // clang-format off
  ExpectEveryCase({
      {"Home CSI H", "\x1b[H", K(kHome)},      {"Home CSI 1~", "\x1b[1~", K(kHome)},
      {"Home CSI 7~", "\x1b[7~", K(kHome)},    {"Home SS3 H", "\x1bOH", K(kHome)},
      {"End CSI F", "\x1b[F", K(kEnd)},        {"End CSI 4~", "\x1b[4~", K(kEnd)},
      {"End CSI 8~", "\x1b[8~", K(kEnd)},      {"End SS3 F", "\x1bOF", K(kEnd)},
      {"Ins", "\x1b[2~", K(kIns)},             {"Del", "\x1b[3~", K(kDel)},
      {"PgUp", "\x1b[5~", K(kPgUp)},           {"PgDn", "\x1b[6~", K(kPgDn)},
      {"Up CSI", "\x1b[A", K(kUp)},            {"Down CSI", "\x1b[B", K(kDown)},
      {"Right CSI", "\x1b[C", K(kRight)},      {"Left CSI", "\x1b[D", K(kLeft)},
      {"Up SS3", "\x1bOA", K(kUp)},            {"Down SS3", "\x1bOB", K(kDown)},
      {"Right SS3", "\x1bOC", K(kRight)},      {"Left SS3", "\x1bOD", K(kLeft)},
      {"Up, modifier 1 is none", "\x1b[1;1A", K(kUp)},
      {"keypad 5", "\x1b[E", K(kBegin)},       {"Shift+Tab", "\x1b[Z", K(With(kTab, kShift))},
  });
  // clang-format on
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  // clang-format off
  ExpectEveryCase({
      {"F1 xterm", "\x1bOP", K(kF1)},          {"F2 xterm", "\x1bOQ", K(kF2)},
      {"F3 xterm", "\x1bOR", K(kF3)},          {"F4 xterm", "\x1bOS", K(kF4)},
      {"F1 VT220", "\x1b[11~", K(kF1)},        {"F2 VT220", "\x1b[12~", K(kF2)},
      {"F3 VT220", "\x1b[13~", K(kF3)},        {"F4 VT220", "\x1b[14~", K(kF4)},
      {"F5", "\x1b[15~", K(kF5)},              {"F6", "\x1b[17~", K(kF6)},
      {"F7", "\x1b[18~", K(kF7)},              {"F8", "\x1b[19~", K(kF8)},
      {"F9", "\x1b[20~", K(kF9)},              {"F10", "\x1b[21~", K(kF10)},
      {"F11", "\x1b[23~", K(kF11)},            {"F12", "\x1b[24~", K(kF12)},
      {"F1 Linux", "\x1b[[A", K(kF1)},         {"F2 Linux", "\x1b[[B", K(kF2)},
      {"F3 Linux", "\x1b[[C", K(kF3)},         {"F4 Linux", "\x1b[[D", K(kF4)},
      {"F5 Linux", "\x1b[[E", K(kF5)},         {"F1 CSI P", "\x1b[P", K(kF1)},
  });
  // clang-format on
}

TEST(KeyDecoder, ModifiedKeysInEveryForm) {
  // clang-format off
  ExpectEveryCase({
      {"Ctrl+Up", "\x1b[1;5A", K(With(kUp, kCtrl))},
      {"Ctrl+Down", "\x1b[1;5B", K(With(kDown, kCtrl))},
      {"Ctrl+Right", "\x1b[1;5C", K(With(kRight, kCtrl))},
      {"Ctrl+Left", "\x1b[1;5D", K(With(kLeft, kCtrl))},
      {"Ctrl+Home", "\x1b[1;5H", K(With(kHome, kCtrl))},
      {"Ctrl+End", "\x1b[1;5F", K(With(kEnd, kCtrl))},
      {"Ctrl+PgUp", "\x1b[5;5~", K(With(kPgUp, kCtrl))},
      {"Ctrl+PgDn", "\x1b[6;5~", K(With(kPgDn, kCtrl))},
      {"Ctrl+Ins", "\x1b[2;5~", K(With(kIns, kCtrl))},
      {"Ctrl+Del", "\x1b[3;5~", K(With(kDel, kCtrl))},
      {"Ctrl+Home VT220", "\x1b[1;5~", K(With(kHome, kCtrl))},
      {"Alt+Up", "\x1b[1;3A", K(With(kUp, kAlt))},
      {"Alt+Down", "\x1b[1;3B", K(With(kDown, kAlt))},
      {"Alt+Right", "\x1b[1;3C", K(With(kRight, kAlt))},
      {"Alt+Left", "\x1b[1;3D", K(With(kLeft, kAlt))},
      {"Alt+Home", "\x1b[1;3H", K(With(kHome, kAlt))},
      {"Alt+End", "\x1b[1;3F", K(With(kEnd, kAlt))},
      {"Alt+PgUp", "\x1b[5;3~", K(With(kPgUp, kAlt))},
      {"Alt+PgDn", "\x1b[6;3~", K(With(kPgDn, kAlt))},
      {"Alt+Ins", "\x1b[2;3~", K(With(kIns, kAlt))},
      {"Alt+Del", "\x1b[3;3~", K(With(kDel, kAlt))},
      {"Ctrl+keypad 5", "\x1b[1;5E", K(With(kBegin, kCtrl))},
      {"Shift+F1", "\x1b[1;2P", K(With(kF1, kShift))},
      {"Ctrl+F1", "\x1b[1;5P", K(With(kF1, kCtrl))},
      {"Alt+F1", "\x1b[1;3P", K(With(kF1, kAlt))},
      {"Shift+F4", "\x1b[1;2S", K(With(kF4, kShift))},
      {"Shift+F5", "\x1b[15;2~", K(With(kF5, kShift))},
      {"Ctrl+F10", "\x1b[21;5~", K(With(kF10, kCtrl))},
      {"Alt+F10", "\x1b[21;3~", K(With(kF10, kAlt))},
      {"Shift+F11", "\x1b[23;2~", K(With(kF11, kShift))},
      {"Ctrl+F11", "\x1b[23;5~", K(With(kF11, kCtrl))},
      {"Alt+F11", "\x1b[23;3~", K(With(kF11, kAlt))},
      {"Shift+F12", "\x1b[24;2~", K(With(kF12, kShift))},
      {"Ctrl+F12", "\x1b[24;5~", K(With(kF12, kCtrl))},
      {"Alt+F12", "\x1b[24;3~", K(With(kF12, kAlt))},
      {"old xterm Shift+F1", "\x1bO2P", K(With(kF1, kShift))},
      {"old xterm Ctrl+Up", "\x1bO5A", K(With(kUp, kCtrl))},
      {"SS3 1;5A", "\x1bO1;5A", K(With(kUp, kCtrl))},
      {"rxvt Ctrl+Up", "\x1bOa", K(With(kUp, kCtrl))},
      {"rxvt Ctrl+Down", "\x1bOb", K(With(kDown, kCtrl))},
      {"rxvt Ctrl+Right", "\x1bOc", K(With(kRight, kCtrl))},
      {"rxvt Ctrl+Left", "\x1bOd", K(With(kLeft, kCtrl))},
      {"rxvt Ctrl+Ins", "\x1b[2^", K(With(kIns, kCtrl))},
      {"rxvt Ctrl+Del", "\x1b[3^", K(With(kDel, kCtrl))},
      {"rxvt Ctrl+Home", "\x1b[7^", K(With(kHome, kCtrl))},
      {"rxvt Ctrl+F1", "\x1b[11^", K(With(kF1, kCtrl))},
      {"rxvt Shift+F11", "\x1b[23$", K(With(kF11, kShift))},
      {"rxvt Ctrl+F12", "\x1b[24^", K(With(kF12, kCtrl))},
      {"rxvt Alt+Up", "\x1b\x1b[A", K(With(kUp, kAlt))},
      {"rxvt Alt+PgDn", "\x1b\x1b[6~", K(With(kPgDn, kAlt))},
      {"Alt prefix on Linux F1", "\x1b\x1b[[A", K(With(kF1, kAlt))},
      // Shift, combinations of modifiers and Meta: the key with all of them.
      {"Shift+Up", "\x1b[1;2A", K(With(kUp, kShift))},
      {"Shift+Left", "\x1b[1;2D", K(With(kLeft, kShift))},
      {"Ctrl+Shift+Up", "\x1b[1;6A", K(With(kUp, kCtrl | kShift))},
      {"Ctrl+Alt+Right", "\x1b[1;7C", K(With(kRight, kCtrl | kAlt))},
      {"Meta+Up", "\x1b[1;9A", K(With(kUp, kMeta))},
      {"every modifier", "\x1b[1;16A", K(With(kUp, kShift | kAlt | kCtrl | kMeta))},
      {"Shift+Home", "\x1b[1;2H", K(With(kHome, kShift))},
      {"Shift+Del", "\x1b[3;2~", K(With(kDel, kShift))},
      {"Ctrl+Shift+PgDn", "\x1b[6;6~", K(With(kPgDn, kCtrl | kShift))},
      {"Shift+End", "\x1b[1;2F", K(With(kEnd, kShift))},
      {"Ctrl+Shift+F1", "\x1b[1;6P", K(With(kF1, kCtrl | kShift))},
      {"rxvt Shift+Up", "\x1b[a", K(With(kUp, kShift))},
      {"rxvt Shift+Left", "\x1b[d", K(With(kLeft, kShift))},
      {"rxvt Shift+Del", "\x1b[3$", K(With(kDel, kShift))},
      {"rxvt Ctrl+Shift+Ins", "\x1b[2@", K(With(kIns, kCtrl | kShift))},
      {"rxvt Alt+Ctrl+Up", "\x1b\x1b[1;5A", K(With(kUp, kCtrl | kAlt))},
      {"rxvt Alt+Shift+Up", "\x1b\x1b[a", K(With(kUp, kShift | kAlt))},
      {"Ctrl+Shift+Tab", "\x1b[1;5Z", K(With(kTab, kShift | kCtrl))},
  });
  // clang-format on
}

// Modifiers out of range, or parameters no key is sent with: a key nobody
// acts on, above all never the plain key.
TEST(KeyDecoder, MalformedModifiersAreNeverThePlainKey) {
  ExpectEveryCase({
      {"modifier out of range", "\x1b[1;99A", kUnknown},
      {"modifier zero", "\x1b[1;0A", kUnknown},
      {"count before arrow", "\x1b[5A", kUnknown},
      {"arrow with three parameters", "\x1b[1;5;1A", kUnknown},
  });
}

TEST(KeyDecoder, UnknownCompleteSequencesAreSwallowedWhole) {
  ExpectEveryCase({
      {"bracketed paste start", "\x1b[200~", kUnknown},
      {"F13", "\x1b[25~", kUnknown},
      {"no such key number", "\x1b[99~", kUnknown},
      {"huge key number", "\x1b[123456789012345~", kUnknown},
      {"tilde without number", "\x1b[~", kUnknown},
      {"device attributes answer", "\x1b[?1;2c", kUnknown},
      {"secondary attributes answer", "\x1b[>41;354;0c", kUnknown},
      {"SGR mouse report", "\x1b[<0;12;5M", kUnknown},
      {"focus in", "\x1b[I", kUnknown},
      {"kitty key report", "\x1b[97;5u", kUnknown},
      {"modifyOtherKeys", "\x1b[27;5;13~", kUnknown},
      {"intermediate before final", "\x1b[2 q", kUnknown},
      {"mode report with $ as intermediate", "\x1b[?2026;2$y", kUnknown},
      {"ANSI mode report", "\x1b[4;2$y", kUnknown},
      // Past the bytes the decoder keeps, a ';' still makes the '$' an
      // intermediate; with digits alone the '$' still ends the sequence.
      {"$ after a ';' beyond the kept bytes", "\x1b[" + std::string(40, '1') + ";2$y", kDrop},
      {"$ after digits beyond the kept bytes", "\x1b[" + std::string(40, '1') + "$", kDrop},
      {"sub-parameters", "\x1b[1;5:3A", K(With(kUp, kCtrl))},
      {"Linux console beyond F5", "\x1b[[F", kUnknown},
      {"SS3 unknown final", "\x1bOZ", kUnknown},
      {"SS3 with private marker", "\x1bO?A", kUnknown},
      {"CSI @ alone", "\x1b[@", kUnknown},
      {"Alt+Shift+Tab", "\x1b\x1b[Z", K(With(kTab, kShift | kAlt))},
  });
}

// A terminal left in keypad application mode sends the keypad as SS3
// sequences; they still type what is printed on them.
TEST(KeyDecoder, ApplicationKeypadTypesItsCharacters) {
  // clang-format off
  ExpectEveryCase({
      {"0", "\x1bOp", K(Typed('0'))}, {"5", "\x1bOu", K(Typed('5'))},
      {"7", "\x1bOw", K(Typed('7'))}, {"9", "\x1bOy", K(Typed('9'))},
      {"*", "\x1bOj", K(Typed('*'))}, {"+", "\x1bOk", K(Typed('+'))},
      {",", "\x1bOl", K(Typed(','))}, {"-", "\x1bOm", K(Typed('-'))},
      {".", "\x1bOn", K(Typed('.'))}, {"/", "\x1bOo", K(Typed('/'))},
      {"=", "\x1bOX", K(Typed('='))}, {"Enter", "\x1bOM", K(kEnter)},
      {"Alt+keypad 1 has no key", "\x1b\x1bOq", kUnknown},
  });
  // clang-format on
}

// ESC before a byte is Alt and the key the byte is alone, the letter's case
// as typed.
TEST(KeyDecoder, AltKeys) {
  // clang-format off
  ExpectEveryCase({
      {"Alt+Q", "\x1bq", K(Key::Alt('q'))},      {"Alt+P", "\x1bp", K(Key::Alt('p'))},
      {"Alt+A", "\x1b" "a", K(Key::Alt('a'))},   {"Alt+L", "\x1bl", K(Key::Alt('l'))},
      {"Alt+X", "\x1bx", K(Key::Alt('x'))},      {"Alt+Z", "\x1bz", K(Key::Alt('z'))},
      {"Alt+M", "\x1bm", K(Key::Alt('m'))},
      {"Alt+Shift+X", "\x1bX", K(Key::Alt('X'))}, {"Alt+Shift+Q", "\x1bQ", K(Key::Alt('Q'))},
      {"Alt+1", "\x1b" "1", K(Key::Alt('1'))},   {"Alt+9", "\x1b" "9", K(Key::Alt('9'))},
      {"Alt+0", "\x1b" "0", K(Key::Alt('0'))},   {"Alt+!", "\x1b!", K(Key::Alt('!'))},
      {"Alt+-", "\x1b-", K(Key::Alt('-'))},      {"Alt+=", "\x1b=", K(Key::Alt('='))},
      {"Alt+;", "\x1b;", K(Key::Alt(';'))},      {"Alt+'", "\x1b'", K(Key::Alt('\''))},
      {"Alt+`", "\x1b`", K(Key::Alt('`'))},      {"Alt+~", "\x1b~", K(Key::Alt('~'))},
      {"Alt+\\", "\x1b\\", K(Key::Alt('\\'))},   {"Alt+,", "\x1b,", K(Key::Alt(','))},
      {"Alt+.", "\x1b.", K(Key::Alt('.'))},      {"Alt+/", "\x1b/", K(Key::Alt('/'))},
      {"Alt+{", "\x1b{", K(Key::Alt('{'))},      {"Alt+Space", "\x1b ", K(Key::Alt(' '))},
      {"Alt+Enter", "\x1b\r", K(With(kEnter, kAlt))},
      {"Alt+Tab", "\x1b\t", K(With(kTab, kAlt))},
      {"Alt+Backspace", "\x1b\x7f", K(With(kBackspace, kAlt))},
      {"Alt+Ctrl+Backspace", "\x1b\b", K(With(kCtrlBackspace, kAlt))},
      {"Alt+Ctrl+A", "\x1b\x01", K(Key::Char('a', kAlt | kCtrl))},
      {"Alt+e acute", "\x1b\xc3\xa9", K(Key::Alt(U'\u00E9'))},
      {"Alt+euro", "\x1b\xe2\x82\xac", K(Key::Alt(U'\u20AC'))},
      {"Alt prefix twice on a letter", "\x1b\x1bx", K(Key::Alt('x'))},
  });
  // clang-format on
}

// One byte alone: the terminal's erase byte is Backspace and the other of 8
// and 127 Ctrl+Backspace; control bytes are their named keys, or Ctrl and
// the character that types them.
TEST(KeyDecoder, SingleBytes) {
  const struct {
    unsigned char erase = 0;
    unsigned char byte = 0;
    Key key;
    // clang-format off
  } kCases[] = {
      {127, 127, kBackspace},     // the usual Backspace
      {127, 8, kCtrlBackspace},   // then Ctrl+Backspace sends 8
      {8, 8, kBackspace},         // a terminal whose Backspace sends 8
      {8, 127, kCtrlBackspace},
      {0, 127, kBackspace},       // VERASE disabled: the usual pair
      {0, 8, kCtrlBackspace},
      {21, 127, kBackspace},      // VERASE set to something else
      {127, '\r', kEnter},        {127, '\n', Key::Ctrl('j')},  {127, '\t', kTab},
      {127, 0x01, Key::Ctrl('a')}, {127, 0x18, Key::Ctrl('x')}, {127, 0x1A, Key::Ctrl('z')},
      {127, 0x1C, Key::Ctrl('\\')}, {127, 0x1D, Key::Ctrl(']')}, {127, 0x1F, Key::Ctrl('_')},
      {127, 0, Key::Ctrl(' ')},   // NUL is Ctrl+Space, never a lone zero character
      {127, ' ', Typed(' ')},     {127, 'a', Typed('a')},  {127, 'x', Typed('x')},
      {127, 'X', Typed('X')},     {127, 'Z', Typed('Z')},  {127, '[', Typed('[')},
      {127, 'O', Typed('O')},     {127, '~', Typed('~')},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "erase " << int{c.erase} << ", byte " << int{c.byte});
    KeyDecoder decoder(c.erase);
    EXPECT_EQ(decoder.Feed(c.byte), K(c.key));
    EXPECT_FALSE(decoder.Pending());
  }
}

// The quiet time decides between Esc and the start of a sequence.
TEST(KeyDecoder, LoneEscapeIsEscOnlyAfterTheQuietTime) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(0), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet - 1), kMore);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Timeout(kQuiet), K(kEsc));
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
    KeyDecoder decoder = test.given ? KeyDecoder(127, *test.given) : KeyDecoder();
    EXPECT_EQ(decoder.EscapeTimeoutMs(), test.boundary);
    EXPECT_EQ(decoder.Feed(0x1b), kMore);
    if (test.boundary > 0) {
      EXPECT_EQ(decoder.Timeout(test.boundary - 1), kMore);
    }
    EXPECT_EQ(decoder.Timeout(test.boundary), K(kEsc));
    // A sequence split by gaps just short of the delay is still its key.
    for (char ch : std::string_view("\x1b[")) {
      EXPECT_EQ(decoder.Feed(static_cast<unsigned char>(ch)), kMore);
      if (test.boundary > 0) {
        EXPECT_EQ(decoder.Timeout(test.boundary - 1), kMore);
      }
    }
    EXPECT_EQ(decoder.Feed('C'), K(kRight));
  }
}

// A slow or jittery link (SSH, a serial line) may leave 40 ms between the
// bytes of one key: the default delay rides that out.
TEST(KeyDecoder, DefaultDelayRidesOutGapsOfASlowLink) {
  static_assert(KeyDecoder::kEscapeTimeoutMs > 40);
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(40), kMore);
  EXPECT_EQ(decoder.Feed('['), kMore);
  EXPECT_EQ(decoder.Timeout(40), kMore);
  EXPECT_EQ(decoder.Feed('C'), K(kRight)) << "Right, not Esc, '[' and 'C'";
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
      {"CSI M with a parameter is no mouse report", "\x1b[1M", kUnknown},
      {"SGR mouse report", "\x1b[<0;12;5M", kUnknown},
  });
  KeyDecoder decoder;
  EXPECT_EQ(KeysAmong(FeedAll(decoder, "\x1b[M !!a\x1b[M#(4\x1b[C")),
            (std::vector{Typed('a'), kRight}));
  // Cut short by the quiet time, the report is dropped and nothing is left.
  EXPECT_EQ(FeedAll(decoder, "\x1b[M "), (std::vector{kMore, kMore, kMore, kMore}));
  EXPECT_EQ(decoder.Timeout(kQuiet), kDrop);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('!'), K(Typed('!')));
}

TEST(KeyDecoder, EscapeThenQuietThenKeyIsTwoKeysNotAlt) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet), K(kEsc));
  EXPECT_EQ(decoder.Feed('x'), K(Typed('x')));
  EXPECT_EQ(decoder.Feed(0x1b), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet), K(kEsc));
  EXPECT_EQ(FeedAll(decoder, "[A"), (std::vector{K(Typed('[')), K(Typed('A'))}));
}

TEST(KeyDecoder, DoubleEscape) {
  KeyDecoder decoder;
  EXPECT_EQ(FeedAll(decoder, "\x1b\x1b"), (std::vector{kMore, kMore}));
  EXPECT_EQ(decoder.Timeout(kQuiet - 1), kMore);
  EXPECT_EQ(decoder.Timeout(kQuiet), K(With(kEsc, kAlt))) << "ESC ESC is Alt+Esc";
  // A third ESC closes the Alt+Esc and starts anew.
  EXPECT_EQ(FeedAll(decoder, "\x1b\x1b\x1b"), (std::vector{kMore, kMore, K(With(kEsc, kAlt))}));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Timeout(kQuiet), K(kEsc));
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
    KeyDecoder decoder;
    for (const DecodeResult& result : FeedAll(decoder, c.bytes)) ASSERT_EQ(result, kMore);
    EXPECT_EQ(decoder.Timeout(kQuiet - 1), kMore);
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.Timeout(kQuiet), kDrop);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(FeedAll(decoder, "a\x1b[B"), (std::vector{K(Typed('a')), kMore, kMore, K(kDown)}));
  }
}

// Input broken off in the middle: what is dropped, and that what follows is
// neither lost nor misread.
TEST(KeyDecoder, BrokenInputEndsWhereTheNextKeyBegins) {
  const DecodeResult x = K(Typed('x'));
  const DecodeResult e_acute = K(Typed(U'\u00E9'));
  const struct {
    const char* name;
    std::string bytes;
    std::vector<DecodeResult> results;  // one per byte
  } kCases[] = {
      {"CR inside CSI is Enter", "\x1b[1\rx", {kMore, kMore, kMore, K(kEnter), x}},
      {"Backspace inside CSI", "\x1b[1;\x7f", {kMore, kMore, kMore, kMore, K(kBackspace)}},
      {"NUL inside SS3", std::string("\x1bO\0", 3), {kMore, kMore, K(Key::Ctrl(' '))}},
      {"ESC inside CSI starts anew", "\x1b[1\x1b[A", {kMore, kMore, kMore, kDrop, kMore, K(kUp)}},
      {"UTF-8 inside CSI", "\x1b[2\xc3\xa9", {kMore, kMore, kMore, kDrop, e_acute}},
      {"invalid byte inside CSI", "\x1b[2\xffz", {kMore, kMore, kMore, kDrop, K(Typed('z'))}},
      {"control inside Linux prefix", "\x1b[[\t", {kMore, kMore, kMore, K(kTab)}},
      {"parameter after intermediate: dropped up to its final",
       "\x1b[1 2Ax",
       {kMore, kMore, kMore, kMore, kMore, kDrop, x}},
      {"malformed, then Enter", "\x1b[1 2\r", {kMore, kMore, kMore, kMore, kMore, K(kEnter)}},
      {"digit after Linux prefix", "\x1b[[1Ay", {kMore, kMore, kMore, kMore, kDrop, K(Typed('y'))}},
      {"printable after UTF-8 lead",
       "\xc3"
       "A",
       {kMore, K(Typed('A'))}},
      {"printable after two of three", "\xe2\x94z", {kMore, kMore, K(Typed('z'))}},
      {"Enter after UTF-8 lead", "\xc3\r", {kMore, K(kEnter)}},
      {"ESC after UTF-8 lead", "\xc3\x1b[C", {kMore, kDrop, kMore, K(kRight)}},
      {"new lead after lead", "\xc3\xc3\xa9", {kMore, kDrop, e_acute}},
      {"overlong two-byte form", "\xc0\xaf", {kDrop, kDrop}},
      {"overlong three-byte form", "\xe0\x80\x80", {kMore, kDrop, kDrop}},
      {"surrogate", "\xed\xa0\x80", {kMore, kDrop, kDrop}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {kMore, kDrop, kDrop, kDrop}},
      {"F5 lead", "\xf5", {kDrop}},
      {"FF", "\xff", {kDrop}},
      {"stray continuation", "\x80z", {kDrop, K(Typed('z'))}},
      {"OSC ended by BEL",
       "\x1b]0;title\ax",
       {kMore, kMore, kMore, kMore, kMore, kMore, kMore, kMore, kMore, kDrop, x}},
      {"OSC ended by ST", "\x1b]0;t\x1b\\x", {kMore, kMore, kMore, kMore, kMore, kMore, kDrop, x}},
      {"DCS ended by ST",
       "\x1bP1$r0m\x1b\\",
       {kMore, kMore, kMore, kMore, kMore, kMore, kMore, kMore, kDrop}},
      {"APC ended by ST", "\x1b_Gok\x1b\\", {kMore, kMore, kMore, kMore, kMore, kMore, kDrop}},
      {"OSC broken off by a sequence",
       "\x1b]0;t\x1b[A",
       {kMore, kMore, kMore, kMore, kMore, kMore, kDrop, K(kUp)}},
      {"OSC broken off by Alt+x", "\x1b]0\x1bx", {kMore, kMore, kMore, kMore, K(Key::Alt('x'))}},
      {"OSC broken off by ESC ESC",
       "\x1b]0\x1b\x1b[B",
       {kMore, kMore, kMore, kMore, kDrop, kMore, K(kDown)}},
      {"string content is not read as keys",
       "\x1b]2;[A\r\a",
       {kMore, kMore, kMore, kMore, kMore, kMore, kMore, kDrop}},
      {"ESC then invalid byte",
       "\x1b\xff"
       "a",
       {kMore, kDrop, K(Typed('a'))}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    EXPECT_EQ(FeedAll(decoder, c.bytes), c.results);
  }
}

// Every character comes as itself, whatever the character set of the field
// that takes it; the glyphs that old PCs showed for control codes are
// characters too, never the control keys.
TEST(KeyDecoder, Utf8IsDecodedWhole) {
  const struct {
    const char* name;
    std::string bytes;
    char32_t character;
    // clang-format off
  } kCases[] = {
      {"e acute", "\xc3\xa9", U'\u00E9'},           {"u umlaut", "\xc3\xbc", U'\u00FC'},
      {"n tilde", "\xc3\xb1", U'\u00F1'},           {"pound", "\xc2\xa3", U'\u00A3'},
      {"one half", "\xc2\xbd", U'\u00BD'},          {"no-break space", "\xc2\xa0", U'\u00A0'},
      {"box vertical", "\xe2\x94\x82", U'\u2502'},  {"full block", "\xe2\x96\x88", U'\u2588'},
      {"identical to", "\xe2\x89\xa1", U'\u2261'},  {"peseta", "\xe2\x82\xa7", U'\u20A7'},
      {"euro", "\xe2\x82\xac", U'\u20AC'},          {"a ogonek", "\xc4\x85", U'\u0105'},
      {"L stroke", "\xc5\x81", U'\u0141'},          {"CJK", "\xe5\x90\x8d", U'\u540D'},
      {"emoji: four bytes", "\xf0\x9f\x98\x80", U'\U0001F600'},
      {"the highest code point", "\xf4\x8f\xbf\xbf", U'\U0010FFFF'},
      {"smiley glyph is not Ctrl+A", "\xe2\x98\xba", U'\u263A'},
      {"left arrow glyph is not Esc", "\xe2\x86\x90", U'\u2190'},
      {"inverse bullet glyph is not Backspace", "\xe2\x97\x98", U'\u25D8'},
      {"C1 control", "\xc2\x9b", U'\u009B'},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    std::vector<DecodeResult> expected(c.bytes.size() - 1, kMore);
    expected.push_back(K(Typed(c.character)));
    EXPECT_EQ(FeedAll(decoder, c.bytes), expected);
    EXPECT_FALSE(decoder.Pending());
  }
}

// Every character there is, typed, gives back itself, and only itself.
TEST(KeyDecoder, EveryCharacterTypesItself) {
  KeyDecoder decoder;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters
    std::string typed;
    AppendUtf8(typed, c);
    bool waits_for_the_last_byte = true;
    for (size_t i = 0; i + 1 < typed.size(); ++i) {
      waits_for_the_last_byte &= decoder.Feed(static_cast<unsigned char>(typed[i])) == kMore;
    }
    const DecodeResult last = decoder.Feed(static_cast<unsigned char>(typed.back()));
    // One assertion per character would take most of the test's time.
    if (!waits_for_the_last_byte || last != K(Typed(c))) {
      ADD_FAILURE() << "U+" << std::hex << uint32_t{c} << " gave " << testing::PrintToString(last);
      break;
    }
  }
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, MixedStreamDecodesInOrder) {
  KeyDecoder decoder;
  const std::string stream =
      "ab\x1b[A\xc3\xa9\r\x1b[3~\x7f\bz\x1bOH\x1b[1;5C\x1bx\x1b]11;rgb:0/0/0\a9\x1b[[E\t\x1b\x1b[D";
  const std::vector<Key> expected = {
      Typed('a'),
      Typed('b'),
      kUp,
      Typed(U'\u00E9'),
      kEnter,
      kDel,
      kBackspace,
      kCtrlBackspace,
      Typed('z'),
      kHome,
      With(kRight, kCtrl),
      Key::Alt('x'),
      Typed('9'),
      kF5,
      kTab,
      With(kLeft, kAlt),
  };
  EXPECT_EQ(KeysAmong(FeedAll(decoder, stream)), expected);
  EXPECT_FALSE(decoder.Pending());
}

// A key as the decoder may hand it out: a character is a Unicode scalar
// value, a named key carries no character, an unknown key neither a
// character nor modifiers, and modifiers are the four there are.
bool IsSoundKey(const Key& key) {
  if (static_cast<unsigned>(key.mods) > 15) return false;
  switch (key.code) {
    case KeyCode::kCharacter:
      return key.character <= 0x10FFFF && (key.character < 0xD800 || key.character > 0xDFFF);
    case KeyCode::kUnknown: return key == Key::Unknown();
    default: return key.character == 0;
  }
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
  KeyDecoder decoder;
  for (int i = 0; i < 200000; ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    if (random() % 16 == 0) {
      const int quiet = static_cast<int>(random() % (2L * kQuiet));
      const DecodeResult result = decoder.Timeout(quiet);
      if (quiet < kQuiet) {
        ASSERT_EQ(result, kMore);
      } else {
        ASSERT_FALSE(decoder.Pending());
        if (result.kind == Kind::kKey) {
          ASSERT_TRUE(IsSoundKey(result.key)) << KeyName(result.key);
        }
      }
    } else {
      const DecodeResult result = decoder.Feed(next_byte());
      if (result.kind == Kind::kKey) {
        ASSERT_TRUE(IsSoundKey(result.key)) << KeyName(result.key);
        // Byte 27 alone would be Ctrl+[: neither comes before the quiet time.
        ASSERT_NE(result.key, kEsc) << "Esc comes only from the quiet time";
        ASSERT_NE(result.key, Key::Ctrl('['));
      } else {
        ASSERT_EQ(result.key, Key());
      }
    }
    ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxHeldBytes);
    if (i % 1000 == 999) {
      decoder.Timeout(kQuiet);
      ASSERT_EQ(KeysAmong(FeedAll(decoder, "\x1b[5~q")), (std::vector{kPgUp, Typed('q')}));
    }
  }
}

// A cursor position report is the terminal's answer, not a key, only while
// one is awaited, and only the first: then the same bytes are keys again.
TEST(KeyDecoder, AnAwaitedCursorReportIsNoKey) {
  const DecodeResult ctrl_f3 = K(With(kF3, kCtrl));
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
      {"not awaited: no key", false, "\x1b[12;40R", kUnknown, false},
      {"one number is F3, still awaited", true, "\x1b[1R", K(kF3), true},
      {"a zero is no place", true, "\x1b[0;4R", kUnknown, true},
      {"a private marker is no report", true, "\x1b[?12;40R", kUnknown, true},
      {"with ESC before it, Alt", true, "\x1b\x1b[1;5R", K(With(kF3, kCtrl | kAlt)), true},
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
  EXPECT_EQ(
      got, (std::vector<DecodeResult>{
               K(Typed('a')), {Kind::kCursorReport, {}, {}, false, 3, 7}, K(Typed('b')), ctrl_f3}));
}

}  // namespace
}  // namespace fmtinput
