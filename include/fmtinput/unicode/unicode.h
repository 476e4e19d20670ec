// Unicode at the library's boundaries: UTF-8 decoding and encoding, the
// number of terminal columns a character takes, and the character classes
// and case mappings the editor asks about. The character data come from
// utf8proc, never from the C library's locale, so a program behaves the same
// whatever LANG or LC_ALL say.
//
// Three different numbers meet here and are kept apart: bytes (of UTF-8
// text), characters (Unicode code points, what a field holds) and columns
// (what a character takes on the screen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// An incremental UTF-8 decoder, fed one byte at a time: the one decoder of
// the library, for typed keys, pastes and texts alike. It accepts exactly
// the well-formed UTF-8 of the Unicode standard: no overlong forms, no
// surrogates, nothing above U+10FFFF.
class Utf8Decoder {
 public:
  enum class Step {
    kChar,      // a character is complete: Char() holds it
    kNeedMore,  // the byte began or continued a character
    kInvalid,   // the byte is no UTF-8 here and was consumed; anything
                // pending before it is dropped with it
    kBroken,    // the byte cannot continue the character pending, which is
                // dropped; the byte itself was NOT consumed: feed it again
  };

  Step Feed(uint8_t byte);
  // The character the last kChar completed.
  char32_t Char() const { return char_; }
  // True while a character is partly read.
  bool Pending() const { return missing_ > 0; }
  // Drops a partly read character.
  void Reset() { missing_ = 0; }

 private:
  char32_t char_ = 0;
  int missing_ = 0;      // continuation bytes still to come
  uint8_t low_ = 0x80;   // range of the next continuation byte, narrowed
  uint8_t high_ = 0xBF;  // after some leads to refuse overlongs and surrogates
};

// One piece of a UTF-8 text as Utf8Reader walks it: a character, or the
// bytes that are no UTF-8 there (a byte that can begin nothing, or the
// start of a character cut short by the byte after it or by the end).
struct Utf8Piece {
  size_t begin = 0;        // offset of its first byte
  size_t size = 0;         // its bytes, 1 to 4
  char32_t character = 0;  // the character; 0 for a broken piece
  bool broken = false;     // malformed: no character

  friend bool operator==(const Utf8Piece&, const Utf8Piece&) = default;
};

// Walks a UTF-8 text from the start, piece by piece: the one walk of the
// library over a whole text, for every loop that takes a text apart.
// A byte that cuts a character short is broken off with it and then read
// afresh, so that it is never lost: "\xC3" "AB" is a broken piece, 'A', 'B'.
class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view utf8, size_t offset = 0) : text_(utf8), at_(offset) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  // The offset of the next piece.
  size_t Offset() const { return at_; }
  // The next piece; only when !AtEnd().
  Utf8Piece Next() {
    const auto lead = static_cast<uint8_t>(text_[at_]);
    if (lead < 0x80) return {at_++, 1, lead, false};  // ASCII, most of any text
    return NextMultiByte();
  }

 private:
  Utf8Piece NextMultiByte();

  std::string_view text_;
  size_t at_;
};

// Where a text stops being well-formed UTF-8: the byte offset of the first
// character that is malformed, or nullopt when the whole text is valid.
std::optional<size_t> FindInvalidUtf8(std::string_view utf8);

// The characters of a UTF-8 text, or nullopt when it is not well-formed
// (FindInvalidUtf8 tells where).
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

// The characters of a UTF-8 text, its malformed pieces left out; `dropped`
// is set true when any was, and left alone otherwise. For texts that come
// from outside whole, such as pastes.
std::u32string DecodeUtf8Lossy(std::string_view utf8, bool& dropped);

// Appends `code` to `out` in UTF-8 (one to four bytes): a character, or
// what a code above U+10FFFF stands for (see ClusterCode): the characters
// of its cluster, nothing for kWideRightHalf. A surrogate, or a code above
// U+10FFFF that no cluster has, is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// The UTF-8 text of the characters (or a field's cells), each as AppendUtf8
// writes it.
std::string EncodeUtf8(std::u32string_view text);

// "U+20AC": how messages name a character.
std::string CodePointName(char32_t code);

// Columns the character takes on a terminal: 1 for most, 2 for wide ones
// (CJK, most emoji), 1 for a spacing mark (as wcwidth has it: U+093E),
// 0 for the other combining marks and zero-width
// characters. -1 for what is not shown at all: control characters (C0, DEL,
// C1), surrogates, unassigned code points, line and paragraph separators and
// format characters (bidirectional controls, zero-width joiners), which a
// text must not carry to a terminal.
int CharWidth(char32_t code);

// True when the character can stand in a text on the screen: CharWidth is 0
// or more.
bool IsPrintable(char32_t code);

// True for the letters: Unicode's general category L (Lu, Ll, Lt, Lm, Lo).
bool IsLetter(char32_t code);

// The simple (one character to one character) upper- and lower-case
// mappings. A character without one, or whose full mapping is more than one
// character (U+00DF sharp s to upper case), comes back unchanged.
char32_t ToUpper(char32_t code);
char32_t ToLower(char32_t code);

