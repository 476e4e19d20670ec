// Fuzz target for the key decoder. The input is a little program of terminal
// input: most bytes are fed as they are; a few tag bytes instead ask for a
// quiet time of a chosen length, or for a whole sequence of a known shape to
// be typed. The checks:
//  - every key is well formed: its code one of KeyCode's and its modifiers
//    only Modifiers' four bits; a character key holds a Unicode scalar
//    value and never Shift nor Meta (Shift is in the character); with Ctrl,
//    it is the key a control byte is (ControlKey's lower-case letter,
//    Ctrl+Space for NUL), and without Ctrl no control code; a named key
//    holds no character, an unknown key neither a character nor modifiers;
//    kNeedMore and kDrop carry no key;
//  - a quiet time below the escape time changes nothing: a second decoder
//    that never gets those short quiet times answers every byte alike;
//  - a quiet time of the escape time or more leaves nothing pending, and
//    nothing pending means Timeout has nothing to say;
//  - the pending state stays within kMaxHeldBytes;
//  - after a long quiet time, a complete sequence is consumed whole: a known
//    key sequence gives exactly its key at its last byte and nothing before;
//    any CSI sequence of the ECMA-48 grammar, and any OSC/DCS/APC string,
//    ends in one result at its final byte and never leaks typed characters;
//    a UTF-8 character gives the character itself;
//  - with bracketed paste on (the first byte's high bit), a paste is one
//    result at its end marker carrying its text, well-formed UTF-8, never
//    more than kMaxPasteChars characters held; a paste that never ends is
//    settled by its quiet time; with it off, the same bytes are the keys
//    the text expands to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/unicode/unicode.h"
#include "fuzz/fuzz_input.h"
#include "terminal/key_decoder.h"

