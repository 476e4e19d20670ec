#include "renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fmtinput/unicode/unicode.h"
#include "texts.h"

namespace fmtinput {

namespace {

using terminal_texts::Fill;
using terminal_texts::Tr;

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kResetPen = "\x1b[0m";
constexpr std::string_view kClearDisplay = "\x1b[H\x1b[2J";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// ESC in octal where a hex digit follows, which \x1b would take in.
constexpr std::string_view kIndex = "\033D";
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";

void AppendNumber(std::string& out, int number) { out += std::to_string(number); }

// CSI n <final>, with n left out when it is 1 (the default of every move).
std::string CsiCount(int count, char final_byte) {
  std::string out(kCsi);
  if (count != 1) AppendNumber(out, count);
  out.push_back(final_byte);
  return out;
}

std::string CursorPosition(int row, int column) {
  std::string out(kCsi);
  if (row != 1 || column != 1) AppendNumber(out, row);
  if (column != 1) {
    out.push_back(';');
    AppendNumber(out, column);
  }
  out.push_back('H');
  return out;
}

std::string_view ShapeSequence(CursorDialect dialect, std::optional<CursorShape> shape) {
  if (dialect == CursorDialect::kLinuxConsole) {
    if (!shape) return "\x1b[?0c";
    return *shape == CursorShape::kBlock ? "\x1b[?6c" : "\x1b[?2c";
  }
  if (!shape) return "\x1b[0 q";
  switch (*shape) {
    case CursorShape::kBlock: return "\x1b[2 q";
    case CursorShape::kUnderline: return "\x1b[4 q";
    case CursorShape::kBar: return "\x1b[6 q";
  }
  return "\x1b[0 q";
}

// The SGR parameters of a colour: `base` 30 (foreground) or 40
// (background) plus the index for the eight named colours, 60 more for
// their bright forms, base + 8 with ;5;n or ;2;r;g;b for the rest.
void AppendColour(std::string& out, Color colour, int base) {
  if (colour.is_direct()) {
    AppendNumber(out, base + 8);
    out += ";2;";
    AppendNumber(out, colour.red());
    out.push_back(';');
    AppendNumber(out, colour.green());
    out.push_back(';');
    AppendNumber(out, colour.blue());
    return;
  }
  const int index = colour.index();
  if (index < 8) {
    AppendNumber(out, base + index);
  } else if (index < 16) {
    AppendNumber(out, base + 60 + index - 8);
  } else {
    AppendNumber(out, base + 8);
    out += ";5;";
    AppendNumber(out, index);
  }
}

// A code point that a terminal would act on instead of drawing.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

bool IsBlank(const Cell& cell) {
  return !cell.IsContinuation() && (cell.ch == ' ' || cell.ch == 0);
}

// Held in the front copy for a cell whose look on the terminal is not
// known: no model's cell equals it (their reserved byte is always 0).
constexpr Cell kUnknownCell{U' ', NamedColor::kWhite, NamedColor::kBlack, 1, {1, 0, 0}};

// The first cell of a row: the cells of a row lie one after another.
const Cell* RowCells(const Screen& screen, int row) { return &screen.At(row, 1); }

// Both screens are of one size.
// A cell has no padding, so equal cells are equal bytes: one memcmp a row,
// where comparing member by member cost the frame twenty times as much.
static_assert(std::has_unique_object_representations_v<Cell>, "a Cell must have no padding");
bool SameBytes(const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof(Cell)) == 0; }

bool RowsEqual(const Screen& a, const Screen& b, int row) {
  return std::memcmp(RowCells(a, row), RowCells(b, row),
                     sizeof(Cell) * static_cast<size_t>(a.Columns())) == 0;
}

// True when the row holds a visible glyph or a coloured background.
bool RowHasText(const Screen& screen, int row) {
  const Cell* cells = RowCells(screen, row);
  return std::any_of(cells, cells + screen.Columns(), [](const Cell& cell) {
    return !IsBlank(cell) || cell.bg != NamedColor::kBlack;
  });
}

// The characters of UTF-8 `text` (its bytes that begin one).
size_t CharCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

// The bytes of the first `count` characters of UTF-8 `text`.
size_t BytesOfChars(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return at;
}

// Splits the notice into lines of at most `width` characters at spaces; a
// word longer than a line is cut between two characters (a translation's
// letters may take more than a byte; each takes one column).
std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(start, end - start));
    start = end + 1;
    while (CharCount(word) > width) {  // a word longer than the line is cut
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      const size_t cut = BytesOfChars(word, width);
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    if (!line.empty() && CharCount(line) + 1 + CharCount(word) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The layout as drawn: an inline region's size within the screen's bounds,
// a full screen the PC screen's.
RenderLayout Bounded(RenderLayout layout) {
  layout.rows = Screen::ClampRows(layout.rows, layout.columns);
  layout.columns = Screen::ClampColumns(layout.columns);
  if (!layout.inline_region) {
    layout.rows = Screen::kDefaultRows;
    layout.columns = Screen::kDefaultColumns;
  }
  return layout;
}

}  // namespace

CursorDialect CursorDialectForTerm(const char* term) {
  if (term == nullptr) return CursorDialect::kXterm;
  const std::string_view name(term);
  // "linux" and its variants such as "linux-16color".
  if (name == "linux" || name.starts_with("linux-")) return CursorDialect::kLinuxConsole;
  return CursorDialect::kXterm;
}

void AppendGlyph(std::string& out, char32_t ch) {
  if (ch == 0) ch = U' ';
  // Never let a control character or one that is not shown reach the
  // terminal, whoever put it into the cell.
  if (IsClusterCode(ch)) {
    if (ClusterWidth(ch) >= 0) {
      AppendUtf8(out, ch);
      return;
    }
    ch = U'\uFFFD';
  }
  if (IsControl(ch) || CharWidth(ch) < 0) ch = U'\uFFFD';
  AppendUtf8(out, ch);
}

// What the terminal shows is made the layout's size at once: the first
// frame would make it so, and a region of a row or two need not start as
// a whole screen's cells.
Renderer::Renderer(CursorDialect dialect, bool monochrome, RenderLayout layout)
    : dialect_(dialect),
      monochrome_(monochrome),
      layout_(Bounded(layout)),
      front_(layout_.rows, layout_.columns) {}

void Renderer::Resize(int rows, int columns) {
  layout_.rows = Screen::ClampRows(rows, columns);
  layout_.columns = Screen::ClampColumns(columns);
  Invalidate();
}

Renderer::Position Renderer::Area(const Screen& screen) const {
  return {std::min(layout_.rows, screen.Rows()), std::min(layout_.columns, screen.Columns())};
}

int Renderer::LastTextRow(const std::vector<int>& erased) const {
  for (auto row = static_cast<int>(text_rows_.size()); row >= 1; --row) {
    if (text_rows_[static_cast<size_t>(row - 1)] &&
        std::find(erased.begin(), erased.end(), row) == erased.end()) {
      return row;
    }
  }
  return 0;
}

void Renderer::ShiftFirstRow(int shift, int columns) {
  shift_ = std::max<int>(shift, 0);
  shifted_columns_ = std::max<int>(columns, 1);
  at_cursor_ = false;
  Invalidate();
}

void Renderer::StartAtCursor(int columns) {
  ShiftFirstRow(0, columns);
  at_cursor_ = true;
}

void Renderer::PlaceFirstRow(int shift) {
  at_cursor_ = false;
  shift_ = std::max<int>(shift, 0);
  if (shift_ > 0 || shown_ != Shown::kScreen) return;
  // At column 1 the row shows all of the region's columns. Beyond those
  // drawn, the first frame's erase left blanks in the terminal's own
  // colours: a cell that shows so is in place, any other is drawn next.
  const int columns = std::min(layout_.columns, front_.Columns());
  for (int column = static_cast<int>(shifted_columns_ + 1); column <= columns; ++column) {
    Cell& cell = front_.At(1, column);
    const bool erased_look =
        IsBlank(cell) && cell.bg == NamedColor::kBlack && (monochrome_ || layout_.default_colours);
    if (erased_look) continue;
    cell = kUnknownCell;
    seen_screen_ = 0;  // no screen's Id: the row is compared, not passed over
  }
}

std::string Renderer::LeaveCursorLine() {
  std::string out;
  if (at_cursor_ && region_placed_) {
    out += kRestoreCursor;
    out += kEraseBelow;
  }
  out += "\r\n";
  Relocate();
  return out;
}

int Renderer::RowColumns(const Screen& screen, int row) const {
  const int columns = Area(screen).column;
  return row == 1 && Shifted() ? std::min(columns, shifted_columns_) : columns;
}

// From column 1 to the first row's first cell.
std::string Renderer::ShiftMove() const { return shift_ > 0 ? CsiCount(shift_, 'C') : ""; }

void Renderer::Relocate() {
  shift_ = 0;
  at_cursor_ = false;
  region_placed_ = false;
  room_ = 0;
  row_.reset();
  Invalidate();
}

void Renderer::TerminalResized() {
  if (layout_.inline_region && region_placed_) room_ = std::min<int>(room_, 1);
  Invalidate();
}

void Renderer::Invalidate() {
  shown_ = Shown::kNothing;
  cursor_.reset();
  pen_.reset();
  cursor_visible_.reset();
  cursor_shape_.reset();
}

std::string Renderer::Render(const Screen& screen) {
  std::string out;
  // A model of another size than the front copy is drawn afresh, and so is
  // every frame while the first row's column is unknown (there is one).
  const bool full = shown_ != Shown::kScreen || front_.Rows() != screen.Rows() ||
                    front_.Columns() != screen.Columns() || at_cursor_;
  if (full) BeginFullRedraw(out, screen);
  // Hide before drawing so that a cursor going away is never seen jumping.
  if (!screen.cursor.visible) SetCursorVisible(out, false);
  // A row not written since the last frame of this screen is passed over
  // unread, one equal to what the terminal shows with one comparison; an
  // editor's key writes a row or two.
  const bool tracked = !full && screen.Id() == seen_screen_ &&
                       seen_writes_.size() == static_cast<size_t>(screen.Rows());
  drawn_.clear();
  const int rows = Area(screen).row;
  for (int row = 1; row <= rows; ++row) {
    if (!full && ((tracked && !WrittenSince(screen, row)) || RowsEqual(screen, front_, row)))
      continue;
    DrawRow(out, screen, row, full);
    drawn_.push_back(row);
  }
  NoteRowWrites(screen);
  PlaceCursor(out, screen);
  ReadyPenForCursor(out, screen);
  // The front copy takes the drawn rows only after the cursor is placed: a
  // move that rewrites cells must find what the terminal showed before.
  for (const int row : drawn_) {
    std::copy(RowCells(screen, row), RowCells(screen, row) + screen.Columns(), &front_.At(row, 1));
    text_rows_[static_cast<size_t>(row - 1)] = RowHasText(screen, row);
  }
  front_.cursor = screen.cursor;
  shown_ = Shown::kScreen;
  if (at_cursor_) out += kAutowrapOn;
  return out;
}

bool Renderer::WrittenSince(const Screen& screen, int row) const {
  return screen.RowWrites(row) != seen_writes_[static_cast<size_t>(row - 1)];
}

void Renderer::NoteRowWrites(const Screen& screen) {
  seen_screen_ = screen.Id();
  seen_writes_.resize(static_cast<size_t>(screen.Rows()));
  for (int row = 1; row <= screen.Rows(); ++row) {
    seen_writes_[static_cast<size_t>(row - 1)] = screen.RowWrites(row);
  }
}

void Renderer::BeginFullRedraw(std::string& out, const Screen& screen) {
  if (front_.Rows() != screen.Rows() || front_.Columns() != screen.Columns()) {
    front_ = Screen(screen.Rows(), screen.Columns());
  }
  text_rows_.assign(static_cast<size_t>(screen.Rows()), false);
  // The reset drops any attribute the shell left on (bold, reverse, ...), so
  // the clear paints the terminal's own background outside the 80x25 area.
  out += kResetPen;
  ForgetPen();
  SetCursorVisible(out, false);
  if (layout_.inline_region) {
    StartRegion(out);
    // After the cursor is saved: a terminal whose DECRC restores autowrap
    // as well gets it back on, not off.
    if (at_cursor_) out += kAutowrapOff;
    out += kEraseBelow;
  } else {
    out += kClearDisplay;
  }
  cursor_ = Position{1, 1};
  row_ = 1;
}

// The pen after a reset (or DECRC, which restores the reset pen saved).
void Renderer::ForgetPen() {
  pen_.reset();
  if (layout_.default_colours && !monochrome_) pen_ = Pen{NamedColor::kWhite, NamedColor::kBlack};
}

void Renderer::StartRegion(std::string& out) {
  const bool fresh = !region_placed_;
  GoToRegionTop(out);
  // Room for the whole region below its first row: line feeds scroll the
  // terminal when the region would pass its last row, then the cursor goes
  // back up. A region that had room keeps it until the terminal is resized
  // (see TerminalResized).
  if (room_ < layout_.rows) {
    if (layout_.rows > 1) {
      const auto feeds = static_cast<size_t>(layout_.rows - 1);
      if (at_cursor_) {
        // The column is not known: IND keeps it, where LF may not.
        for (size_t i = 0; i < feeds; ++i) out += kIndex;
      } else {
        out.append(feeds, '\n');
      }
      out += CsiCount(layout_.rows - 1, 'A');
      // A line feed may have taken the cursor to column 1 (ONLCR).
      if (shift_ > 0) out += '\r' + ShiftMove();
    }
    room_ = layout_.rows;
  }
  // At the cursor: its place, the first row's first cell, for the way back.
  if (at_cursor_ && fresh) out += kSaveCursor;
}

// To column 1 of the region's first row, wherever the cursor stands in it;
// a region not placed yet starts at the cursor's line. A first row that a
// lower terminal scrolled away is out of reach: the move stops at the top
// row, which the region then starts from, over nothing but itself.
void Renderer::GoToRegionTop(std::string& out) {
  if (region_placed_ && at_cursor_) {
    out += kRestoreCursor;
    ForgetPen();
    return;
  }
  if (region_placed_ && row_) {
    if (*row_ > 1) out += CsiCount(*row_ - 1, 'A');
    out += '\r' + ShiftMove();
    return;
  }
  if (!at_cursor_) out += '\r' + ShiftMove();
  region_placed_ = true;
  room_ = 1;
}

void Renderer::DrawRow(std::string& out, const Screen& screen, int row, bool full) {
  const int columns = RowColumns(screen, row);
  const Cell* cells = RowCells(screen, row);
  const Cell* shown = RowCells(front_, row);
  // Only the span from the first changed cell to the last is gone through:
  // a key changes a cell or two of a row, and the cells outside the span are
  // equal, passed over all the same. Cells compare as bytes (see RowsEqual).
  int first = 0;
  int end = columns;
  if (!full) {
    // Four cells (64 bytes) at a time, then cell by cell.
    constexpr int kBlock = 4;
    while (end - first >= kBlock &&
           std::memcmp(cells + first, shown + first, kBlock * sizeof(Cell)) == 0)
      first += kBlock;
    while (first < end && SameBytes(cells[first], shown[first])) ++first;
    while (end - first >= kBlock &&
           std::memcmp(cells + end - kBlock, shown + end - kBlock, kBlock * sizeof(Cell)) == 0)
      end -= kBlock;
    while (end > first && SameBytes(cells[end - 1], shown[end - 1])) --end;
  }
  for (int index = first; index < end; ++index) {
    const Cell& cell = cells[index];
    // A wide character's second cell was written with its first: a change
    // of either changes the first (they share colours).
    if (cell.IsContinuation()) continue;
    if (!full && SameBytes(cell, shown[index])) continue;
    const Position at{row, static_cast<int>(index + 1)};
    MoveTo(out, screen, at);
    WriteCell(out, cell, at, columns);
  }
}

void Renderer::WriteCell(std::string& out, const Cell& cell, Position at, int columns) {
  SetPen(out, Pen{cell.fg, cell.bg});
  // A wide character whose right half lies beyond the region is shown as a
  // blank: a terminal would wrap it to the next line.
  const bool wide = cell.width == 2 && at.column < columns;
  AppendGlyph(out, cell.width == 2 && !wide ? U' ' : cell.ch);
  const int last = wide ? static_cast<int>(at.column + 1) : at.column;
  // After the last column terminals differ (pending wrap or not): only an
  // absolute move, or a CR on the same row, is safe from there.
  row_ = at.row;
  // A cluster of several characters may be drawn wider or narrower by a
  // terminal than its first character's width (an emoji ZWJ sequence, a
  // flag): the next cell is reached by a move that does not count on it.
  if (last == columns || IsClusterCode(cell.ch)) {
    cursor_.reset();
  } else {
    cursor_ = Position{at.row, static_cast<int>(last + 1)};
  }
}

void Renderer::MoveTo(std::string& out, const Screen& screen, Position to) {
  if (cursor_ == to) return;
  // One to three cells back along the row (Backspace's move): as many
  // backspaces, shorter than every other way there unless the cell is in
  // the terminal's first column, where a CR alone goes. Decided before the
  // other ways are built, which would cost this move more than the rest of
  // its frame.
  if (cursor_ && to.row == cursor_->row && to.column < cursor_->column &&
      cursor_->column - to.column <= 3 && to.column + Offset(to.row) > 1) {
    out.append(static_cast<size_t>(cursor_->column - to.column), '\b');
    cursor_ = to;
    row_ = to.row;
    return;
  }
  std::string best;
  if (layout_.inline_region) {
    // Relative moves only; with the column unknown (after the region's last
    // column), a CR on the known row.
    best = CarriageReturnMove(row_.value_or(to.row), to);
  } else {
    best = CursorPosition(to.row, to.column);
  }
  if (cursor_) {
    // Between the first row and another, while the first row's column is
    // unknown, only CR or DECRC know where they go.
    const bool relative = !at_cursor_ || (to.row == 1) == (cursor_->row == 1);
    if (relative) {
      std::string candidate = RelativeMove(to);
      if (candidate.size() < best.size()) best = std::move(candidate);
    }
    std::string candidate = CarriageReturnMove(cursor_->row, to);
    if (candidate.size() < best.size()) best = std::move(candidate);
    std::optional<std::string> rewrite = RewriteMove(screen, to);
    if (rewrite && rewrite->size() < best.size()) best = std::move(*rewrite);
  }
  if (at_cursor_ && best.starts_with(kRestoreCursor)) ForgetPen();
  out += best;
  cursor_ = to;
  row_ = to.row;
}

// Up/down then right/left from the known cursor place.
std::string Renderer::RelativeMove(Position to) const {
  std::string out;
  const int rows = to.row - cursor_->row;
  const int columns = (to.column + Offset(to.row)) - (cursor_->column + Offset(cursor_->row));
  if (rows < 0) out += CsiCount(-rows, 'A');
  if (rows > 0) out += CsiCount(rows, 'B');
  if (columns > 0) out += CsiCount(columns, 'C');
  if (columns < 0 && columns >= -3) out.append(static_cast<size_t>(-columns), '\b');
  if (columns < -3) out += CsiCount(-columns, 'D');
  return out;
}

// CR to column 1, then up/down and right. To the first row while its
// column is unknown: DECRC to its first cell, then right.
std::string Renderer::CarriageReturnMove(int from_row, Position to) const {
  if (at_cursor_ && to.row == 1) {
    std::string out(kRestoreCursor);
    if (to.column > 1) out += CsiCount(to.column - 1, 'C');
    return out;
  }
  std::string out = "\r";
  const int rows = to.row - from_row;
  if (rows < 0) out += CsiCount(-rows, 'A');
  if (rows > 0) out += CsiCount(rows, 'B');
  const int column = to.column + Offset(to.row);
  if (column > 1) out += CsiCount(column - 1, 'C');
  return out;
}

// Moving right along the row by writing again the cells in between, when
// they are unchanged and in the colours already set: for a gap of a cell or
// two this is cheaper than any cursor sequence.
std::optional<std::string> Renderer::RewriteMove(const Screen& screen, Position to) const {
  if (shown_ != Shown::kScreen || !pen_ || to.row != cursor_->row || to.column <= cursor_->column) {
    return std::nullopt;
  }
  std::string out;
  for (int column = cursor_->column; column < to.column; ++column) {
    const Cell& cell = screen.At(to.row, column);
    if (cell != front_.At(to.row, column) || Pen{cell.fg, cell.bg} != *pen_ || cell.width != 1 ||
        IsClusterCode(cell.ch))
      return std::nullopt;
    AppendGlyph(out, cell.ch);
    if (out.size() > 8) return std::nullopt;  // no cheaper than a CUP any more
  }
  return out;
}

void Renderer::SetPen(std::string& out, Pen pen) {
  if (monochrome_) {
    // Two pens only, kept as the colours they stand for: reverse or not.
    const bool reverse = pen.bg != NamedColor::kBlack;
    pen = reverse ? Pen{NamedColor::kBlack, NamedColor::kWhite}
                  : Pen{NamedColor::kWhite, NamedColor::kBlack};
    if (pen_ == pen) return;
    out += reverse ? "\x1b[7m" : "\x1b[27m";
    pen_ = pen;
    return;
  }
  if (pen_ == pen) return;
  out += kCsi;
  const bool fg_changes = !pen_ || pen_->fg != pen.fg;
  const bool bg_changes = !pen_ || pen_->bg != pen.bg;
  const bool own = layout_.default_colours;
  if (fg_changes) {
    if (own && pen.fg == NamedColor::kWhite) {
      AppendNumber(out, 39);
    } else {
      AppendColour(out, pen.fg, 30);
    }
  }
  if (fg_changes && bg_changes) out.push_back(';');
  if (bg_changes) {
    if (own && pen.bg == NamedColor::kBlack) {
      AppendNumber(out, 49);
    } else {
      AppendColour(out, pen.bg, 40);
    }
  }
  out.push_back('m');
  pen_ = pen;
}

void Renderer::SetCursorVisible(std::string& out, bool visible) {
  if (cursor_visible_ == visible) return;
  out += visible ? kShowCursor : kHideCursor;
  cursor_visible_ = visible;
}

void Renderer::SetCursorShape(std::string& out, CursorShape shape) {
  if (cursor_shape_ == shape) return;
  out += ShapeSequence(dialect_, shape);
  cursor_shape_ = shape;
}

void Renderer::PlaceCursor(std::string& out, const Screen& screen) {
  const CursorState& cursor = screen.cursor;
  if (!cursor.visible) return;
  // The column after the last cell is shown on the last cell.
  const Position area = Area(screen);
  const int row = std::clamp<int>(cursor.row, 1, area.row);
  const int column = std::clamp<int>(cursor.column, 1, RowColumns(screen, row));
  MoveTo(out, screen, Position{row, column});
  SetCursorShape(out, cursor.shape);
  SetCursorVisible(out, true);
}

void Renderer::ReadyPenForCursor(std::string& out, const Screen& screen) {
  const CursorState& cursor = screen.cursor;
  if (!cursor.visible) return;
  // A typed key writes its glyph at the cursor in that cell's colours: set
  // them now, while the frame is written anyway, so that the next key's
  // frame is the glyph alone (and a one-cell move right the cell rewritten).
  const Position area = Area(screen);
  const int row = std::clamp<int>(cursor.row, 1, area.row);
  const int column = std::clamp<int>(cursor.column, 1, RowColumns(screen, row));
  const Cell& cell = screen.At(row, column);
  SetPen(out, Pen{cell.fg, cell.bg});
}

std::string Renderer::RenderTooSmall(int rows, int columns) {
  if (shown_ == Shown::kNotice && notice_rows_ == rows && notice_columns_ == columns) return {};
  std::string out(kResetPen);
  pen_.reset();
  SetCursorVisible(out, false);
  std::string text;
  size_t max_lines = static_cast<size_t>(std::max(rows, 0));
  if (layout_.inline_region) {
    // In the region, from its first row: the output above stays. Only the
    // notice's lines are made room for: a region taller than the terminal
    // would scroll the earlier output away for nothing.
    GoToRegionTop(out);
    out += kEraseBelow;
    // The sizes first: a region of one row shows only the first line.
    const int needed = std::max<int>(layout_.columns, FirstRowEnd());
    if (columns < needed) {
      text = Fill(Tr("Needs {needed} columns, has {has}. Please make the terminal wider."),
                  {{"needed", std::to_string(needed)}, {"has", std::to_string(columns)}});
    } else {
      text = Fill(Tr("Needs {needed} rows, has {has}. Please make the terminal taller."),
                  {{"needed", std::to_string(layout_.rows)}, {"has", std::to_string(rows)}});
    }
    max_lines = std::min(max_lines, static_cast<size_t>(layout_.rows));
  } else {
    out += kClearDisplay;
    text = Fill(Tr("This program needs a terminal of at least {columns} columns by {rows} rows; "
                   "this one has {has_columns} by {has_rows}. Please make it larger."),
                {{"columns", std::to_string(layout_.columns)},
                 {"rows", std::to_string(layout_.rows)},
                 {"has_columns", std::to_string(columns)},
                 {"has_rows", std::to_string(rows)}});
  }
  // One column is kept free so that no line ends in the last column.
  const size_t width = static_cast<size_t>(std::max(columns - 1 - shift_, 1));
  std::vector<std::string> lines = WrapWords(text, width);
  lines.resize(std::min(lines.size(), max_lines));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (layout_.inline_region) {
      if (i > 0) out += "\r\n";
    } else {
      out += CursorPosition(static_cast<int>(i + 1), 1);
    }
    out += lines[i];
  }
  shown_ = Shown::kNotice;
  notice_rows_ = rows;
  notice_columns_ = columns;
  notice_lines_ = static_cast<int>(lines.size());
  // Inline, what lies below the notice is not known to be there any more
  // (the terminal may be lower than the region): room is made again.
  if (layout_.inline_region) room_ = std::max<int>(notice_lines_, 1);
  cursor_.reset();
  row_ = static_cast<int>(std::max<size_t>(lines.size(), 1));
  return out;
}

