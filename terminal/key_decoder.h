// The key decoder: turns the bytes a terminal sends for key presses into
// Keys (keys.h): named keys and characters, with the modifiers the terminal
// reports. It is fed one byte at a time and told how long the input has been
// quiet; it reads no clock and no terminal, so every boundary can be tested
// exactly. The PC scan codes of the legacy KeyString are none of its
// business: the legacy adapter's KeyStringOf gives them.
//
// Byte sequences read (ESC is 0x1B, CSI is ESC [, SS3 is ESC O; "m" is the
// xterm modifier parameter, 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8):
//   CSI A / B / C / D, SS3 A-D      Up, Down, Right, Left
//   CSI H, CSI 1 ~, CSI 7 ~, SS3 H  Home
//   CSI F, CSI 4 ~, CSI 8 ~, SS3 F  End
//   CSI 2 ~ / 3 ~ / 5 ~ / 6 ~       Ins, Del, PgUp, PgDn
//   CSI E, SS3 E                    Begin (keypad 5 without Num Lock)
//   SS3 P-S, CSI P-S                F1-F4 (xterm)
//   CSI 11 ~ .. 15 ~                F1-F5 (VT220, rxvt)
//   CSI [ A .. CSI [ E              F1-F5 (Linux console)
//   CSI 17-21 ~, CSI 23 ~, 24 ~     F6-F10, F11, F12
//   CSI Z                           Shift+Tab (CSI 1 ; m Z: with m as well)
//   CSI 1 ; m X, SS3 m X, SS3 1;m X the key X (a letter above) with modifiers
//   CSI n ; m ~                     the key n (a number above) with modifiers
//   CSI n $ / n ^ / n @             rxvt: key n with Shift / Ctrl / Ctrl+Shift
//   CSI a-d                         rxvt: Shift+Up, Shift+Down, Shift+Right,
//                                   Shift+Left
//   SS3 a-d                         rxvt: Ctrl+Up, Ctrl+Down, Ctrl+Right, Ctrl+Left
//   SS3 p-y, j-o, X, M              keypad in application mode: the characters
//                                   0-9 * + , - . / = and Enter it stands for
//                                   (with an ESC prefix: Unknown)
//   ESC ESC <sequence>              rxvt: the sequence's key with Alt
//   ESC <byte>                      Alt and the key the byte is alone
//                                   (Alt+x, Alt+Enter, Alt+Backspace)
//   ESC <UTF-8 character>           Alt and the character
//   ESC, then quiet                 Esc;  ESC ESC, then quiet: Alt+Esc
//   ESC ] / ESC P / ESC _ ... BEL or ESC \   OSC / DCS / APC strings (answers
//                                   to queries): consumed and dropped
//   CSI M b x y                     X10 mouse report (left on by another
//                                   program): the three raw bytes after a
//                                   bare CSI M belong to it; all dropped
//   CSI 200 ~ text CSI 201 ~        bracketed paste, once turned on (see
//                                   below): one kPaste result with the text
//   CSI r ; c R                     the terminal's cursor position report,
//                                   while one is awaited (see
//                                   AwaitCursorReport): one kCursorReport;
//                                   otherwise read as a key (CSI 1 ; 5 R is
//                                   Ctrl+F3)
// Every other complete CSI or SS3 sequence, and a modifier parameter out of
// range, is Key::Unknown(): consumed whole, acted on by nobody, never the
// plain key and never an Esc followed by typed characters.
//
// Single bytes: the terminal's erase byte (VERASE) is Backspace and the
// other of 8 and 127 is Ctrl+Backspace; CR is Enter, Tab is Tab; NUL is
// Ctrl+Space; every other control byte is Ctrl and the character that types
// it, lower case (LF is Ctrl+j, 24 Ctrl+x, 28 Ctrl+\). UTF-8 is decoded whole
// (by the library's one Utf8Decoder) into its character, whatever it is; a
// malformed sequence is dropped as one.
//
// Broken input: a byte that cannot continue what is pending ends it there.
// The partial part is dropped and the byte is read afresh, so nothing after
// a broken sequence is lost or misread. When that byte is a key by itself
// (a printable byte after a UTF-8 lead, a CR inside a CSI) Feed returns the
// key and the partial part vanishes without a kDrop of its own; when the byte
// starts something new (ESC, a UTF-8 lead) Feed returns kDrop and the byte is
// pending. One byte therefore never yields two results. A byte inside the
// CSI grammar but out of its order (a parameter after an intermediate) makes
// the sequence malformed: it is consumed up to its final byte and dropped.
// Quiet time resolves what is pending: a lone ESC is Esc, and everything else
// (ESC [, ESC O, an unfinished string, mouse report or UTF-8 character) is
// dropped, so Alt+[, Alt+O and Alt+] / Alt+P / Alt+_ give no key of their own.
//
// The quiet time (the escape delay) is a trade-off. A lone Esc is only known
// for one once the delay has passed, so Esc waits that long; and ESC followed
// by another key within the delay is Alt+that key. But a delay shorter than
// the gaps inside one sequence on the way (a jittery SSH or serial link
// splits an arrow's ESC [ C) turns the arrow into Esc, which throws away the
// user's edits of the field, and a refused '[' and a typed 'C'. The default,
// kEscapeTimeoutMs, is 100 ms: it rides out such gaps with room to spare,
// a lone Esc still answers within the time a person takes as immediate, and
// few people press a key within a tenth of a second after Esc. Terminal
// programs let users choose it with ESCDELAY (milliseconds); the terminal
// console does too.
//
// Bracketed paste. A terminal in mode 2004 (CSI ? 2004 h) sends a paste
// between CSI 200 ~ and CSI 201 ~. With SetBracketedPaste(true) the decoder
// reports what comes between them as one kPaste result at the end marker's
// last byte: the text as the keys would have typed it, in UTF-8 (decoded and
// checked as for keys; the erase byte as 8, the other of 8 and 127 as 127;
// every other character, control bytes and ESC included, as it is), nothing
// in it read as a key. At most kMaxPasteChars characters are kept; what is
// dropped (beyond that bound, malformed) sets `dropped`, so that whoever
// takes the paste rings once. A start marker inside a paste is dropped and
// the paste goes on (the first end marker ends it); an ESC that does not
// begin a marker is text; an end marker outside a paste is an unknown key
// as before. An empty paste is a kDrop.
//
// A paste without its end must not swallow the keyboard for good: the quiet
// time ends it. Inside a paste that quiet time is kPasteTimeoutMs (or the
// escape delay, if longer), not the escape delay: a paste crosses a slow
// link in bursts, and a paste cut at a gap would leave its rest to be read
// as keys (a pasted line end then acts as Enter). After that quiet the text
// so far is the paste, a partial end marker is dropped, and the next byte is
// a key again. The size bound does not end a paste: the rest of a long one
// is consumed and dropped, never typed. Off (the default), CSI 200 ~ is an
// unknown key like any other, and the pasted bytes are keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fmtinput/console/keys.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