namespace {

using fmtinput::DecodeResult;
using fmtinput::Key;
using fmtinput::KeyCode;
using fmtinput::KeyDecoder;
using fmtinput::Modifiers;
using Kind = DecodeResult::Kind;

using fmtinput::fuzz::Check;
using fmtinput::fuzz::Reader;

// Tag bytes of the input program; every other byte is fed as it is.
constexpr uint8_t kTagLiteral = 0xF0;  // feed the next byte, whatever it is
constexpr uint8_t kTagQuiet = 0xF1;    // Timeout(next byte) milliseconds
constexpr uint8_t kTagKnown = 0xF2;    // a known key sequence (next byte picks it)
constexpr uint8_t kTagCsi = 0xF3;      // a CSI sequence built from the next bytes
constexpr uint8_t kTagString = 0xF4;   // an OSC / DCS / APC string
constexpr uint8_t kTagUtf8 = 0xF5;     // one UTF-8 character
constexpr uint8_t kTagPaste = 0xF6;    // a whole bracketed paste; F7-FF are fed as they are

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

struct KnownSequence {
  std::string_view bytes;
  Key key;  // the key it decodes to
};

constexpr Key N(KeyCode code, Modifiers mods = Modifiers::kNone) { return Key::Named(code, mods); }
constexpr Key C(char32_t character) { return Key::Char(character); }

// Keys whose sequences the decoder documents; the Backspace pair depends on
// the erase byte and is checked apart.
// clang-format off
constexpr KnownSequence kKnown[] = {
    {"\x1b[A", N(KeyCode::kUp)},      {"\x1b[B", N(KeyCode::kDown)},    {"\x1b[C", N(KeyCode::kRight)},
    {"\x1b[D", N(KeyCode::kLeft)},    {"\x1bOA", N(KeyCode::kUp)},      {"\x1bOD", N(KeyCode::kLeft)},
    {"\x1b[H", N(KeyCode::kHome)},    {"\x1b[1~", N(KeyCode::kHome)},   {"\x1b[7~", N(KeyCode::kHome)},
    {"\x1bOH", N(KeyCode::kHome)},    {"\x1b[F", N(KeyCode::kEnd)},     {"\x1b[4~", N(KeyCode::kEnd)},
    {"\x1b[8~", N(KeyCode::kEnd)},    {"\x1bOF", N(KeyCode::kEnd)},     {"\x1b[2~", N(KeyCode::kIns)},
    {"\x1b[3~", N(KeyCode::kDel)},    {"\x1b[5~", N(KeyCode::kPgUp)},   {"\x1b[6~", N(KeyCode::kPgDn)},
    {"\x1b[1;5D", N(KeyCode::kLeft, Modifiers::kCtrl)},
    {"\x1b[1;5C", N(KeyCode::kRight, Modifiers::kCtrl)},
    {"\x1b[3;5~", N(KeyCode::kDel, Modifiers::kCtrl)},
    {"\x1b[1;3A", N(KeyCode::kUp, Modifiers::kAlt)},
    {"\x1b[1;2A", N(KeyCode::kUp, Modifiers::kShift)},
    {"\x1bOP", N(KeyCode::kF1)},      {"\x1b[11~", N(KeyCode::kF1)},    {"\x1b[[A", N(KeyCode::kF1)},
    {"\x1b[24~", N(KeyCode::kF12)},   {"\x1b[Z", N(KeyCode::kTab, Modifiers::kShift)},
    {"\x1b[2$", N(KeyCode::kIns, Modifiers::kShift)},
    {"\x1bx", Key::Alt('x')},         {"\x1b\r", N(KeyCode::kEnter, Modifiers::kAlt)},
    {"\x1bOM", N(KeyCode::kEnter)},   {"\x1bOp", C('0')},               {"a", C('a')},
    {"\r", N(KeyCode::kEnter)},       {"\t", N(KeyCode::kTab)},          {"\x18", Key::Ctrl('x')},
    {{"\0", 1}, Key::Ctrl(' ')},      {"\xc3\xa9", C(U'\u00E9')},        {"\xe2\x96\x91", C(U'\u2591')},
    {"\xe2\x82\xac", C(U'\u20AC')},   {"\x1b[200~", Key::Unknown()},    {"\x1b[?1;2c", Key::Unknown()},
};
// clang-format on

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

bool IsWellFormed(const Key& key) {
  constexpr auto kAllModifiers =
      Modifiers::kShift | Modifiers::kAlt | Modifiers::kCtrl | Modifiers::kMeta;
  if ((key.mods & kAllModifiers) != key.mods) return false;
  switch (key.code) {
    case KeyCode::kUnknown: return key.character == 0 && key.mods == Modifiers::kNone;
    case KeyCode::kCharacter: {
      const char32_t c = key.character;
      if (!IsScalarValue(c)) return false;
      if (fmtinput::HasModifiers(key.mods, Modifiers::kShift) ||
          fmtinput::HasModifiers(key.mods, Modifiers::kMeta)) {
        return false;
      }
      if (fmtinput::HasModifiers(key.mods, Modifiers::kCtrl)) {
        if (c == U' ') return true;
        const std::optional<uint8_t> byte = fmtinput::ControlByteOf(c);
        return byte.has_value() && fmtinput::ControlKey(*byte).character == c;
      }
      return c >= 0x20 && c != 0x7F;
    }
    default: return key.code <= KeyCode::kF12 && key.character == 0;
  }
}

// Runs two decoders side by side: `main` gets everything, `twin` never gets
// the short quiet times. Checks what holds after every step.
class Harness {
 public:
  Harness(uint8_t erase, bool paste) : erase_(erase), main_(erase), twin_(erase) {
    main_.SetBracketedPaste(paste);
    twin_.SetBracketedPaste(paste);
  }

  DecodeResult Feed(uint8_t byte) {
    DecodeResult result = main_.Feed(byte);
    Check(twin_.Feed(byte) == result);
    CheckResult(result);
    return result;
  }

  DecodeResult Quiet(int ms) {
    const bool was_pending = main_.Pending();
    const int settles_at = main_.QuietTimeMs();
    DecodeResult result = main_.Timeout(ms);
    CheckResult(result);
    if (ms < KeyDecoder::kEscapeTimeoutMs) {
      Check(result.kind == Kind::kNeedMore);
      Check(main_.Pending() == was_pending);
    } else {
      Check(twin_.Timeout(ms) == result);
      if (ms >= settles_at) {
        Check(!main_.Pending());
      } else {  // inside a paste, which outlasts the escape delay
        Check(result.kind == Kind::kNeedMore);
        Check(main_.Pending() == was_pending);
      }
    }
    if (!was_pending) Check(result.kind == Kind::kNeedMore);
    return result;
  }

  // Settles whatever is pending, a paste included, so that a whole sequence
  // starts afresh.
  void Settle() { Quiet(KeyDecoder::kPasteTimeoutMs); }

  bool Pending() const { return main_.Pending(); }
  uint8_t erase() const { return erase_; }
  bool paste() const { return main_.BracketedPaste(); }

 private:
  void CheckResult(const DecodeResult& result) const {
    if (result.kind == Kind::kKey) {
      Check(IsWellFormed(result.key));
    } else {
      Check(result.key == Key());
    }
    if (result.kind == Kind::kPaste) {
      Check(paste());
      const auto characters = fmtinput::DecodeUtf8(result.text);
      Check(characters.has_value());
      Check(characters->size() <= KeyDecoder::kMaxPasteChars);
      Check(!result.text.empty() || result.dropped);
    } else {
      Check(result.text.empty() && !result.dropped);
    }
    Check(main_.HeldBytes() <= KeyDecoder::kMaxHeldBytes);
    Check(main_.PasteChars() <= KeyDecoder::kMaxPasteChars);
  }