std::string Renderer::RenderPlain(const Screen& screen, int columns) {
  std::string out(kResetPen);
  if (layout_.inline_region) {
    StartRegion(out);
    out += kEraseBelow;
  } else {
    out += kClearDisplay;
  }
  const Position area = Area(screen);
  const int width = static_cast<int>(std::clamp(columns - 1, 1, static_cast<int>(area.column)));
  std::vector<std::string> lines;
  size_t last = 0;  // lines up to the last with text
  for (int row = 1; row <= area.row; ++row) {
    std::string line;
    int text_end = 0;
    const int row_width = std::max<int>(static_cast<int>(width - Offset(row)), 1);
    for (int column = 1; column <= row_width; ++column) {
      const Cell& cell = screen.At(row, column);
      // A wide character that the cut would split is left out.
      if (cell.width == 2 && column == row_width) break;
      if (!IsBlank(cell)) text_end = column;
    }
    for (int column = 1; column <= text_end; ++column) {
      const Cell& cell = screen.At(row, column);
      if (!cell.IsContinuation()) AppendGlyph(line, cell.ch);
    }
    if (text_end > 0) last = lines.size() + 1;
    lines.push_back(std::move(line));
  }
  for (size_t i = 0; i < last; ++i) out += lines[i] + "\r\n";
  Relocate();
  return out;
}

