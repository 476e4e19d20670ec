// The screen model: a grid of cells and a cursor, 80x25 unless chosen
// otherwise, resizable. Every console operation acts on this model; a
// backend then shows it (the terminal backend writes the difference to the
// terminal, the in-memory backend keeps it for inspection).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// The 16 colours that every colour terminal names (SGR 30-37 and 90-97), in
// the terminals' order.
enum class NamedColor : uint8_t {
  kBlack,
  kRed,
  kGreen,
  kYellow,
  kBlue,
  kMagenta,
  kCyan,
  kWhite,
  kBrightBlack,
  kBrightRed,
  kBrightGreen,
  kBrightYellow,
  kBrightBlue,
  kBrightMagenta,
  kBrightCyan,
  kBrightWhite,
};

// A colour as a terminal takes it: an index of its palette (0-15 the named
// colours, 16-255 the 256-colour palette's cube and greys) or a direct
// colour (24-bit red, green, blue). Black by default.
class Color {
 public:
  constexpr Color() = default;
  // A named colour: lets a NamedColor stand wherever a Color is asked for.
  constexpr Color(NamedColor named)  // NOLINT(google-explicit-constructor)
      : value_(static_cast<uint8_t>(named)) {}
  static constexpr Color Indexed(uint8_t index) { return Color(index); }
  static constexpr Color Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return Color(kDirect | uint32_t{red} << 16 | uint32_t{green} << 8 | blue);
  }

  constexpr bool is_direct() const { return (value_ & kDirect) != 0; }
  // The palette index of a colour that is not direct.
  constexpr uint8_t index() const { return static_cast<uint8_t>(value_); }
  // The parts of a direct colour.
  constexpr uint8_t red() const { return static_cast<uint8_t>(value_ >> 16); }
  constexpr uint8_t green() const { return static_cast<uint8_t>(value_ >> 8); }
  constexpr uint8_t blue() const { return static_cast<uint8_t>(value_); }

  friend constexpr bool operator==(Color, Color) = default;

 private:
  static constexpr uint32_t kDirect = 1u << 24;
  explicit constexpr Color(uint32_t value) : value_(value) {}

  uint32_t value_ = 0;  // a palette index, or kDirect and the three parts
};

// One cell of the screen: the grapheme cluster it shows, in its colours: a
// character, or a cluster code standing for several (ClusterCode in
// <fmtinput/unicode/unicode.h>). A wide cluster (two columns on a terminal)
// takes two cells: the first holds it
// with width 2, the second is its continuation (width 0, character 0) and
// shows its right half. The console never splits a pair: writing over either
// half blanks the other.
struct Cell {
  char32_t ch = U' ';             // the character or cluster code shown
  Color fg = NamedColor::kWhite;  // its colour
  Color bg = NamedColor::kBlack;  // the cell's colour
  uint8_t width = 1;              // columns the character takes; 0 marks a continuation
  // Always 0. They fill what would be padding, so that a cell has no byte
  // of indeterminate value and rows of cells compare as bytes (the renderer
  // compares a row written since its last frame with one memcmp).
  uint8_t reserved[3] = {};

  bool IsContinuation() const { return width == 0; }

  friend bool operator==(const Cell&, const Cell&) = default;
};

// How a terminal draws the cursor.
enum class CursorShape : uint8_t {
  kUnderline,  // a line under the cell
  kBlock,      // the whole cell
  kBar,        // a line at the cell's left edge (a terminal that has none draws an underline)
};

