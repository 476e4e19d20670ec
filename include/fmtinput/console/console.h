// The console: the text screen and keyboard that the editor and the demo
// draw on and read from. Drawing acts on a Screen model held here; a backend
// decides how the model reaches the user and where keys come from.
//
// Keys are Keys (see keys.h): a named key or a character, with modifiers,
// read with ReadKey, TryReadKey and ReadInput. The legacy calls PollKey and
// WaitKey hand the same keys out as KeyStrings (KeyStringOf): one character
// for an ordinary key, or two (a zero byte and the PC scan code) for an
// extended key; a character that code page 437 lacks has no KeyString, and
// they drop it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/console/screen.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The key a character of pasted text is when it is typed: what the key
// decoder makes of the byte or character (Enter for CR, Tab, Backspace for
// 8 and Ctrl+Backspace for 127, Esc, Ctrl+Space for NUL, Ctrl and the
// letter for the other control codes), every other character itself.
Key PastedKey(char32_t character);

// True when every character of a pasted text (UTF-8) has a KeyString, that
// is, is in code page 437. The legacy key calls drop the others, and ring
// once for the paste, as for a paste cut short.
bool PasteFitsKeyStrings(std::string_view utf8);

class Console {
 public:
  // One event of the keyboard: a key, a text pasted as a whole (the
  // terminal's bracketed paste), or the screen's size changing (a terminal
  // whose size the console follows was resized: Rows() and Columns() give
  // the new size, and what of the screen fitted is kept).
  struct Input {
    enum class Kind { kKey, kPaste, kResize };
    Kind kind = Kind::kKey;
    // kKey: the key.
    Key key = {};
    // kPaste: the pasted text in UTF-8, every character as it was pasted,
    // control characters included, Backspace and Ctrl+Backspace as the
    // keyboard types them (8 and 127).
    std::string text = {};
    // kPaste: part of what was pasted was not kept (beyond the backend's
    // bound, malformed UTF-8). Nobody has rung for it yet: the caller that
    // takes the paste rings once for the whole paste.
    bool dropped = false;

    friend bool operator==(const Input&, const Input&) = default;
  };

  // A console whose screen is rows x columns (see Screen for the bounds).
  explicit Console(int16_t rows = Screen::kDefaultRows, int16_t columns = Screen::kDefaultColumns)
      : screen_(rows, columns) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  // --- Drawing: acts on the screen model; common to every backend. ---

  // The screen's size: drawing, clearing and the cursor's clamping keep to it.
  int16_t Rows() const { return screen_.Rows(); }
  int16_t Columns() const { return screen_.Columns(); }

  // Every row becomes spaces in the current colours; cursor to (1, 1).
  void ClearScreen();
  // Colours of later writing and clearing (PC palette indices, 0-15).
  void SetColor(int16_t foreground, int16_t background);
  // The colours SetColor last set (7 on 0 at the start).
  int16_t Foreground() const { return foreground_; }
  int16_t Background() const { return background_; }
  // Moves the cursor; visibility and shape stay. Out-of-range values are
  // clamped to the screen.
  void MoveCursor(int16_t row, int16_t column);
  // Moves the cursor, shows it, shaped as scan lines start..stop of the cell
  // (0..15 a block, 7..7 a thin line).
  void ShowCursorAt(int16_t row, int16_t column, int16_t start, int16_t stop);
  // Hides the cursor where it stands.
  void HideCursor();
  // Writes code page 437 text from the cursor in the current colours; the
  // cursor ends after the last character. Every byte fills one cell, shown as
  // its code page 437 glyph (control codes included; bytes 0 and 255 blank);
  // bytes that would fall past the last column are dropped.
  void PrintText(std::string_view text);
  // Writes UTF-8 text from the cursor in the current colours; the cursor ends
  // after the last character. Measured in columns: a wide character takes two
  // cells (see Cell). Zero-width characters (combining marks) are dropped: a
  // cell holds one character. What cannot be shown (control and format
  // characters, malformed UTF-8) is shown as U+FFFD, one cell for each
  // character or malformed byte, so that nothing of the text ever acts on the
  // terminal. Text past the last column is dropped; a wide character that
  // would need one column more leaves the last column blank in the current
  // colours.
  void Print(std::string_view utf8);
  // Writes a sign cell (space, or '-' below zero), the decimal digits, and one
  // space: 5 takes three cells, -12 four.
  void PrintNumber(int16_t number);
  // Where the next character would go.
  int16_t CursorRow() const { return screen_.cursor.row; }
  int16_t CursorColumn() const { return screen_.cursor.column; }

