#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/cp437.h"

namespace fmtinput {

namespace {

using Kind = DecodeResult::Kind;

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;

DecodeResult NeedMore() { return {}; }
DecodeResult Drop() { return {Kind::kDrop, {}}; }
DecodeResult Ordinary(uint8_t byte) {
  return {Kind::kKey, std::string(1, static_cast<char>(byte))};
}
DecodeResult Extended(uint8_t scan_code) {
  return {Kind::kKey, ExtendedKey(static_cast<char>(scan_code))};
}

// The byte classes of the ECMA-48 control sequence grammar.
bool IsParameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsPrintable(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// ---------------------------------------------------------------------------
// The keys that escape sequences name, and their PC scan codes.

enum class NamedKey {
  kNone,
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kIns,
  kDel,
  kPgUp,
  kPgDn,
  kBegin,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Modifier bits as xterm encodes them: the parameter is 1 + the bits.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
constexpr int kBadModifier = -1;

// The scan codes of a key alone (those the editor acts on from the key
// vocabulary) and with exactly one of Shift, Ctrl, Alt;
// 0 where the PC gives the combination no code of its own (Shift+arrows
// report the plain arrow there, which must not happen here).
struct PcCodes {
  NamedKey key;
  uint8_t plain, shift, ctrl, alt;
};
// clang-format off
constexpr PcCodes kPcCodes[] = {
    {NamedKey::kUp, scan::kUp, 0, 141, 152},        {NamedKey::kDown, scan::kDown, 0, 145, 160},
    {NamedKey::kRight, scan::kRight, 0, 116, 157},  {NamedKey::kLeft, scan::kLeft, 0, 115, 155},
    {NamedKey::kHome, scan::kHome, 0, 119, 151},    {NamedKey::kEnd, scan::kEnd, 0, 117, 159},
    {NamedKey::kIns, scan::kIns, 0, 146, 162},      {NamedKey::kDel, scan::kDel, 0, 147, 163},
    {NamedKey::kPgUp, scan::kPgUp, 0, 132, 153},    {NamedKey::kPgDn, scan::kPgDn, 0, 118, 161},
    {NamedKey::kBegin, 76, 0, 143, 0},              {NamedKey::kF1, 59, 84, 94, 104},
    {NamedKey::kF2, 60, 85, 95, 105},               {NamedKey::kF3, 61, 86, 96, 106},
    {NamedKey::kF4, 62, 87, 97, 107},               {NamedKey::kF5, 63, 88, 98, 108},
    {NamedKey::kF6, 64, 89, 99, 109},               {NamedKey::kF7, 65, 90, 100, 110},
    {NamedKey::kF8, 66, 91, 101, 111},              {NamedKey::kF9, 67, 92, 102, 112},
    {NamedKey::kF10, 68, 93, 103, 113},             {NamedKey::kF11, 133, 135, 137, 139},
    {NamedKey::kF12, 134, 136, 138, 140},
};
// clang-format on

uint8_t ScanCode(NamedKey key, int modifiers) {
  for (const PcCodes& codes : kPcCodes) {
    if (codes.key != key) continue;
    switch (modifiers) {
      case 0: return codes.plain;
      case kShift: return codes.shift;
      case kCtrl: return codes.ctrl;
      case kAlt: return codes.alt;
      default: return 0;
    }
  }
  return 0;
}

// The key of a CSI or SS3 sequence ending in a letter (xterm's cursor keys,
// Home, End, keypad 5 and F1-F4).
NamedKey LetterKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return NamedKey::kUp;
    case 'B': return NamedKey::kDown;
    case 'C': return NamedKey::kRight;
    case 'D': return NamedKey::kLeft;
    case 'H': return NamedKey::kHome;
    case 'F': return NamedKey::kEnd;
    case 'E': return NamedKey::kBegin;
    case 'P': return NamedKey::kF1;
    case 'Q': return NamedKey::kF2;
    case 'R': return NamedKey::kF3;
    case 'S': return NamedKey::kF4;
    default: return NamedKey::kNone;
  }
}

// The key of CSI n ~ (VT220 numbering, shared by xterm, rxvt and Linux).
NamedKey NumberedKey(int number) {
  switch (number) {
    case 1:
    case 7: return NamedKey::kHome;
    case 2: return NamedKey::kIns;
    case 3: return NamedKey::kDel;
    case 4:
    case 8: return NamedKey::kEnd;
    case 5: return NamedKey::kPgUp;
    case 6: return NamedKey::kPgDn;
    case 11: return NamedKey::kF1;
    case 12: return NamedKey::kF2;
    case 13: return NamedKey::kF3;
    case 14: return NamedKey::kF4;
    case 15: return NamedKey::kF5;
    case 17: return NamedKey::kF6;
    case 18: return NamedKey::kF7;
    case 19: return NamedKey::kF8;
    case 20: return NamedKey::kF9;
    case 21: return NamedKey::kF10;
    case 23: return NamedKey::kF11;
    case 24: return NamedKey::kF12;
    default: return NamedKey::kNone;
  }
}

// ---------------------------------------------------------------------------
// Parameters.

constexpr int kDefault = -1;   // an empty parameter
constexpr int kMaxParams = 4;  // keys never need more
constexpr int kMaxNumber = 9999;

// The numbers of a sequence's parameter bytes ("1;5" gives {1, 5}; a
// sub-parameter after ':' is ignored), or nullopt when they hold anything
// else: a private marker (< = > ?), an intermediate, too many numbers.
std::optional<std::vector<int>> NumericParams(std::string_view held) {
  std::vector<int> params;
  if (held.empty()) return params;
  params.push_back(kDefault);
  bool sub_parameter = false;
  for (char ch : held) {
    if (ch == ';') {
      if (params.size() == kMaxParams) return std::nullopt;
      params.push_back(kDefault);
      sub_parameter = false;
    } else if (ch == ':') {
      sub_parameter = true;
    } else if (ch >= '0' && ch <= '9') {
      if (sub_parameter) continue;
      int& number = params.back();
      number = (number == kDefault ? 0 : number) * 10 + (ch - '0');
      if (number > kMaxNumber) number = kMaxNumber;
    } else {
      return std::nullopt;
    }
  }
  return params;
}

// The modifier bits of an xterm modifier parameter (1 or empty: none).
int ModifierBits(int param) {
  if (param == kDefault || param == 1) return 0;
  if (param >= 2 && param <= 16) return param - 1;
  return kBadModifier;
}

// The modifiers of a letter-final key: "" and "1" mean none, "1;m" means m.
// SS3 also takes a lone "m" (older xterms wrote SS3 5 A for Ctrl+Up); after
// CSI a lone number is no key form, so the key counts as unknown.
int LetterModifiers(const std::vector<int>& params, bool is_ss3) {
  if (params.empty()) return 0;
  if (params.size() == 1) {
    if (is_ss3) return ModifierBits(params[0]);
    return params[0] == 1 ? 0 : kBadModifier;
  }
  if (params.size() == 2 && (params[0] == kDefault || params[0] == 1))
    return ModifierBits(params[1]);
  return kBadModifier;
}

// The modifiers of CSI n ; m ~ and of rxvt's CSI n $ / ^ / @.
int NumberedModifiers(const std::vector<int>& params, uint8_t final_byte) {
  if (final_byte == '~') return params.size() == 2 ? ModifierBits(params[1]) : 0;
  if (params.size() != 1) return kBadModifier;
  if (final_byte == '$') return kShift;
  if (final_byte == '^') return kCtrl;
  return kCtrl | kShift;  // '@'
}

uint8_t WithModifiers(NamedKey key, int modifiers, bool alt) {
  if (key == NamedKey::kNone || modifiers == kBadModifier) return 0;
  return ScanCode(key, alt ? (modifiers | kAlt) : modifiers);
}

bool IsNumberedFinal(uint8_t byte) {
  return byte == '~' || byte == '$' || byte == '^' || byte == '@';
}

// The scan code of a complete CSI sequence; 0 for one no key is known by.
uint8_t CsiScanCode(std::string_view held, uint8_t final_byte, bool alt) {
  if (final_byte == 'Z') return held.empty() && !alt ? 15 : 0;  // Shift+Tab
  const auto params = NumericParams(held);
  if (!params) return 0;
  if (IsNumberedFinal(final_byte)) {
    if (params->empty()) return 0;
    return WithModifiers(NumberedKey(params->front()), NumberedModifiers(*params, final_byte), alt);
  }
  return WithModifiers(LetterKey(final_byte), LetterModifiers(*params, false), alt);
}

// The character a keypad key in application mode stands for (SS3 p is the
// keypad's 0), or 0 when the byte names no such key.
uint8_t KeypadCharacter(uint8_t final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return static_cast<uint8_t>('0' + (final_byte - 'p'));
  switch (final_byte) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    case 'M': return '\r';
    default: return 0;
  }
}

// rxvt's Ctrl+arrows: SS3 a (Up) .. SS3 d (Left).
NamedKey RxvtCtrlArrow(uint8_t final_byte) {
  switch (final_byte) {
    case 'a': return NamedKey::kUp;
    case 'b': return NamedKey::kDown;
    case 'c': return NamedKey::kRight;
    case 'd': return NamedKey::kLeft;
    default: return NamedKey::kNone;
  }
}

DecodeResult Ss3Key(std::string_view held, uint8_t final_byte, bool alt) {
  if (held.empty() && !alt) {
    if (const uint8_t ch = KeypadCharacter(final_byte); ch != 0) return Ordinary(ch);
  }
  if (held.empty() && RxvtCtrlArrow(final_byte) != NamedKey::kNone) {
    return Extended(WithModifiers(RxvtCtrlArrow(final_byte), kCtrl, alt));
  }
  const auto params = NumericParams(held);
  if (!params) return Extended(0);
  return Extended(WithModifiers(LetterKey(final_byte), LetterModifiers(*params, true), alt));
}

// ESC [ [ A .. E: the Linux console's F1-F5.
uint8_t LinuxFunctionScanCode(uint8_t final_byte, bool alt) {
  if (final_byte < 'A' || final_byte > 'E') return 0;
  const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (final_byte - 'A'));
  return WithModifiers(key, 0, alt);
}

