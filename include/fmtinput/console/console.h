// The console: the text screen and keyboard that the editor and the demo
// draw on and read from. Drawing acts on a Screen model held here; a backend
// decides how the model reaches the user and where keys come from.
//
// Keys are Keys (see keys.h): a named key or a character, with modifiers,
// read with ReadKey, TryReadKey and ReadInput. The legacy program's calls
// (its character set, keys as KeyStrings, whole seconds) are not here: the
// legacy adapter (<fmtinput/legacy/legacy_console.h>) writes them on these.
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

// True when `filter` takes the key of every character of a pasted text
// (UTF-8; PastedKey of each, malformed bytes passed over). A reader with a
// filter drops the others, and rings once for the paste, as for a paste
// cut short.
bool FilterTakesPaste(const KeyFilter& filter, std::string_view utf8);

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
  explicit Console(int rows = Screen::kDefaultRows, int columns = Screen::kDefaultColumns)
      : screen_(rows, columns) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  // --- Drawing: acts on the screen model; common to every backend. ---

  // The screen's size: drawing, clearing and the cursor's clamping keep to it.
  int Rows() const { return screen_.Rows(); }
  int Columns() const { return screen_.Columns(); }

  // Every row becomes spaces in the current colours; cursor to (1, 1).
  void ClearScreen();
  // Colours of later writing and clearing.
  void SetColor(Color foreground, Color background) {
    foreground_ = foreground;
    background_ = background;
  }
  // The colours SetColor last set (white on black at the start).
  Color Foreground() const { return foreground_; }
  Color Background() const { return background_; }
  // Moves the cursor; visibility and shape stay. Out-of-range values are
  // clamped to the screen.
  void MoveCursor(int row, int column);
  // Moves the cursor and shows it in `shape`.
  void ShowCursorAt(int row, int column, CursorShape shape);
  // Hides the cursor where it stands.
  void HideCursor();
  // Writes a field's cells from the cursor in the current colours, each
  // into one cell as it is: a character or a cluster code (see unicode.h),
  // a wide one into two cells (a wide one with one column left shows a
  // blank there); a kWideRightHalf after it is passed over, and one leading
  // the cells leaves its cell as it is. The cursor ends after the last.
  // Cells that would fall past the last column are dropped. For texts whose
  // every cluster is known to be shown, such as a field's cells; any other
  // text goes through Print.
  void PrintCells(std::u32string_view characters);
  // Writes UTF-8 text from the cursor in the current colours; the cursor ends
  // after the last cluster. Measured in columns: a cell holds a grapheme
  // cluster (a base with its combining marks, in NFC), a wide one takes two
  // cells (see Cell). A mark with no base is drawn on a dotted circle
  // (U+25CC). What cannot be shown (control and format characters,
  // malformed UTF-8) is shown as U+FFFD, one cell for each character or
  // malformed byte, so that nothing of the text ever acts on the terminal.
  // Text past the last column is dropped; a wide cluster that would need one
  // column more leaves the last column blank in the current colours.
  void Print(std::string_view utf8);
  // Where the next character would go.
  int CursorRow() const { return screen_.cursor.row; }
  int CursorColumn() const { return screen_.cursor.column; }

  const Screen& screen() const { return screen_; }

  // Rows that mean nothing once the program is gone, such as a form's help
  // and message lines. A terminal handed back while some are set, by a
  // signal as by any other way, has them erased; the rest of the screen
  // stays as last drawn, and the cursor ends where it would have. None by
  // default; a caller that blanks the rows itself sets none again.
  void SetTransientRows(std::vector<int> rows) { transient_rows_ = std::move(rows); }
  const std::vector<int>& TransientRows() const { return transient_rows_; }

  // Keys that still reach the program while a backend shows, instead of the
  // screen, a notice that the terminal is too small for it (a form's cancel
  // key): every other key typed then is dropped, since the user cannot see
  // what it would change. RunForm adds its cancel key while it runs. A
  // backend that shows no such notice (the memory console) hands every key
  // out anyway.
  void SetKeysBehindNotice(std::vector<Key> keys) { keys_behind_notice_ = std::move(keys); }
  const std::vector<Key>& KeysBehindNotice() const { return keys_behind_notice_; }

  // --- Keyboard, bell, time and end: up to the backend. ---

  // Whether a reader waits.
  enum class KeyWait { kNoWait, kWait };

  // The reads below take the reader's KeyFilter, or nullptr for a reader
  // of every key. A backend must know it inside its own wait (a key the
  // reader does not take pressed during WaitForKeyPress is no key press),
  // and rings a paste's bell where it hands the paste out (a paste holding
  // a character the reader does not take rings once, when its first key is
  // handed out). The keys are handed out all the same: the reader drops
  // those it does not take.

  // Blocks until a key is there and returns it, without using the CPU while
  // it waits. A paste comes as the keys it would be when typed, in order
  // (PastedKey of every character), with one bell first when part of it was
  // dropped (or `filter` does not take all of it); a resize is passed by,
  // the screen resized all the same.
  Key ReadKey(const KeyFilter* filter = nullptr);
  // Returns at once: the oldest waiting key as ReadKey would return it, or
  // nullopt when none waits.
  std::optional<Key> TryReadKey(const KeyFilter* filter = nullptr);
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
  // The next key, when it is already at hand and may join the keys read
  // before it in a run: a key (not a paste's, no resize waiting before it)
  // that nobody looks at the screen for before the wait that follows. A
  // reader that edits may take such keys together and draw once after the
  // run. Returns at once and does nothing else: no drawing, no waiting,
  // no new size. nullopt by default, so that every key of a console that
  // shows the screen at every read (the memory console, unless asked) is
  // read after the screen is up to date with the keys before it.
  virtual std::optional<Key> TakeKeyInRun() { return std::nullopt; }

  // Sounds the bell.
  virtual void Beep() = 0;
  // Returns after `timeout`, or earlier when a new key is pressed during the
  // wait (with a `filter`, a key it takes). That key stays unread; keys
  // already waiting do not shorten the wait. A timeout of zero or less
  // returns at once.
  virtual void WaitForKeyPress(std::chrono::milliseconds timeout,
                               const KeyFilter* filter = nullptr) = 0;
  // Hands the console back and ends the program with `status`: the screen
  // keeps its contents and the cursor is shown again.
  [[noreturn]] virtual void Exit(int status) = 0;

 protected:
  // What a backend provides: the next key, a paste's keys one by one as
  // ReadKey describes (its bell as `filter` says), a resize passed by. With
  // kNoWait it returns at once, nullopt when no key waits; with kWait it
  // blocks until a key is there (nullopt only when what was there turned
  // out to be no key, an empty paste: the callers then ask again).
  virtual std::optional<Key> NextKey(KeyWait wait, const KeyFilter* filter) = 0;

  Screen screen_;
  std::vector<int> transient_rows_;
  std::vector<Key> keys_behind_notice_;

 private:
  void PrintCharacter(char32_t ch);
  void PutCell(char32_t ch, uint8_t width);

  Color foreground_ = NamedColor::kWhite;
  Color background_ = NamedColor::kBlack;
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
  Color foreground_;
  Color background_;
};

}  // namespace fmtinput

#pragma GCC visibility pop
