// The console as the legacy program sees it: the calls of a PC text screen
// and keyboard, with 1-based 16-bit coordinates, code page 437 text and keys
// as KeyStrings. A thin adapter over a core Console: every call translates
// to the core's own calls and back, and keeps no state of its own, so that
// a legacy caller and a core caller may share one console and see the same
// screen, cursor, colours and key queue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fmtinput/console/console.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The colour of a PC text palette index (0-15; only its low four bits
// count): 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown
// (yellow), 7 light grey (white), and 8-15 their bright forms.
Color PcColor(int16_t pc_index);

// The cursor shape of a PC cursor of scan lines start..stop of the cell: a
// block when it covers at least half the cell (0..15), an underline
// otherwise (7..7).
CursorShape CursorShapeOfScanLines(int16_t start, int16_t stop);

class LegacyConsole {
 public:
  explicit LegacyConsole(Console& console) : console_(console) {}

  // The core console this one translates to.
  Console& core() const { return console_; }

  // Every row becomes spaces in the current colours; cursor to (1, 1).
  void ClearScreen();
  // Colours of later writing and clearing (PC palette indices, 0-15, as
  // PcColor gives them).
  void SetColor(int16_t foreground, int16_t background);
  // Moves the cursor (1-based); visibility and shape stay. Out-of-range
  // values are clamped to the screen.
  void MoveCursor(int16_t row, int16_t column);
  // Moves the cursor, shows it, shaped as scan lines start..stop of the cell
  // (0..15 a block, 7..7 a thin line: CursorShapeOfScanLines).
  void ShowCursorAt(int16_t row, int16_t column, int16_t start, int16_t stop);
  // Where the next character would go (1-based).
  int16_t CursorRow() const;
  int16_t CursorColumn() const;
  // Hides the cursor where it stands.
  void HideCursor();
  // Writes code page 437 text from the cursor in the current colours; the
  // cursor ends after the last character. Every byte fills one cell, shown as
  // its code page 437 glyph (control codes included; bytes 0 and 255 blank);
  // bytes that would fall past the last column are dropped.
  void PrintText(std::string_view text);
  // Writes a sign cell (space, or '-' below zero), the decimal digits, and one
  // space: 5 takes three cells, -12 four.
  void PrintNumber(int16_t number);
  // The console's keys as KeyStrings (KeyStringOf). A key without one (a
  // character code page 437 lacks) is dropped, and a paste that holds such
  // characters rings once, as a paste cut short does. PollKey returns at
  // once: empty when no key waits, else the oldest waiting key.
  std::string PollKey();
  // Blocks until a key is there and returns it: exactly the key a loop over
  // PollKey would return, without using the CPU while it waits.
  std::string WaitKey();
  // Sounds the bell.
  void Beep();
  // Returns after the given seconds, or earlier when a key is pressed during
  // the wait. That key stays unread; a key already waiting does not shorten
  // the wait.
  void SleepSeconds(int16_t seconds);
  // Ends the program with exit status 0; the screen keeps its contents and
  // the cursor is shown again.
  [[noreturn]] void EndProgram();

 private:
  Console& console_;
};

}  // namespace fmtinput

#pragma GCC visibility pop