  const Screen& screen() const { return screen_; }

  // Rows that mean nothing once the program is gone, such as a form's help
  // and message lines. A terminal handed back while some are set, by a
  // signal as by any other way, has them erased; the rest of the screen
  // stays as last drawn, and the cursor ends where it would have. None by
  // default; a caller that blanks the rows itself sets none again.
  void SetTransientRows(std::vector<int16_t> rows) { transient_rows_ = std::move(rows); }
  const std::vector<int16_t>& TransientRows() const { return transient_rows_; }

  // --- Keyboard, bell, time and end: up to the backend. ---

  // Blocks until a key is there and returns it, without using the CPU while
  // it waits. A paste comes as the keys it would be when typed, in order
  // (PastedKey of every character), with one bell first when part of it was
  // dropped; a resize is passed by, the screen resized all the same.
  Key ReadKey();
  // Returns at once: the oldest waiting key as ReadKey would return it, or
  // nullopt when none waits.
  std::optional<Key> TryReadKey();
  // Blocks until a key, a paste or a resize is there and returns it. Only
  // callers that lay a paste into a field as a whole ask for this; for every
  // other caller a paste is its keys, as ReadKey hands them out. A backend
  // that knows no pastes returns ReadKey's key as a kKey, which is what
  // this default does.
  virtual Input ReadInput();
  // As ReadInput, but waits at most `timeout` (0 or less: only what is
  // already there) and returns nullopt when nothing came in that time: a
  // key wait with a deadline, for an idle limit. A backend that keeps no
  // time waits without limit, which is what this default does; the
  // terminal limits its wait in poll(), and the memory console reads a
  // scripted passing of time (MemoryConsole::PushTimeout).
  virtual std::optional<Input> ReadInputFor(std::chrono::milliseconds timeout);

  // The legacy calls: the same keys as KeyStrings (KeyStringOf). A key
  // without one (a character code page 437 lacks) is dropped, and a paste
  // that holds such characters rings once, as a paste cut short does.
  // PollKey returns at once: empty when no key waits, else the oldest
  // waiting key.
  std::string PollKey();
  // Blocks until a key is there and returns it: exactly the key a loop over
  // PollKey would return, without using the CPU while it waits.
  std::string WaitKey();
  // Sounds the bell.
  virtual void Beep() = 0;
  // Returns after the given seconds, or earlier when a key is pressed during
  // the wait. That key stays unread; a key already waiting does not shorten
  // the wait.
  virtual void SleepSeconds(int16_t seconds) = 0;
  // Ends the program with exit status 0; the screen keeps its contents and
  // the cursor is shown again.
  [[noreturn]] virtual void EndProgram() = 0;

  // For backends: whether NextKey may wait, and who reads.
  enum class KeyWait { kNoWait, kWait };
  enum class KeyView {
    kKeys,        // ReadKey and TryReadKey
    kKeyStrings,  // PollKey and WaitKey: a paste holding characters without a
                  // KeyString rings once when its first key is handed out
  };

 protected:
  // What a backend provides: the next key, a paste's keys one by one as
  // ReadKey describes (its bell as `view` says), a resize passed by. With
  // kNoWait it returns at once, nullopt when no key waits; with kWait it
  // blocks until a key is there (nullopt only when what was there turned
  // out to be no key, an empty paste: the callers then ask again).
  virtual std::optional<Key> NextKey(KeyWait wait, KeyView view) = 0;

  Screen screen_;
  std::vector<int16_t> transient_rows_;

 private:
  void PrintCharacter(char32_t ch);
  void PutCell(char32_t ch, uint8_t width);

  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
};

// Puts the console's colours back as they were when it was made, when it
// goes out of scope, however the scope is left (a key wait that throws
// included).
class ColorScope {
 public:
  explicit ColorScope(Console& console)
      : console_(console), foreground_(console.Foreground()), background_(console.Background()) {}
  ColorScope(const ColorScope&) = delete;
  ColorScope& operator=(const ColorScope&) = delete;
  ~ColorScope() { console_.SetColor(foreground_, background_); }

 private:
  Console& console_;
  int16_t foreground_;
  int16_t background_;
};

}  // namespace fmtinput

#pragma GCC visibility pop