// rxvt's $ ending: CSI n $ is Shift+key n, while in answers to queries (CSI
// ? ... $ y, CSI n ; m $ y) '$' is an intermediate. A lone number before it
// means the key.
bool IsRxvtShiftEnding(std::string_view held) {
  if (held.empty()) return false;
  for (char ch : held) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Alt keys.

// Alt+printable: the PC scan code of the key that types the character on a
// US keyboard (Alt+Shift gives the same code as Alt), or 0.
uint8_t AltScanCode(uint8_t byte) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kRowStart[] = {16, 30, 44};
  static constexpr std::string_view kDigits = "1234567890";
  static constexpr std::string_view kShiftedDigits = "!@#$%^&*()";
  // clang-format off
  static constexpr std::pair<std::string_view, uint8_t> kSymbols[] = {
      {"-_", 130}, {"=+", 131}, {"[{", 26}, {"]}", 27}, {";:", 39}, {"'\"", 40},
      {"`~", 41},  {"\\|", 43}, {",<", 51}, {".>", 52}, {"/?", 53},
  };
  // clang-format on
  const char ch = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  for (size_t row = 0; row < 3; ++row) {
    if (const size_t at = kRows[row].find(ch); at != std::string_view::npos) {
      return static_cast<uint8_t>(kRowStart[row] + at);
    }
  }
  if (size_t at = kDigits.find(ch); at != std::string_view::npos)
    return static_cast<uint8_t>(120 + at);
  if (size_t at = kShiftedDigits.find(ch); at != std::string_view::npos)
    return static_cast<uint8_t>(120 + at);
  for (const auto& [chars, code] : kSymbols) {
    if (chars.find(ch) != std::string_view::npos) return code;
  }
  return 0;  // Alt+Space and anything else: no code of its own
}