std::string Renderer::LeaveSequence(const std::vector<int>& erase) const {
  // The reset comes before any line feed: a terminal that scrolls fills the
  // new line with the current background, and before the erasing, which
  // fills with it too.
  std::string out(kResetPen);
  if (at_cursor_) out += kAutowrapOn;  // a frame cut short may have left it off
  std::optional<int> at = row_;
  out += EraseRows(erase, at);
  // The cursor ends below the last row with text that stays: where it
  // ends when the program erases those rows itself and then ends.
  if (layout_.inline_region) {
    if (at) out += InlineLeaveMove(*at, erase);
  } else if (shown_ == Shown::kScreen) {
    const int last = LastTextRow(erase);
    if (last == 0) {
      out += CursorPosition(1, 1);
    } else {
      out += CursorPosition(last, 1);
      out += "\r\n";
    }
  } else if (shown_ == Shown::kNotice) {
    out += kClearDisplay;
  }
  out += ShapeSequence(dialect_, std::nullopt);
  out += kShowCursor;
  return out;
}

// The dialect and whether the layout is inline, which LeaveSequence reads
// too, never change after construction.
Renderer::LeaveState Renderer::LeaveStateNow() const {
  return {static_cast<uint8_t>(shown_),
          row_,
          LastTextRow(),
          front_.Rows(),
          layout_.rows,
          shift_,
          notice_lines_,
          at_cursor_};
}

