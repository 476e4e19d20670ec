// The key decoder's bracketed paste: whole pastes, pastes split across reads,
// nested and broken markers, a paste whose end never comes, oversized pastes,
// and the decoder with pastes turned off. A paste is its UTF-8 text, every
// character kept as it came, and whether any of it was dropped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/unicode/unicode.h"
#include "key_decoder.h"
#include "testing/keys.h"

namespace fmtinput {

// Defined beside the decoder's other tests, in the same test program.
void PrintTo(const DecodeResult& result, std::ostream* os);

namespace {

using namespace test_key;
using Kind = DecodeResult::Kind;
constexpr int kEscape = KeyDecoder::kEscapeTimeoutMs;
constexpr int kPasteQuiet = KeyDecoder::kPasteTimeoutMs;

DecodeResult Paste(std::string text, bool dropped = false) {
  return {Kind::kPaste, {}, std::move(text), dropped};
}
DecodeResult K(Key key) { return {Kind::kKey, key}; }
const DecodeResult kUnknown = K(Key::Unknown());
const DecodeResult kDrop{Kind::kDrop, {}};

// Input as it reaches the decoder: bytes, or a quiet time between them.
struct Step {
  std::string bytes;
  int quiet_ms = -1;  // -1: these are bytes
};
Step Bytes(std::string bytes) { return {std::move(bytes)}; }
Step Quiet(int ms) { return {{}, ms}; }

// Every result that is not kNeedMore, in order.
std::vector<DecodeResult> Decode(KeyDecoder& decoder, const std::vector<Step>& steps) {
  std::vector<DecodeResult> results;
  const auto note = [&](const DecodeResult& result) {
    if (result.kind != Kind::kNeedMore) results.push_back(result);
  };
  for (const Step& step : steps) {
    if (step.quiet_ms >= 0) {
      note(decoder.Timeout(step.quiet_ms));
      continue;
    }
    for (const char byte : step.bytes) note(decoder.Feed(static_cast<unsigned char>(byte)));
  }
  return results;
}

const std::string kStart = "\x1b[200~";
const std::string kEnd = "\x1b[201~";

struct PasteCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<DecodeResult> results;
  bool pending_after = false;
};

TEST(KeyDecoderPaste, ReadsBracketedPastes) {
  // clang-format off
  const PasteCase kCases[] = {
      {"a whole paste", {Bytes(kStart + "hello" + kEnd)}, {Paste("hello")}},
      {"keys around it", {Bytes("a" + kStart + "b" + kEnd + "c")}, {K(Typed('a')), Paste("b"), K(Typed('c'))}},
      // The start marker is a sequence like any other (a gap of the escape
      // delay would cut it); once in the paste, only the paste's quiet time
      // ends it, inside the end marker too.
      {"split across reads",
       {Bytes("\x1b[2"), Quiet(kEscape - 1), Bytes("00~hel"), Quiet(kEscape), Quiet(kPasteQuiet - 1), Bytes("lo\x1b[20"),
        Quiet(kPasteQuiet - 1), Bytes("1~")},
       {Paste("hello")}},
      {"control bytes and stray ESCs are text, never keys",
       {Bytes(kStart + "a\rb\tc\n\x1b\x1b" "d\x1b[Ae\x1b" + kEnd)},
       {Paste("a\rb\tc\n\x1b\x1b" "d\x1b[Ae\x1b")}},
      {"a start marker inside a paste is dropped", {Bytes(kStart + "a" + kStart + "b" + kEnd + "c")},
       {Paste("ab"), K(Typed('c'))}},
      {"the first end marker ends it; a second is an unknown key", {Bytes(kStart + "a" + kEnd + "b" + kEnd)},
       {Paste("a"), K(Typed('b')), kUnknown}},
      {"an end marker without a start is an unknown key", {Bytes(kEnd + "x")}, {kUnknown, K(Typed('x'))}},
      {"broken markers are text", {Bytes(kStart + "a\x1b[202~b\x1b[20\x1b[2001~" + kEnd)},
       {Paste("a\x1b[202~b\x1b[20\x1b[2001~")}},
      {"without its end, the quiet time ends it and the keys are keys again",
       {Bytes(kStart + "abc\r"), Quiet(kPasteQuiet - 1), Bytes("d"), Quiet(kPasteQuiet), Bytes("x\r")},
       {Paste("abc\rd"), K(Typed('x')), K(kEnter)}},
      {"an end marker cut off by the quiet time is dropped",
       {Bytes(kStart + "abc\x1b[20"), Quiet(kPasteQuiet)}, {Paste("abc", true)}},
      {"still waiting for the end", {Bytes(kStart + "abc"), Quiet(kEscape)}, {}, true},
      {"UTF-8 as it came, every character kept",
       {Bytes(kStart + "\xc3\xa9\xe2\x82\xac\xc3\xbc" + kEnd)}, {Paste("\xc3\xa9\xe2\x82\xac\xc3\xbc")}},
      {"accents, euro, L stroke", {Bytes(kStart + "Jos\xc3\xa9 \xe2\x82\xac \xc5\x81" + kEnd)},
       {Paste("Jos\xc3\xa9 \xe2\x82\xac \xc5\x81")}},
      {"four bytes", {Bytes(kStart + "\xf0\x9f\x98\x80!" + kEnd)}, {Paste("\xf0\x9f\x98\x80!")}},
      {"malformed UTF-8 is dropped, the byte after it kept",
       {Bytes(kStart + "a\xc3" "b\xff\xed\xa0\x80" "c" + kEnd)}, {Paste("abc", true)}},
      {"a character cut off by the end marker", {Bytes(kStart + "a\xe2\x96" + kEnd)}, {Paste("a", true)}},
      {"a character split across reads", {Bytes(kStart + "\xe2\x96"), Quiet(kEscape), Bytes("\x91" + kEnd)},
       {Paste("\xe2\x96\x91")}},
      {"Backspace bytes as the keyboard types them (erase 127)", {Bytes(kStart + "\x7f\b" + kEnd)},
       {Paste("\b\x7f")}},
      {"an empty paste is nothing", {Bytes(kStart + kEnd + "z")}, {kDrop, K(Typed('z'))}},
      {"an Esc pressed just before the paste is lost with its prefix", {Bytes("\x1b" + kStart + "a" + kEnd)},
       {Paste("a")}},
      {"CSI 200 with a modifier starts no paste", {Bytes("\x1b[200;2~a")}, {kUnknown, K(Typed('a'))}},
  };
  // clang-format on
  for (const PasteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    decoder.SetBracketedPaste(true);
    EXPECT_EQ(Decode(decoder, c.steps), c.results);
    EXPECT_EQ(decoder.Pending(), c.pending_after);
  }
}

TEST(KeyDecoderPaste, TheQuietTimeInsideAPasteIsThePastesOrALongerEscapeDelay) {
  KeyDecoder decoder;
  decoder.SetBracketedPaste(true);
  EXPECT_EQ(decoder.QuietTimeMs(), kEscape);
  Decode(decoder, {Bytes(kStart)});
  EXPECT_EQ(decoder.QuietTimeMs(), kPasteQuiet);
  Decode(decoder, {Bytes(kEnd)});
  EXPECT_EQ(decoder.QuietTimeMs(), kEscape);

  KeyDecoder slow(127, 2000);  // ESCDELAY=2000
  slow.SetBracketedPaste(true);
  EXPECT_EQ(Decode(slow, {Bytes(kStart + "a"), Quiet(1999)}), std::vector<DecodeResult>{});
  EXPECT_EQ(slow.QuietTimeMs(), 2000);
  EXPECT_EQ(Decode(slow, {Quiet(2000)}), std::vector{Paste("a")});
}

TEST(KeyDecoderPaste, AnOversizedPasteKeepsItsBoundAndDropsTheRest) {
  // clang-format off
  struct Case {
    const char* name;
    std::string character;  // as sent, and as kept
  };
  // clang-format on
  const Case kCases[] = {
      {"ASCII", "7"}, {"two-byte UTF-8", "\xc3\xa9"}, {"four-byte UTF-8", "\xf0\x9f\x98\x80"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    decoder.SetBracketedPaste(true);
    for (const char byte : kStart) decoder.Feed(static_cast<unsigned char>(byte));
    // Three times the bound sent; never more held than the bound, and no
    // key meanwhile. The bound counts characters, whatever their size.
    for (size_t i = 0; i < 3 * KeyDecoder::kMaxPasteChars; ++i) {
      for (const char byte : c.character)
        ASSERT_EQ(decoder.Feed(static_cast<unsigned char>(byte)).kind, Kind::kNeedMore);
      ASSERT_LE(decoder.PasteChars(), KeyDecoder::kMaxPasteChars);
      ASSERT_LE(decoder.HeldBytes(), KeyDecoder::kMaxHeldBytes);
    }
    const std::vector<DecodeResult> results = Decode(decoder, {Bytes(kEnd + "k")});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].kind, Kind::kPaste);
    std::string kept;
    for (size_t i = 0; i < KeyDecoder::kMaxPasteChars; ++i) kept += c.character;
    EXPECT_TRUE(results[0].text == kept);
    EXPECT_TRUE(results[0].dropped);
    EXPECT_EQ(results[1], K(Typed('k')));
    EXPECT_EQ(decoder.PasteChars(), 0u);
  }
}