// The introducers of command strings that terminals send back: OSC, DCS, APC.
bool IsStringIntroducer(uint8_t byte) { return byte == ']' || byte == 'P' || byte == '_'; }

}  // namespace

// ---------------------------------------------------------------------------

KeyDecoder::KeyDecoder(unsigned char erase_char, int escape_timeout_ms)
    : erase_(erase_char == 8 ? 8 : 127),
      escape_timeout_ms_(std::clamp(escape_timeout_ms, 0, kMaxEscapeTimeoutMs)) {}

DecodeResult KeyDecoder::Feed(unsigned char byte) {
  switch (state_) {
    case State::kGround: return Ground(byte);
    case State::kEscape: return AfterEscape(byte);
    case State::kCsi:
    case State::kSs3: return InSequence(byte);
    case State::kLinuxFunction: return InLinuxFunction(byte);
    case State::kMalformed: return InMalformed(byte);
    case State::kString: return InString(byte);
    case State::kStringEscape: return InStringEscape(byte);
    case State::kUtf8: return InUtf8(byte);
    case State::kX10Mouse: return InX10Mouse();
    case State::kPaste: return InPaste(byte);
  }
  return Drop();
}

DecodeResult KeyDecoder::Timeout(int quiet_ms) {
  if (state_ == State::kPaste) return PasteTimeout(quiet_ms);
  if (!Pending() || quiet_ms < escape_timeout_ms_) return NeedMore();
  const bool lone_escape = state_ == State::kEscape;
  const bool alt = alt_;
  Reset();
  if (!lone_escape) return Drop();
  return alt ? Extended(1) : Ordinary(kEsc);
}