struct CursorState {
  int row = 1;           // 1 to the screen's rows
  int column = 1;        // 1 to columns + 1: the last is "after the last cell" once it is written
  bool visible = false;  // the cursor is hidden when the program starts
  CursorShape shape = CursorShape::kUnderline;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Screen {
 public:
  // The size of a screen made without one: the PC text screen, which the
  // legacy call and the demo draw on.
  static constexpr int kDefaultRows = 25;
  static constexpr int kDefaultColumns = 80;
  // The largest size kept; a terminal reporting more is shown in part (its
  // top left). The columns go to tmux's largest window, 10000 columns, the
  // widest a terminal we know of takes; the cells are bounded as well, so
  // that a size reported wrong (65535 x 65535, TIOCGWINSZ's most) costs no
  // more than a million cells (16 MB) a screen: a screen of more columns
  // than kMaxCells / kMaxRows keeps fewer rows.
  static constexpr int kMaxRows = 1000;
  static constexpr int kMaxColumns = 10000;
  static constexpr int kMaxCells = 1000000;

  // The rows and columns kept of a size: columns clamped to 1..kMaxColumns,
  // rows to 1..kMaxRows and to kMaxCells in all.
  static int ClampColumns(int columns) { return std::clamp<int>(columns, 1, kMaxColumns); }
  static int ClampRows(int rows, int columns) {
    return std::clamp<int>(rows, 1, std::min(kMaxRows, kMaxCells / ClampColumns(columns)));
  }

  // A screen of blank cells (spaces, white on black); rows and columns are
  // clamped as ClampRows and ClampColumns say.
  explicit Screen(int rows = kDefaultRows, int columns = kDefaultColumns)
      : rows_(ClampRows(rows, columns)),
        columns_(ClampColumns(columns)),
        cells_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_)),
        row_writes_(static_cast<size_t>(rows_)) {}

  // A copy (or a screen moved or assigned into) holds the other's cells,
  // cursor and write counts under an Id of its own: a renderer that saw one
  // of the two never takes the other's counts for the ones it saw.
  Screen(const Screen& other)
      : cursor(other.cursor),
        rows_(other.rows_),
        columns_(other.columns_),
        cells_(other.cells_),
        row_writes_(other.row_writes_) {}
  Screen(Screen&& other) noexcept
      : cursor(other.cursor),
        rows_(other.rows_),
        columns_(other.columns_),
        cells_(std::move(other.cells_)),
        row_writes_(std::move(other.row_writes_)) {}
  Screen& operator=(const Screen& other) {
    if (this != &other) *this = Screen(other);
    return *this;
  }
  Screen& operator=(Screen&& other) noexcept {
    if (this == &other) return *this;
    cursor = other.cursor;
    rows_ = other.rows_;
    columns_ = other.columns_;
    cells_ = std::move(other.cells_);
    row_writes_ = std::move(other.row_writes_);
    id_ = NewId();
    return *this;
  }
  ~Screen() = default;

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Gives the screen a new size (clamped as in the constructor). Cells that
  // lie within both sizes keep their contents; new cells are blank. The
  // cursor is clamped into the new screen (its column to columns + 1).
  void Resize(int rows, int columns) {
    rows = ClampRows(rows, columns);
    columns = ClampColumns(columns);
    if (rows == rows_ && columns == columns_) return;
    const auto new_columns = static_cast<size_t>(columns);
    std::vector<Cell> cells(static_cast<size_t>(rows) * new_columns);
    const auto keep_rows = static_cast<size_t>(std::min(rows, rows_));
    const auto keep_columns = static_cast<size_t>(std::min(columns, columns_));
    for (size_t r = 0; r < keep_rows; ++r) {
      const Cell* from = &cells_[r * static_cast<size_t>(columns_)];
      Cell* to = &cells[r * new_columns];
      std::copy(from, from + keep_columns, to);
      // A wide character whose right half is cut away goes with it.
      if (to[keep_columns - 1].width == 2)
        to[keep_columns - 1] = Cell{U' ', to[keep_columns - 1].fg, to[keep_columns - 1].bg};
    }
    cells_ = std::move(cells);
    rows_ = rows;
    columns_ = columns;
    // Every row counts as written: kept rows may have lost a wide character.
    row_writes_.resize(static_cast<size_t>(rows_));
    for (uint64_t& writes : row_writes_) ++writes;
    cursor.row = std::clamp<int>(cursor.row, 1, rows_);
    cursor.column = std::clamp<int>(cursor.column, 1, static_cast<int>(columns_ + 1));
  }

  // Cell at a 1-based (row, column); both must be in range. The non-const
  // one counts the row as written (see RowWrites): a cell must be written
  // through the reference it returns before the screen is next drawn, and
  // only cells of that row through it.
  Cell& At(int row, int column) {
    ++row_writes_[static_cast<size_t>(row - 1)];
    return cells_[Index(row, column)];
  }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // How many times a row (1-based, in range) was counted as written: by the
  // non-const At, and by a Resize that changed the size (every row). A
  // renderer passes over a row whose count is the one it saw at its last
  // frame of this same screen (same Id) without reading its cells; the
  // counts of two screens of different Ids say nothing of each other.
  uint64_t RowWrites(int row) const { return row_writes_[static_cast<size_t>(row - 1)]; }

  // A number no other Screen object of this process has had (a copy, or a
  // screen assigned to, takes a new one), never 0.
  uint64_t Id() const { return id_; }

  // The characters of one row in UTF-8, for tests and diagnostics: one per
  // cell, a wide character once for its two cells (a character that is no
  // Unicode scalar as U+FFFD).
  std::string RowText(int row) const;

  CursorState cursor;

  // The contents: size, cells and cursor (not the write counts or the Id).
  friend bool operator==(const Screen& a, const Screen& b) {
    return a.rows_ == b.rows_ && a.columns_ == b.columns_ && a.cursor == b.cursor &&
           a.cells_ == b.cells_;
  }

 private:
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) +
           static_cast<size_t>(column - 1);
  }

  static uint64_t NewId() noexcept;

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  std::vector<uint64_t> row_writes_;  // for every row, RowWrites
  uint64_t id_ = NewId();
};

}  // namespace fmtinput

#pragma GCC visibility pop
