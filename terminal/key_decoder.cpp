#include "key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

using Kind = DecodeResult::Kind;

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;

DecodeResult NeedMore() { return {}; }
DecodeResult Drop() { return {Kind::kDrop, {}}; }
DecodeResult KeyResult(Key key) { return {Kind::kKey, key}; }
DecodeResult Named(KeyCode code, Modifiers mods = Modifiers::kNone) {
  return KeyResult(Key::Named(code, mods));
}

// The byte classes of the ECMA-48 control sequence grammar.
bool IsParameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// ---------------------------------------------------------------------------
// The keys that escape sequences name, and their modifiers.

// Modifier bits as xterm encodes them: the parameter is 1 + the bits, which
// are those of Modifiers.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
constexpr int kBadModifier = -1;

// The key of a CSI or SS3 sequence ending in a letter (xterm's cursor keys,
// Home, End, keypad 5 and F1-F4).
KeyCode LetterKey(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return KeyCode::kUp;
    case 'B': return KeyCode::kDown;
    case 'C': return KeyCode::kRight;
    case 'D': return KeyCode::kLeft;
    case 'H': return KeyCode::kHome;
    case 'F': return KeyCode::kEnd;
    case 'E': return KeyCode::kBegin;
    case 'P': return KeyCode::kF1;
    case 'Q': return KeyCode::kF2;
    case 'R': return KeyCode::kF3;
    case 'S': return KeyCode::kF4;
    default: return KeyCode::kUnknown;
  }
}