// Off, as it is until the terminal console turns the terminal's mode on, the
// markers are unknown keys and the pasted bytes are the keys they were; and
// those keys are what the paste's text expands to with PastedKey, one key
// per character.
TEST(KeyDecoderPaste, OffThePastedBytesAreKeysAsTheTextExpandsTo) {
  const std::string kPasted[] = {"(555) 123-4567\r", "a\tb\n\x7f\b", std::string("x\0y", 3),
                                 "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac\x01\xc5\x81"};
  for (const std::string& pasted : kPasted) {
    SCOPED_TRACE(testing::PrintToString(pasted));
    std::string marked = kStart;
    marked += pasted;
    marked += kEnd;
    for (const int erase : {8, 127}) {
      KeyDecoder off(static_cast<unsigned char>(erase));
      std::vector<DecodeResult> typed = Decode(off, {Bytes(marked)});
      ASSERT_GE(typed.size(), 2u);
      EXPECT_EQ(typed.front(), kUnknown);
      EXPECT_EQ(typed.back(), kUnknown);

      KeyDecoder on(static_cast<unsigned char>(erase));
      on.SetBracketedPaste(true);
      const std::vector<DecodeResult> whole = Decode(on, {Bytes(marked)});
      ASSERT_EQ(whole.size(), 1u);
      std::vector<DecodeResult> expanded{kUnknown};
      const std::u32string characters = DecodeUtf8(whole[0].text).value();
      for (const char32_t character : characters) {
        expanded.push_back(K(PastedKey(character)));
      }
      expanded.push_back(kUnknown);
      EXPECT_EQ(typed, expanded);
    }
  }
}

}  // namespace
}  // namespace fmtinput