// --- Grapheme clusters ---
//
// What a reader sees as one character is an extended grapheme cluster
// (Unicode's UAX #29, as utf8proc segments it): a base with its combining
// marks, a Devanagari letter with its vowel sign and virama, an emoji with
// its modifiers and joined emoji. Fields and screen cells hold one cluster
// each, as one char32_t code: a cluster of one character is that character,
// a longer one a cluster code above U+10FFFF that stands for it (ClusterCode).
//
// A cluster's width is its characters' widths added up, at most 2: 2 for
// East Asian Wide and Fullwidth characters and for emoji of emoji
// presentation, 1 for the rest, 0 for combining marks and for the joiners
// and selectors inside it. So a Devanagari letter with a vowel sign above
// is one column and one with a spacing vowel sign (ना) two, as terminals
// that measure by wcwidth draw them; a flag (two regional indicators) is
// two columns, a VS16 after a narrow base leaves it one, and an emoji ZWJ
// sequence is two however many emoji it joins. Terminals disagree most on
// the last: xterm and libvterm draw each joined emoji in two columns of its
// own. Wherever a terminal draws a cluster of several characters at
// another width, the renderer places the cursor again after it, so the
// rest of the row stays in its columns.

// The most characters a cluster holds: a base and 30 marks, Unicode's
// stream-safe bound (UAX #15). A mark beyond it begins no new cluster and is
// refused.
inline constexpr size_t kMaxClusterCharacters = 31;

// In a field's text, the cell after a wide cluster: its right half, which
// holds nothing of its own. Never a Unicode scalar, never a cluster code.
inline constexpr char32_t kWideRightHalf = 0x7FFFFFFF;

// The first cluster code: the codes from here to kWideRightHalf stand for
// clusters of more than one character.
inline constexpr char32_t kFirstClusterCode = 0x40000000;

// True for a cluster code that ClusterCode gave for a cluster of more than
// one character (or one in its range that none was given for).
constexpr bool IsClusterCode(char32_t code) {
  return code >= kFirstClusterCode && code < kWideRightHalf;
}

// The code of a cluster (characters, already in NFC): its character when it
// has one, else a code above U+10FFFF, the same for the same cluster for the
// life of the process (an append-only table, safe to use from any thread).
// U+FFFD for an empty cluster or one longer than kMaxClusterCharacters.
char32_t ClusterCode(std::u32string_view cluster);

// The characters a code stands for: itself for a character, the cluster for
// a cluster code, nothing for kWideRightHalf, U+FFFD for a code above
// U+10FFFF that no cluster has.
std::u32string ClusterCharacters(char32_t code);

// The first character of the cluster a code stands for: what a position
// class judges it by (a letter with its marks is a letter).
char32_t ClusterBase(char32_t code);

// The columns the cluster of a code takes (see above); -1 when it cannot
// be shown (its first character is a control or format character, or it
// is a lone mark, width 0).
int ClusterWidth(char32_t code);

// True when `next` continues the cluster `cluster` (no grapheme break
// between them, by UAX #29's extended rules) and the cluster has room for
// it (kMaxClusterCharacters).
bool ContinuesCluster(std::u32string_view cluster, char32_t next);

// The characters in Unicode normalisation form C (canonical composition):
// e followed by U+0301 is U+00E9. Characters that are no Unicode scalar are
// kept as they are.
std::u32string ToNfc(std::u32string_view text);

// The clusters of a text in NFC, one code each (ClusterCode); `starts`,
// when given, receives the index in `text` where each cluster begins.
std::u32string ClusterCodes(std::u32string_view text, std::vector<size_t>* starts = nullptr);

// A UTF-8 text that cannot be shown where it is to go: not valid UTF-8, or
// holding a character that cannot be shown there (a control character, one
// that does not fit a field's cell, one a character set lacks). what()
// names the text, the problem and its byte (1-based): "value: U+540D is not
// one column wide at byte 1".
struct EncodingError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
  // The message of the problem of the text named `what` at byte
  // `offset` (0-based).
  EncodingError(std::string_view what, std::string_view problem, size_t offset);
};

// The characters of a UTF-8 text that is to stand in a field's cells one
// character to a cell (a format): every one printable and one column wide.
// Throws EncodingError naming `what` for malformed UTF-8, a character that
// cannot be shown (a control or format character) or one that is not one
// column wide (a wide CJK character or emoji, a combining mark), with its
// byte.
std::u32string Utf8ToFieldCharacters(std::string_view utf8, std::string_view what = "text");

// The cells of a UTF-8 text that is to stand in a field (a value, a text
// given): normalised to NFC, one cluster code a cell (ClusterCode), a wide
// cluster followed by kWideRightHalf. Throws EncodingError naming `what`
// for malformed UTF-8 or a cluster that cannot be shown (a control or
// format character, a mark with no base), with its byte.
std::u32string Utf8ToFieldCells(std::string_view utf8, std::string_view what = "text");

// The columns a UTF-8 text takes on the screen, for the texts drawn beside
// the fields (labels, prompts, help, messages): every printable character
// may stand in it, a wide cluster counts two columns, its marks none.
// Throws EncodingError naming `what` for malformed UTF-8 or a character
// that cannot be shown (a control or format character), with its byte.
int Utf8TextColumns(std::string_view utf8, std::string_view what = "text");

}  // namespace fmtinput

#pragma GCC visibility pop