// The key of CSI n ~ (VT220 numbering, shared by xterm, rxvt and Linux).
KeyCode NumberedKey(int number) {
  switch (number) {
    case 1:
    case 7: return KeyCode::kHome;
    case 2: return KeyCode::kIns;
    case 3: return KeyCode::kDel;
    case 4:
    case 8: return KeyCode::kEnd;
    case 5: return KeyCode::kPgUp;
    case 6: return KeyCode::kPgDn;
    case 11: return KeyCode::kF1;
    case 12: return KeyCode::kF2;
    case 13: return KeyCode::kF3;
    case 14: return KeyCode::kF4;
    case 15: return KeyCode::kF5;
    case 17: return KeyCode::kF6;
    case 18: return KeyCode::kF7;
    case 19: return KeyCode::kF8;
    case 20: return KeyCode::kF9;
    case 21: return KeyCode::kF10;
    case 23: return KeyCode::kF11;
    case 24: return KeyCode::kF12;
    default: return KeyCode::kUnknown;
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

// The key with xterm's modifier bits, and Alt when an ESC prefix came
// before it; Unknown for no key or modifiers out of range.
Key WithModifiers(KeyCode key, int modifiers, bool alt) {
  if (key == KeyCode::kUnknown || modifiers == kBadModifier) return Key::Unknown();
  return Key::Named(key, static_cast<Modifiers>(alt ? (modifiers | kAlt) : modifiers));
}

bool IsNumberedFinal(uint8_t byte) {
  return byte == '~' || byte == '$' || byte == '^' || byte == '@';
}

// rxvt's Shift+arrows: CSI a (Up) .. CSI d (Left).
KeyCode RxvtArrow(uint8_t final_byte) {
  switch (final_byte) {
    case 'a': return KeyCode::kUp;
    case 'b': return KeyCode::kDown;
    case 'c': return KeyCode::kRight;
    case 'd': return KeyCode::kLeft;
    default: return KeyCode::kUnknown;
  }
}

// The key of a complete CSI sequence; Unknown for one no key is known by.
Key CsiKey(std::string_view held, uint8_t final_byte, bool alt) {
  const auto params = NumericParams(held);
  if (!params) return Key::Unknown();
  if (final_byte == 'Z') {  // Tab, with a Shift of its own
    const int modifiers = LetterModifiers(*params, false);
    return WithModifiers(KeyCode::kTab, modifiers == kBadModifier ? modifiers : modifiers | kShift,
                         alt);
  }
  if (held.empty() && RxvtArrow(final_byte) != KeyCode::kUnknown) {
    return WithModifiers(RxvtArrow(final_byte), kShift, alt);
  }
  if (IsNumberedFinal(final_byte)) {
    if (params->empty()) return Key::Unknown();
    return WithModifiers(NumberedKey(params->front()), NumberedModifiers(*params, final_byte), alt);
  }
  return WithModifiers(LetterKey(final_byte), LetterModifiers(*params, false), alt);
}

// The character a keypad key in application mode stands for (SS3 p is the
// keypad's 0; SS3 M its Enter, CR), or 0 when the byte names no such key.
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

Key Ss3Key(std::string_view held, uint8_t final_byte, bool alt) {
  if (held.empty()) {
    if (const uint8_t ch = KeypadCharacter(final_byte); ch != 0) {
      // The keypad with Alt has no key of its own.
      if (alt) return Key::Unknown();
      return ch == '\r' ? Key::Named(KeyCode::kEnter) : Key::Char(ch);
    }
    // rxvt's Ctrl+arrows: SS3 a (Up) .. SS3 d (Left).
    if (RxvtArrow(final_byte) != KeyCode::kUnknown) {
      return WithModifiers(RxvtArrow(final_byte), kCtrl, alt);
    }
  }
  const auto params = NumericParams(held);
  if (!params) return Key::Unknown();
  return WithModifiers(LetterKey(final_byte), LetterModifiers(*params, true), alt);
}

// ESC [ [ A .. E: the Linux console's F1-F5.
Key LinuxFunctionKey(uint8_t final_byte, bool alt) {
  if (final_byte < 'A' || final_byte > 'E') return Key::Unknown();
  const auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::kF1) + (final_byte - 'A'));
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
  return Named(KeyCode::kEsc, alt ? Modifiers::kAlt : Modifiers::kNone);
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

DecodeResult KeyDecoder::SingleByteKey(uint8_t byte) const { return KeyResult(ByteKey(byte)); }

// The key of one byte below 0x80: a control byte is its named key or Ctrl
// and the character that types it (NUL Ctrl+Space, 24 Ctrl+x).
Key KeyDecoder::ByteKey(uint8_t byte) const {
  switch (byte) {
    case 0: return Key::Ctrl(U' ');
    case 8:
    case 127:
      return byte == erase_ ? Key::Named(KeyCode::kBackspace)
                            : Key::Named(KeyCode::kBackspace, Modifiers::kCtrl);
    case '\t': return Key::Named(KeyCode::kTab);
    case '\r': return Key::Named(KeyCode::kEnter);
    case kEsc: return Key::Named(KeyCode::kEsc);
    default: break;
  }
  if (byte < 0x20) return ControlKey(byte);
  return Key::Char(byte);
}

DecodeResult KeyDecoder::AfterEscape(uint8_t byte) {
  if (byte == kEsc) {
    if (!alt_) {  // ESC ESC: Alt+Esc, or rxvt's Alt prefix before a sequence
      alt_ = true;
      return NeedMore();
    }
    alt_ = false;  // a third ESC: the first two were Alt+Esc, this one is new
    return Named(KeyCode::kEsc, Modifiers::kAlt);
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
  // Alt and the key the byte is alone.
  Key key = ByteKey(byte);
  key.mods = key.mods | Modifiers::kAlt;
  Reset();
  return KeyResult(key);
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
  } else if (TakesCursorReport(final_byte)) {
    const std::vector<int> params = *NumericParams(held_);
    result = {Kind::kCursorReport, {}, {}, false, params[0], params[1]};
    awaiting_report_ = false;
  } else if (state_ == State::kCsi) {
    result = KeyResult(CsiKey(held_, final_byte, alt_));
  } else {
    result = KeyResult(Ss3Key(held_, final_byte, alt_));
  }
  Reset();
  return result;
}

// A cursor position report awaited: CSI, two numbers from 1, R; no ESC
// prefix (Alt+F3 with modifiers is a key).
bool KeyDecoder::TakesCursorReport(uint8_t final_byte) const {
  if (!awaiting_report_ || state_ != State::kCsi || final_byte != 'R' || alt_) return false;
  const auto params = NumericParams(held_);
  return params && params->size() == 2 && (*params)[0] >= 1 && (*params)[1] >= 1;
}

DecodeResult KeyDecoder::InLinuxFunction(uint8_t byte) {
  if (IsFinal(byte)) {
    const Key key = LinuxFunctionKey(byte, alt_);
    Reset();
    return KeyResult(key);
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
  if (utf8_.Feed(byte) == Utf8Decoder::Step::kInvalid) {
    Reset();  // a stray continuation byte, C0, C1 or F5-FF: never valid
    return Drop();
  }
  state_ = State::kUtf8;
  return NeedMore();
}

DecodeResult KeyDecoder::InUtf8(uint8_t byte) {
  switch (utf8_.Feed(byte)) {
    case Utf8Decoder::Step::kChar: break;
    case Utf8Decoder::Step::kNeedMore: return NeedMore();
    case Utf8Decoder::Step::kInvalid:
    case Utf8Decoder::Step::kBroken: return Restart(State::kGround, byte);
  }
  const Key key = Key::Char(utf8_.Char(), alt_ ? Modifiers::kAlt : Modifiers::kNone);
  Reset();
  return KeyResult(key);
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
  utf8_.Reset();
  mouse_missing_ = 0;
  paste_.clear();
  paste_chars_ = 0;
  marker_.clear();
  paste_dropped_ = false;
  paste_utf8_.Reset();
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
  if (paste_utf8_.Pending()) paste_dropped_ = true;  // a character cut off
  DecodeResult result{Kind::kPaste, {}, std::move(paste_), paste_dropped_};
  Reset();
  if (result.text.empty() && !result.dropped) return Drop();
  return result;
}

// One byte of pasted text: UTF-8 gathered into its character as for keys;
// a byte that breaks a character drops it and is read afresh.
void KeyDecoder::PasteByte(uint8_t byte) {
  switch (paste_utf8_.Feed(byte)) {
    case Utf8Decoder::Step::kChar: KeepPasted(paste_utf8_.Char()); return;
    case Utf8Decoder::Step::kNeedMore: return;
    case Utf8Decoder::Step::kInvalid: paste_dropped_ = true; return;
    case Utf8Decoder::Step::kBroken:
      paste_dropped_ = true;
      PasteByte(byte);
      return;
  }
}

void KeyDecoder::KeepPasted(char32_t character) {
  if (paste_chars_ == kMaxPasteChars) {
    paste_dropped_ = true;
    return;
  }
  // The two Backspace bytes as the keyboard types them.
  if (character == 8 || character == 127) character = character == erase_ ? 8 : 127;
  AppendUtf8(paste_, character);
  ++paste_chars_;
}

}  // namespace fmtinput
