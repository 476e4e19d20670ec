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

struct Cell {
  uint8_t ch = ' ';  // the byte shown, in code page 437 (255 shows blank)
  uint8_t fg = 7;    // PC text palette index 0-15
  uint8_t bg = 0;    // PC text palette index 0-15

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

  // The bytes of one row (80 characters), for tests and diagnostics.
  std::string RowText(int16_t row) const {
    std::string text;
    for (int16_t c = 1; c <= kColumns; ++c) text.push_back(static_cast<char>(At(row, c).ch));
    return text;
  }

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