// What one byte (or one quiet time) brought.
struct DecodeResult {
  enum class Kind {
    kKey,           // a whole key: `key` holds it
    kNeedMore,      // nothing yet (a partial sequence may be pending)
    kDrop,          // input that means no key was consumed and thrown away
    kPaste,         // a bracketed paste: `text` holds it, `dropped` tells of losses
    kCursorReport,  // the cursor's place: `report_row`, `report_column`
  };
  Kind kind = Kind::kNeedMore;
  Key key;  // the key, when kind == kKey; Key() otherwise
  // When kind == kPaste: the pasted text (UTF-8, at most kMaxPasteChars
  // characters), and whether any of the paste was dropped. Empty and false
  // otherwise.
  std::string text = {};
  bool dropped = false;
  // When kind == kCursorReport: the cursor's place, from 1; 0 otherwise.
  int report_row = 0;
  int report_column = 0;

  friend bool operator==(const DecodeResult&, const DecodeResult&) = default;
};

class KeyDecoder {
 public:
  // The default quiet time after which a lone ESC is the Esc key (see the
  // trade-off above).
  static constexpr int kEscapeTimeoutMs = 100;
  // The longest escape delay taken; a longer one is cut to this.
  static constexpr int kMaxEscapeTimeoutMs = 10000;
  static_assert(kEscapeTimeoutMs > 0 && kEscapeTimeoutMs <= kMaxEscapeTimeoutMs,
                "the default escape delay must lie in the range taken");
  // Most bytes of a sequence's parameters and intermediates that are kept; a
  // longer sequence is still consumed whole, then dropped.
  static constexpr size_t kMaxHeldBytes = 32;
  // Most characters of pasted text kept; the rest of a longer paste is
  // dropped.
  static constexpr size_t kMaxPasteChars = 65536;
  // The quiet time that ends a paste whose end marker has not come.
  static constexpr int kPasteTimeoutMs = 500;
  static_assert(kPasteTimeoutMs >= kEscapeTimeoutMs, "a paste outlasts an escape sequence's gaps");

  // `erase_char` is the terminal's VERASE byte, the one its Backspace key
  // sends. Values other than 8 and 127 (VERASE disabled or odd) count as 127,
  // the usual default, so that 8 and 127 always map to the two keys.
  // `escape_timeout_ms` is the quiet time that settles a pending sequence,
  // cut to 0..kMaxEscapeTimeoutMs.
  explicit KeyDecoder(unsigned char erase_char = 127, int escape_timeout_ms = kEscapeTimeoutMs);

  // Takes one byte of input. Returns the key it completes, kNeedMore when the
  // byte starts or continues a sequence (or UTF-8 character), or kDrop when
  // it ends input that means no key.
  DecodeResult Feed(unsigned char byte);