bool KeyDecoder::Pending() const { return state_ != State::kGround; }

DecodeResult KeyDecoder::Ground(uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    return NeedMore();
  }
  if (byte >= 0x80) return StartUtf8(byte);
  return SingleByteKey(byte);
}

DecodeResult KeyDecoder::SingleByteKey(uint8_t byte) const {
  if (byte == 0) return Extended(3);  // the PC's Ctrl+2: never a lone zero byte
  if (byte == 8 || byte == 127) return Ordinary(byte == erase_ ? 8 : 127);
  return Ordinary(byte);
}

DecodeResult KeyDecoder::AfterEscape(uint8_t byte) {
  if (byte == kEsc) {
    if (!alt_) {  // ESC ESC: Alt+Esc, or rxvt's Alt prefix before a sequence
      alt_ = true;
      return NeedMore();
    }
    alt_ = false;  // a third ESC: the first two were Alt+Esc, this one is new
    return Extended(1);
  }
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    return NeedMore();
  }
  if (IsStringIntroducer(byte)) {
    state_ = State::kString;
    return NeedMore();
  }
  if (byte >= 0x80) {  // Alt with a non-ASCII character
    state_ = State::kGround;
    alt_ = true;
    return StartUtf8(byte);
  }
  DecodeResult result = IsPrintable(byte) ? Extended(AltScanCode(byte)) : AltControlKey(byte);
  Reset();
  return result;
}

DecodeResult KeyDecoder::AltControlKey(uint8_t byte) const {
  if (byte == '\r') return Extended(28);
  if (byte == '\t') return Extended(165);
  if (byte == erase_) return Extended(14);
  return Extended(0);
}

DecodeResult KeyDecoder::InSequence(uint8_t byte) {
  const bool csi = state_ == State::kCsi;
  if (IsFinal(byte) ||
      (csi && byte == '$' && !intermediate_ && !non_digit_ && IsRxvtShiftEnding(held_))) {
    return FinishSequence(byte);
  }
  if (IsParameter(byte) && intermediate_) {
    state_ = State::kMalformed;  // parameters may not follow intermediates
    return NeedMore();
  }
  if (IsParameter(byte) || IsIntermediate(byte)) {
    intermediate_ = intermediate_ || IsIntermediate(byte);
    // Noted here, not read from held_: past kMaxHeldBytes the bytes are no
    // longer kept, yet they decide whether a '$' ends the sequence.
    non_digit_ = non_digit_ || (IsParameter(byte) && (byte < '0' || byte > '9'));
    Hold(byte);
    return NeedMore();
  }
  return Restart(State::kGround, byte);
}

DecodeResult KeyDecoder::FinishSequence(uint8_t final_byte) {
  if (StartsPaste(final_byte)) return BeginPaste();
  if (state_ == State::kCsi && final_byte == '[' && held_.empty() && !overflow_) {
    state_ = State::kLinuxFunction;
    return NeedMore();
  }
  if (state_ == State::kCsi && final_byte == 'M' && held_.empty() && !overflow_) {
    // An X10 mouse report: its button, column and row follow as raw bytes,
    // any value at all, which must not be read as typing.
    state_ = State::kX10Mouse;
    mouse_missing_ = 3;
    return NeedMore();
  }
  DecodeResult result;
  if (overflow_) {
    result = Drop();
  } else if (state_ == State::kCsi) {
    result = Extended(CsiScanCode(held_, final_byte, alt_));
  } else {
    result = Ss3Key(held_, final_byte, alt_);
  }
  Reset();
  return result;
}