  uint8_t erase_;
  KeyDecoder main_;
  KeyDecoder twin_;
};

// Feeds a sequence that is complete at its last byte: every byte before it
// needs more, the last one gives `expected`, and nothing stays pending.
void ExpectWhole(Harness& harness, std::string_view bytes, const DecodeResult& expected) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    Check(harness.Feed(static_cast<uint8_t>(bytes[i])).kind == Kind::kNeedMore);
  }
  Check(harness.Feed(static_cast<uint8_t>(bytes.back())) == expected);
  Check(!harness.Pending());
}

DecodeResult KeyResult(Key key) { return {Kind::kKey, key}; }

// With bracketed paste on, a start marker opens a paste: no result, and the
// paste pending until its quiet time, which ends it empty (a drop).
void ExpectPasteOpened(Harness& harness) {
  for (const char byte : kPasteStart)
    Check(harness.Feed(static_cast<uint8_t>(byte)).kind == Kind::kNeedMore);
  Check(harness.Pending());
  Check(harness.Quiet(KeyDecoder::kPasteTimeoutMs - 1).kind == Kind::kNeedMore);
  Check(harness.Quiet(KeyDecoder::kPasteTimeoutMs).kind == Kind::kDrop);
}

void TypeKnown(Harness& harness, uint8_t pick) {
  harness.Settle();
  constexpr size_t kCount = sizeof kKnown / sizeof kKnown[0];
  if (pick >= kCount + 2) {
    // A lone ESC is the Esc key only once the quiet time has passed.
    Check(harness.Feed(0x1B).kind == Kind::kNeedMore);
    Check(harness.Quiet(KeyDecoder::kEscapeTimeoutMs - 1).kind == Kind::kNeedMore);
    Check(harness.Quiet(KeyDecoder::kEscapeTimeoutMs) == KeyResult(N(KeyCode::kEsc)));
    return;
  }
  if (pick >= kCount) {
    // The erase byte is Backspace (8); the other of 8 and 127 is 127.
    const uint8_t backspace = harness.erase() == 8 ? 8 : 127;
    const uint8_t other = backspace == 8 ? 127 : 8;
    const char byte = static_cast<char>(pick == kCount ? backspace : other);
    ExpectWhole(harness, std::string_view(&byte, 1),
                KeyResult(pick == kCount ? N(KeyCode::kBackspace)
                                         : N(KeyCode::kBackspace, Modifiers::kCtrl)));
    return;
  }
  if (harness.paste() && kKnown[pick].bytes == kPasteStart) {
    ExpectPasteOpened(harness);
    return;
  }
  ExpectWhole(harness, kKnown[pick].bytes, KeyResult(kKnown[pick].key));
}

// ESC [ parameters intermediates final, from the next bytes. Complete at the
// final byte: one result there (a named or unknown key, or a drop), nothing
// before it, and never a typed character.
void TypeCsi(Harness& harness, Reader& in) {
  harness.Settle();
  std::string bytes = "\x1b[";
  const int parameters = in.Next() % 40;
  for (int i = 0; i < parameters; ++i) bytes.push_back(static_cast<char>(0x30 + in.Next() % 16));
  bool digits_only = parameters > 0;
  for (size_t i = 2; i < bytes.size(); ++i)
    digits_only = digits_only && bytes[i] >= '0' && bytes[i] <= '9';
  const int intermediates = in.Next() % 4;
  bool rxvt_key = false;
  for (int i = 0; i < intermediates && !rxvt_key; ++i) {
    const char intermediate = static_cast<char>(0x20 + in.Next() % 16);
    bytes.push_back(intermediate);
    // rxvt's CSI n $ is a whole key: the sequence ends at that '$'.
    rxvt_key = i == 0 && intermediate == '$' && digits_only;
  }
  if (!rxvt_key) {
    // CSI [ opens the Linux console's function keys, which take one more byte.
    const char final_byte = static_cast<char>(0x40 + in.Next() % 63);
    bytes.push_back(final_byte);
    if (final_byte == '[' && bytes.size() == 3)
      bytes.push_back(static_cast<char>(0x40 + in.Next() % 63));
    // A bare CSI M is an X10 mouse report: three raw bytes of any value follow.
    if (final_byte == 'M' && bytes.size() == 3) {
      for (int i = 0; i < 3; ++i) bytes.push_back(static_cast<char>(in.Next()));
    }
  }
  if (harness.paste() && bytes == kPasteStart) {
    ExpectPasteOpened(harness);
    return;
  }
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    Check(harness.Feed(static_cast<uint8_t>(bytes[i])).kind == Kind::kNeedMore);
  }
  const DecodeResult last = harness.Feed(static_cast<uint8_t>(bytes.back()));
  Check(last.kind == Kind::kDrop || (last.kind == Kind::kKey && !last.key.IsCharacter()));
  Check(!harness.Pending());
}