  // Tells the decoder that `quiet_ms` milliseconds have passed since the last
  // byte. Below EscapeTimeoutMs() it answers kNeedMore and keeps the state; at
  // or above it resolves what is pending: a lone ESC is the Esc key "\x1b",
  // ESC ESC is Alt+Esc, anything else is dropped. With nothing pending it
  // answers kNeedMore.
  DecodeResult Timeout(int quiet_ms);

  // True while a partial sequence or UTF-8 character is held: the caller
  // should call Timeout once the input has been quiet for EscapeTimeoutMs().
  bool Pending() const;

  // The quiet time this decoder was made with.
  int EscapeTimeoutMs() const { return escape_timeout_ms_; }

  // Turns the reading of bracketed pastes on or off (off at the start); the
  // terminal console turns it on with the terminal's mode 2004. A paste
  // already begun goes on to its end either way.
  void SetBracketedPaste(bool on) { bracketed_paste_ = on; }
  bool BracketedPaste() const { return bracketed_paste_; }

  // The quiet time that settles what is pending now: inside a paste the
  // paste's (the longer of kPasteTimeoutMs and the escape delay), else the
  // escape delay. The caller waits this long before calling Timeout.
  int QuietTimeMs() const;

  // After AwaitCursorReport(true), the next CSI r ; c R (two numbers from 1)
  // is the answer to a cursor position request (CSI 6 n), not a key: one
  // kCursorReport, after which such sequences are keys again. The wait
  // lasts until an answer comes, so that one arriving late is never typed
  // (a Ctrl+F3 pressed meanwhile, CSI 1 ; 5 R, is taken for it).
  void AwaitCursorReport(bool on) { awaiting_report_ = on; }
  bool AwaitingCursorReport() const { return awaiting_report_; }

  // Characters of pasted text held so far (at most kMaxPasteChars).
  size_t PasteChars() const { return paste_chars_; }

  // Bytes of the pending sequence held in memory (at most kMaxHeldBytes).
  size_t HeldBytes() const { return held_.size(); }

 private:
  enum class State {
    kGround,         // between keys
    kEscape,         // after ESC (or ESC ESC, with alt_)
    kCsi,            // after ESC [: parameters and intermediates
    kSs3,            // after ESC O: the same grammar
    kLinuxFunction,  // after ESC [ [: the Linux console's F1-F5
    kMalformed,      // a broken CSI or SS3, consumed up to its final byte
    kString,         // inside an OSC, DCS or APC string
    kStringEscape,   // ESC inside a string: ST, or a new sequence
    kUtf8,           // inside a UTF-8 character
    kX10Mouse,       // after a bare CSI M: the report's three raw bytes
    kPaste,          // inside a bracketed paste
  };

  DecodeResult Ground(uint8_t byte);
  DecodeResult AfterEscape(uint8_t byte);
  DecodeResult InSequence(uint8_t byte);
  DecodeResult FinishSequence(uint8_t final_byte);
  bool TakesCursorReport(uint8_t final_byte) const;
  DecodeResult InLinuxFunction(uint8_t byte);
  DecodeResult InMalformed(uint8_t byte);
  DecodeResult InString(uint8_t byte);
  DecodeResult InStringEscape(uint8_t byte);
  DecodeResult StartUtf8(uint8_t byte);
  DecodeResult InUtf8(uint8_t byte);
  DecodeResult InX10Mouse();
  DecodeResult SingleByteKey(uint8_t byte) const;
  Key ByteKey(uint8_t byte) const;
  DecodeResult Restart(State state, uint8_t byte);
  bool StartsPaste(uint8_t final_byte) const;
  DecodeResult BeginPaste();
  DecodeResult InPaste(uint8_t byte);
  DecodeResult PasteTimeout(int quiet_ms);
  DecodeResult EndPaste();
  void PasteByte(uint8_t byte);
  void KeepPasted(char32_t character);
  void Hold(uint8_t byte);
  void Reset();

  uint8_t erase_;          // 8 or 127: the byte that is Backspace
  int escape_timeout_ms_;  // the quiet time that settles what is pending
  State state_ = State::kGround;
  bool alt_ = false;              // an ESC prefix makes the coming key an Alt key
  std::string held_;              // parameters and intermediates of a CSI / SS3
  bool overflow_ = false;         // the sequence outgrew kMaxHeldBytes
  bool intermediate_ = false;     // an intermediate byte has been seen
  bool non_digit_ = false;        // a parameter byte other than 0-9 has been seen
  Utf8Decoder utf8_;              // a typed UTF-8 character
  int mouse_missing_ = 0;         // X10 mouse: report bytes still to come
  bool bracketed_paste_ = false;  // CSI 200 ~ starts a paste
  bool awaiting_report_ = false;  // CSI r ; c R is a cursor position report
  std::string paste_;             // the paste's text so far, UTF-8
  size_t paste_chars_ = 0;        // its characters
  std::string marker_;            // in a paste: bytes that may begin a marker
  bool paste_dropped_ = false;    // some of the paste was not kept
  Utf8Decoder paste_utf8_;        // a UTF-8 character inside the paste
};

}  // namespace fmtinput