DecodeResult KeyDecoder::InLinuxFunction(uint8_t byte) {
  if (IsFinal(byte)) {
    const uint8_t scan_code = LinuxFunctionScanCode(byte, alt_);
    Reset();
    return Extended(scan_code);
  }
  if (IsParameter(byte) || IsIntermediate(byte)) {
    state_ = State::kMalformed;
    return NeedMore();
  }
  return Restart(State::kGround, byte);
}

DecodeResult KeyDecoder::InMalformed(uint8_t byte) {
  if (IsFinal(byte)) {
    Reset();
    return Drop();
  }
  if (IsParameter(byte) || IsIntermediate(byte)) return NeedMore();
  return Restart(State::kGround, byte);
}

DecodeResult KeyDecoder::InString(uint8_t byte) {
  if (byte == kBel) {
    Reset();
    return Drop();
  }
  if (byte == kEsc) state_ = State::kStringEscape;
  return NeedMore();  // the string's content is not kept
}

DecodeResult KeyDecoder::InStringEscape(uint8_t byte) {
  if (byte == '\\') {  // ST: the string is complete
    Reset();
    return Drop();
  }
  if (byte == kEsc) {  // the string broke off; this ESC starts afresh
    Reset();
    state_ = State::kEscape;
    return Drop();
  }
  // The string broke off and its ESC begins a new sequence with this byte.
  return Restart(State::kEscape, byte);
}

DecodeResult KeyDecoder::StartUtf8(uint8_t byte) {
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8_missing_ = 1;
    code_point_ = byte & 0x1Fu;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8_missing_ = 2;
    code_point_ = byte & 0x0Fu;
    if (byte == 0xE0) utf8_low_ = 0xA0;   // no overlong forms
    if (byte == 0xED) utf8_high_ = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8_missing_ = 3;
    code_point_ = byte & 0x07u;
    if (byte == 0xF0) utf8_low_ = 0x90;   // no overlong forms
    if (byte == 0xF4) utf8_high_ = 0x8F;  // nothing above U+10FFFF
  } else {
    Reset();  // a stray continuation byte, C0, C1 or F5-FF: never valid
    return Drop();
  }
  state_ = State::kUtf8;
  return NeedMore();
}

DecodeResult KeyDecoder::InUtf8(uint8_t byte) {
  if (byte < utf8_low_ || byte > utf8_high_) return Restart(State::kGround, byte);
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (--utf8_missing_ > 0) return NeedMore();
  return FinishUtf8();
}

DecodeResult KeyDecoder::FinishUtf8() {
  const std::optional<uint8_t> byte = UnicodeToCp437(code_point_);
  const bool alt = alt_;
  Reset();
  if (alt) return Extended(0);  // Alt with a non-ASCII key: no PC code
  if (!byte) return Drop();
  return Ordinary(*byte);
}

DecodeResult KeyDecoder::InX10Mouse() {
  if (--mouse_missing_ > 0) return NeedMore();
  Reset();
  return Drop();
}

// Abandons what is pending and reads `byte` afresh in `state`. A key the
// byte makes is returned as it is; when the byte only starts something new,
// the abandoned part is reported as dropped.
DecodeResult KeyDecoder::Restart(State state, uint8_t byte) {
  Reset();
  state_ = state;
  DecodeResult result = Feed(byte);
  if (result.kind == Kind::kNeedMore) return Drop();
  return result;
}

void KeyDecoder::Hold(uint8_t byte) {
  if (held_.size() < kMaxHeldBytes) {
    held_.push_back(static_cast<char>(byte));
  } else {
    overflow_ = true;
  }
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  alt_ = false;
  held_.clear();
  overflow_ = false;
  intermediate_ = false;
  non_digit_ = false;
  code_point_ = 0;
  utf8_missing_ = 0;
  mouse_missing_ = 0;
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  paste_.clear();
  marker_.clear();
  paste_dropped_ = false;
  paste_code_point_ = 0;
  paste_utf8_missing_ = 0;
}

// ---------------------------------------------------------------------------
// Bracketed paste.