// ESC ] / ESC P / ESC _, content without BEL or ESC, then BEL or ESC \.
void TypeString(Harness& harness, Reader& in) {
  harness.Settle();
  static constexpr char kIntroducers[] = {']', 'P', '_'};
  std::string bytes = "\x1b";
  bytes.push_back(kIntroducers[in.Next() % 3]);
  const int length = in.Next();
  for (int i = 0; i < length; ++i) {
    uint8_t byte = in.Next();
    if (byte == 0x07 || byte == 0x1B) byte = 'x';
    bytes.push_back(static_cast<char>(byte));
  }
  bytes += in.Next() % 2 == 0 ? "\x07" : "\x1b\\";
  ExpectWhole(harness, bytes, {Kind::kDrop, {}});
}

// One character from U+0080 on, as UTF-8: the character itself.
void TypeUtf8(Harness& harness, Reader& in) {
  harness.Settle();
  char32_t code = in.Next();
  code = (code << 8) | in.Next();
  code = (code << 8) | in.Next();
  code = 0x80 + code % (0x110000 - 0x80);
  if (code >= 0xD800 && code <= 0xDFFF) code -= 0x800;  // no surrogates
  std::string bytes;
  fmtinput::AppendUtf8(bytes, code);
  ExpectWhole(harness, bytes, KeyResult(C(code)));
}

// A whole paste of ASCII bytes without ESC, from the next bytes. With paste
// on: one result at the end marker's last byte, the text being the bytes as
// the keyboard types them (or a drop, for an empty paste). With it off: the
// markers are unknown keys and every byte between is the key PastedKey
// makes of the text's byte.
void TypePaste(Harness& harness, Reader& in) {
  harness.Settle();
  std::string content;
  const int length = in.Next();
  for (int i = 0; i < length; ++i) {
    uint8_t byte = in.Next() & 0x7F;
    if (byte == 0x1B) byte = 'x';
    content.push_back(static_cast<char>(byte));
  }
  std::string text = content;
  const uint8_t backspace = harness.erase() == 8 ? 8 : 127;
  for (char& ch : text) {
    if (ch == 8 || ch == 127)
      ch = static_cast<char>(static_cast<uint8_t>(ch) == backspace ? 8 : 127);
  }
  const std::string bytes = std::string(kPasteStart) + content + std::string(kPasteEnd);
  if (harness.paste()) {
    DecodeResult expected{Kind::kDrop, {}};
    if (!text.empty()) expected = {Kind::kPaste, {}, text, false};
    ExpectWhole(harness, bytes, expected);
    return;
  }
  std::vector<Key> keys;
  for (const char byte : bytes) {
    const DecodeResult result = harness.Feed(static_cast<uint8_t>(byte));
    if (result.kind == Kind::kKey) keys.push_back(result.key);
  }
  Check(!harness.Pending());
  Check(keys.size() == text.size() + 2);
  Check(keys.front() == Key::Unknown() && keys.back() == Key::Unknown());
  for (size_t i = 0; i < text.size(); ++i) {
    Check(keys[i + 1] == fmtinput::PastedKey(static_cast<unsigned char>(text[i])));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  // The first byte: the erase byte (its low seven bits, so 8 or 127 for
  // those two) and, in its high bit, whether bracketed paste is on.
  const uint8_t setup = in.Next();
  Harness harness(setup & 0x7F, (setup & 0x80) != 0);
  while (!in.Done()) {
    const uint8_t tag = in.Next();
    switch (tag) {
      case kTagLiteral: harness.Feed(in.Next()); break;
      case kTagQuiet: harness.Quiet(in.Next()); break;
      case kTagKnown: TypeKnown(harness, in.Next() % (sizeof kKnown / sizeof kKnown[0] + 4)); break;
      case kTagCsi: TypeCsi(harness, in); break;
      case kTagString: TypeString(harness, in); break;
      case kTagUtf8: TypeUtf8(harness, in); break;
      case kTagPaste: TypePaste(harness, in); break;
      default: harness.Feed(tag); break;
    }
  }
  harness.Settle();
  return 0;
}
