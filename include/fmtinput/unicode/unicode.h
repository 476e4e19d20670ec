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

// Appends `code` to `out` in UTF-8 (one to four bytes). A value that is no
// Unicode scalar (a surrogate, or above U+10FFFF) is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// The UTF-8 text of the characters, each as AppendUtf8 writes it.
std::string EncodeUtf8(std::u32string_view text);

// "U+20AC": how messages name a character.
std::string CodePointName(char32_t code);

// Columns the character takes on a terminal: 1 for most, 2 for wide ones
// (CJK, most emoji), 0 for combining marks and other zero-width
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

// The characters of a UTF-8 text that is to stand in a field's cells (a
// format, a value): every one printable and one column wide. Throws
// EncodingError naming `what` for malformed UTF-8, a character that cannot
// be shown (a control or format character) or one that is not one column
// wide (a wide CJK character or emoji, a combining mark), with its byte.
std::u32string Utf8ToFieldCharacters(std::string_view utf8, std::string_view what = "text");

// The columns a UTF-8 text takes on the screen, for the texts drawn beside
// the fields (labels, prompts, help, messages): every printable character
// may stand in it, a wide one counts two columns, a combining mark none.
// Throws EncodingError naming `what` for malformed UTF-8 or a character
// that cannot be shown (a control or format character), with its byte.
int Utf8TextColumns(std::string_view utf8, std::string_view what = "text");

}  // namespace fmtinput

#pragma GCC visibility pop