namespace {

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

bool BeginsMarker(std::string_view bytes) {
  return kPasteStart.substr(0, bytes.size()) == bytes || kPasteEnd.substr(0, bytes.size()) == bytes;
}

}  // namespace

int KeyDecoder::QuietTimeMs() const {
  return state_ == State::kPaste ? std::max(kPasteTimeoutMs, escape_timeout_ms_)
                                 : escape_timeout_ms_;
}

bool KeyDecoder::StartsPaste(uint8_t final_byte) const {
  return bracketed_paste_ && state_ == State::kCsi && final_byte == '~' && held_ == "200" &&
         !overflow_;
}

DecodeResult KeyDecoder::BeginPaste() {
  Reset();  // an ESC prefix before the marker (Esc pressed just before) is lost
  state_ = State::kPaste;
  return NeedMore();
}

DecodeResult KeyDecoder::InPaste(uint8_t byte) {
  if (marker_.empty() && byte != kEsc) {
    PasteByte(byte);
    return NeedMore();
  }
  marker_.push_back(static_cast<char>(byte));
  if (marker_ == kPasteEnd) return EndPaste();
  if (marker_ == kPasteStart) {  // a paste inside the paste: its marker goes
    marker_.clear();
    return NeedMore();
  }
  if (BeginsMarker(marker_)) return NeedMore();
  // No marker after all: what was held is text, and this byte is read afresh
  // (it may be the ESC of a marker).
  marker_.pop_back();
  for (const char held : marker_) PasteByte(static_cast<uint8_t>(held));
  marker_.clear();
  return InPaste(byte);
}

DecodeResult KeyDecoder::PasteTimeout(int quiet_ms) {
  if (quiet_ms < QuietTimeMs()) return NeedMore();
  // The end marker never came: the text so far is the paste, and a marker
  // begun (most likely the end marker, cut off) is dropped.
  if (!marker_.empty()) paste_dropped_ = true;
  return EndPaste();
}

DecodeResult KeyDecoder::EndPaste() {
  if (paste_utf8_missing_ > 0) paste_dropped_ = true;  // a character cut off
  DecodeResult result{Kind::kPaste, {}, std::move(paste_), paste_dropped_};
  Reset();
  if (result.text.empty() && !result.dropped) return Drop();
  return result;
}

// One byte of pasted text: UTF-8 gathered into its code page 437 byte as
// for keys; a byte that breaks a character drops it and is read afresh.
void KeyDecoder::PasteByte(uint8_t byte) {
  if (paste_utf8_missing_ > 0) {
    if (byte >= paste_utf8_low_ && byte <= paste_utf8_high_) {
      paste_code_point_ = (paste_code_point_ << 6) | (byte & 0x3Fu);
      paste_utf8_low_ = 0x80;
      paste_utf8_high_ = 0xBF;
      if (--paste_utf8_missing_ > 0) return;
      const std::optional<uint8_t> cp437 = UnicodeToCp437(paste_code_point_);
      if (cp437) {
        KeepPasted(*cp437);
      } else {
        paste_dropped_ = true;
      }
      return;
    }
    paste_utf8_missing_ = 0;
    paste_dropped_ = true;
  }
  if (byte < 0x80) {
    KeepPasted(byte == 8 || byte == 127 ? (byte == erase_ ? 8 : 127) : byte);
    return;
  }
  paste_utf8_low_ = 0x80;
  paste_utf8_high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    paste_utf8_missing_ = 1;
    paste_code_point_ = byte & 0x1Fu;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    paste_utf8_missing_ = 2;
    paste_code_point_ = byte & 0x0Fu;
    if (byte == 0xE0) paste_utf8_low_ = 0xA0;
    if (byte == 0xED) paste_utf8_high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    paste_utf8_missing_ = 3;
    paste_code_point_ = byte & 0x07u;
    if (byte == 0xF0) paste_utf8_low_ = 0x90;
    if (byte == 0xF4) paste_utf8_high_ = 0x8F;
  } else {
    paste_dropped_ = true;  // never valid in UTF-8
  }
}

void KeyDecoder::KeepPasted(uint8_t byte) {
  if (paste_.size() < kMaxPasteBytes) {
    paste_.push_back(static_cast<char>(byte));
  } else {
    paste_dropped_ = true;
  }
}

}  // namespace fmtinput