// Erases every row of `rows` that the screen shows (inline: that the
// region shows); `at` is the cursor's row (inline), then the last erased.
std::string Renderer::EraseRows(const std::vector<int>& rows, std::optional<int>& at) const {
  std::string out;
  if (shown_ != Shown::kScreen) return out;
  for (const int row : rows) {
    if (row < 1 || row > front_.Rows() || row > layout_.rows) continue;
    if (!layout_.inline_region) {
      out += CursorPosition(row, 1);
    } else {
      if (!at) continue;             // nowhere known to move from
      if (row == 1 && at_cursor_) {  // the text before the region stays
        out += kRestoreCursor;
        out += "\x1b[K";
        at = row;
        continue;
      }
      if (row < *at) out += CsiCount(*at - row, 'A');
      if (row > *at) out += CsiCount(row - *at, 'B');
      out += '\r';
      at = row;
      if (row == 1 && shift_ > 0) {  // the text before the region stays
        out += ShiftMove() + "\x1b[K";
        continue;
      }
    }
    out += "\x1b[2K";
  }
  return out;
}

std::string Renderer::InlineLeaveMove(int from, const std::vector<int>& erased) const {
  // Below the last row with text of the region that is not erased (the
  // notice's last line), at column 1; the region's first row when it holds
  // nothing.
  if (shown_ == Shown::kNothing || !row_) return {};
  int last = 0;
  if (shown_ == Shown::kScreen) last = LastTextRow(erased);
  if (shown_ == Shown::kNotice) last = notice_lines_;
  const int target = std::max<int>(last, 1);
  std::string out;
  if (target < from) out += CsiCount(from - target, 'A');
  if (target > from) out += CsiCount(target - from, 'B');
  out += '\r';
  // A shifted first row shares its line with the text before it.
  if (last > 0 || Shifted()) out += '\n';
  return out;
}

}  // namespace fmtinput
