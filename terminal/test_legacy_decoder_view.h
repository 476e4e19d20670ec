// The key decoder as the legacy key calls see it, for its tests: a key as
// its KeyString (a character that code page 437 lacks has none there and is
// dropped), a paste as code page 437 text (what the code page lacks dropped,
// and noted). The decoder's tables were written against these results; run
// through this view they still hold, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fmtinput/console/keys.h"
#include "fmtinput/legacy/cp437.h"
#include "fmtinput/legacy/key_string.h"
#include "key_decoder.h"

namespace fmtinput {

struct LegacyResult {
  using Kind = DecodeResult::Kind;
  Kind kind = Kind::kNeedMore;
  std::string key;  // the KeyString, when kind == kKey
  std::string text = {};
  bool dropped = false;

  friend bool operator==(const LegacyResult&, const LegacyResult&) = default;
};

inline LegacyResult Legacy(const DecodeResult& result) {
  using Kind = DecodeResult::Kind;
  switch (result.kind) {
    case Kind::kKey: {
      std::string key = KeyStringOf(result.key);
      if (key.empty()) return {Kind::kDrop, {}};
      return {Kind::kKey, std::move(key)};
    }
    case Kind::kPaste: {
      bool dropped = result.dropped;
      std::string text = Utf8ToCp437Lossy(result.text, dropped);
      return {Kind::kPaste, {}, std::move(text), dropped};
    }
    case Kind::kNeedMore:
    case Kind::kDrop:
    case Kind::kCursorReport: break;
  }
  return {result.kind, {}};
}

inline void PrintTo(const LegacyResult& result, std::ostream* os) {
  using Kind = DecodeResult::Kind;
  switch (result.kind) {
    case Kind::kNeedMore: *os << "NeedMore"; return;
    case Kind::kDrop: *os << "Drop"; return;
    case Kind::kCursorReport: *os << "CursorReport"; return;
    case Kind::kPaste:
      *os << "Paste(" << ::testing::PrintToString(result.text)
          << (result.dropped ? ", dropped)" : ")");
      return;
    case Kind::kKey: break;
  }
  *os << "Key(";
  for (char ch : result.key) *os << ' ' << int{static_cast<unsigned char>(ch)};
  *os << " )";
}

// A KeyDecoder whose answers come through Legacy.
class LegacyDecoder {
 public:
  explicit LegacyDecoder(unsigned char erase_char = 127,
                         int escape_timeout_ms = KeyDecoder::kEscapeTimeoutMs)
      : decoder_(erase_char, escape_timeout_ms) {}

  LegacyResult Feed(unsigned char byte) { return Legacy(decoder_.Feed(byte)); }
  LegacyResult Timeout(int quiet_ms) { return Legacy(decoder_.Timeout(quiet_ms)); }
  bool Pending() const { return decoder_.Pending(); }
  int EscapeTimeoutMs() const { return decoder_.EscapeTimeoutMs(); }
  void SetBracketedPaste(bool on) { decoder_.SetBracketedPaste(on); }
  int QuietTimeMs() const { return decoder_.QuietTimeMs(); }
  size_t PasteChars() const { return decoder_.PasteChars(); }
  size_t HeldBytes() const { return decoder_.HeldBytes(); }

 private:
  KeyDecoder decoder_;
};

}  // namespace fmtinput
