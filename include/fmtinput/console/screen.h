// The screen model: an 80x25 grid of cells and a cursor. Every console
// operation acts on this model; a backend then shows it (the terminal
// backend writes the difference to the terminal, the in-memory backend keeps
// it for inspection).
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// One cell of the screen: the character it shows, in its colours. A wide
// character (two columns on a terminal) takes two cells: the first holds it
// with width 2, the second is its continuation (width 0, character 0) and
// shows its right half. The console never splits a pair: writing over either
// half blanks the other.
struct Cell {
  char32_t ch = U' ';  // the character shown
  uint8_t fg = 7;      // PC text palette index 0-15
  uint8_t bg = 0;      // PC text palette index 0-15
  uint8_t width = 1;   // columns the character takes; 0 marks a continuation

  bool IsContinuation() const { return width == 0; }

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorState {
  int16_t row = 1;       // 1-25
  int16_t column = 1;    // 1-81: 81 is "after the last cell" once column 80 is written
  bool visible = false;  // the cursor is hidden when the program starts
  int16_t start = 7;     // scan lines start..stop of the cell: 0..15 is a block,
  int16_t stop = 7;      // 7..7 a thin line

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Screen {
 public:
  static constexpr int16_t kRows = 25;
  static constexpr int16_t kColumns = 80;

  // Cell at a 1-based (row, column); both must be in range.
  Cell& At(int16_t row, int16_t column) { return cells_[Index(row, column)]; }
  const Cell& At(int16_t row, int16_t column) const { return cells_[Index(row, column)]; }

  // The characters of one row in UTF-8, for tests and diagnostics: one per
  // cell, a wide character once for its two cells (a character that is no
  // Unicode scalar as U+FFFD).
  std::string RowText(int16_t row) const;

  CursorState cursor;

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  static size_t Index(int16_t row, int16_t column) {
    return static_cast<size_t>(row - 1) * kColumns + static_cast<size_t>(column - 1);
  }
  std::array<Cell, static_cast<size_t>(kRows) * kColumns> cells_{};
};

}  // namespace fmtinput

#pragma GCC visibility pop
