// The renderer: turns the difference between the screen model and what the
// terminal already shows into one string of bytes for one write().
//
// It keeps a front copy of the screen (what the terminal shows), the
// terminal's cursor place, the colours last set and the cursor's visibility
// and shape, so that a frame writes only what changed: a typed character in
// overtype mode costs its glyph and perhaps a colour or a cursor move, not a
// redraw of the field. Every cell's character is written in UTF-8, a wide
// character once for its two cells, and never as a control character.
//
// Control sequences written (ESC is 0x1B, CSI is ESC [):
//   CSI r ; c H    CUP     cursor to row r, column c (CSI r H for column 1,
//                          CSI H for the top-left cell)
//   CSI n A / B    CUU/CUD cursor up / down n rows (n omitted for 1)
//   CSI n C / D    CUF/CUB cursor right / left n columns (n omitted for 1)
//   BS (0x08)              cursor left one column (cheaper than CUB for 1-3)
//   CR LF                  to column 1 of the next line (only when handing
//                          the terminal back, to leave room for the prompt)
//   CSI 2 J        ED      erase the whole display (full redraw, notice)
//   CSI 2 K        EL      erase the whole line (rows meant to go with the
//                          program, when handing the terminal back)
//   CSI K          EL      erase to the end of the line (a shifted first
//                          row's, keeping the text before it)
//   CSI J          ED      erase from the cursor to the end of the display
//                          (inline: the region and what lies below it)
//   LF                     inline: make room for the region, scrolling the
//                          terminal when the region would pass its last row
//   ESC D          IND     the same, keeping the column (a first row drawn
//                          before its column is known, see StartAtCursor)
//   ESC 7 / ESC 8  DECSC/DECRC  save / restore the cursor: that first row's
//                          first cell, reached again without its column
//   CSI ? 7 l / h  DECAWM  autowrap off while such a frame is written (a
//                          first row past the right edge must not wrap and
//                          scroll), on again at its end
//   CSI 39 / 49 m  SGR     the terminal's own colours (default_colours)
//   CSI 0 m        SGR     reset colours and attributes
//   CSI f ; b m    SGR     colours: f 30-37 / 90-97, b 40-47 / 100-107 (the
//                          named colours), 38;5;n / 48;5;n (the rest of the
//                          palette), 38;2;r;g;b / 48;2;r;g;b (direct colour)
//   CSI 7 m / 27 m SGR     reverse video on / off (monochrome, for NO_COLOR)
//   CSI ? 25 h / l DECTCEM show / hide the cursor
//   CSI 2 SP q     DECSCUSR steady block cursor (xterm family)
//   CSI 4 SP q     DECSCUSR steady underline cursor
//   CSI 6 SP q     DECSCUSR steady bar cursor
//   CSI 0 SP q     DECSCUSR the terminal's default cursor
//   CSI ? 6 c              Linux console: block cursor
//   CSI ? 2 c              Linux console: underline cursor (also for a bar,
//                          which it has not)
//   CSI ? 0 c              Linux console: default cursor
// The bell (BEL) is added by the backend, not here. No alternate screen and
// no other mode is ever switched (autowrap is back on when the frame that
// turned it off ends, and in the hand-back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/screen.h"

namespace fmtinput {

// The two ways terminals take a cursor shape.
enum class CursorDialect {
  kXterm,         // DECSCUSR: xterm, VTE, kitty, tmux, screen and the like
  kLinuxConsole,  // the Linux virtual console's CSI ? n c
};

// The dialect for a value of the TERM variable (null or empty counts as xterm).
CursorDialect CursorDialectForTerm(const char* term);

// Appends the UTF-8 text a cell with this character shows: the character
// itself; 0 gives a space, and a control character or one that is not shown
// (CharWidth -1) gives U+FFFD. Never a control character.
void AppendGlyph(std::string& out, char32_t ch);

// Where and how the screen model is shown.
struct RenderLayout {
  // false: the model's first `rows` rows and `columns` columns (the PC's
  // 80x25 unless resized) at the terminal's top-left, reached with absolute
  // moves; the terminal is cleared on a full redraw.
  // true: the model's first `rows` rows and `columns` columns as a region
  // that starts at column 1 of the line the cursor is on at the first frame
  // (its first row further right after Renderer::ShiftFirstRow);
  // the terminal scrolls up to make room when that line is near its bottom.
  // Only relative moves are used and only the region and what lies below it
  // is ever erased, so earlier output above the region stays intact. A
  // terminal resized moves the cursor with what it shows, so the region is
  // found again from the cursor; a notice shown while the terminal is too
  // low takes only its own lines, and the region then starts at its line,
  // below whatever the terminal still shows above it.
  bool inline_region = false;
  // Inline: the region's size. Full screen: always 80x25 at first (see
  // Renderer::Resize). Never more than the model's is drawn.
  int rows = Screen::kDefaultRows;
  int columns = Screen::kDefaultColumns;
  // Cells in 7 on 0 (the console's normal colours) are written in the
  // terminal's own colours (SGR 39 / 49), so that a light-themed terminal
  // keeps its look around the fields.
  bool default_colours = false;
};

class Renderer {
 public:
  // `monochrome`: no colour is ever written; a cell with a background other
  // than black (the field's 0 on 7) is drawn in reverse video, every other
  // cell in the terminal's own colours.
  explicit Renderer(CursorDialect dialect = CursorDialect::kXterm, bool monochrome = false,
                    RenderLayout layout = {});

  // Forgets what the terminal shows, so that the next Render clears the
  // terminal and draws every cell (at start, after a resize or SIGCONT). An
  // inline region is redrawn where it is.
  void Invalidate();

  // For an inline region: forgets where the region is as well, so that the
  // next Render starts a new region at the cursor's line (after the terminal
  // was handed back and taken again, when the shell has written below the
  // old one). The same as Invalidate on the full screen.
  void Relocate();

  // The terminal was resized: as Invalidate, and inline, of the region's
  // rows only the cursor's is known to be on the terminal still. Terminals
  // move the cursor with what they show, but what happens to the lines
  // below it differs (tmux and xterm.js cut them when the terminal gets
  // lower, libvterm and xterm scroll the lines above away instead), so the
  // next Render makes room below the region's first row again, from the
  // cursor, scrolling the terminal only as far as it must.
  void TerminalResized();

  // The area drawn becomes rows x columns (the region's, inline), and the
  // next Render redraws it in full: for a terminal whose size the model
  // follows.
  void Resize(int rows, int columns);

  // Inline, before the region is first drawn: its first row starts `shift`
  // columns right of column 1 (after text already on the cursor's line,
  // which is kept) and shows its first `columns` cells only; the rows below
  // start at column 1. Only that row's end of line is ever erased. Relocate
  // puts the first row back at column 1.
  void ShiftFirstRow(int shift, int columns);

  // Inline, before the region is first drawn, while the terminal has not yet
  // said where its cursor is: the first row starts at the cursor, wherever
  // that is on its line, and shows its first `columns` cells only (as after
  // ShiftFirstRow); the rows below start at column 1. The first frame keeps
  // the cursor's column while it makes room (IND), saves the cursor there
  // (DECSC) and comes back to that row with DECRC, with autowrap off while
  // it is written: a row that runs past the right edge is cut there and
  // scrolls nothing. Then, once the column is known, PlaceFirstRow or
  // LeaveCursorLine.
  void StartAtCursor(int columns);
  // The column found: the region drawn since StartAtCursor stays where it
  // is, its first row `shift` columns right of column 1 (0: at column 1,
  // showing all of the region's columns; the next Render draws those not
  // drawn yet that the erase did not leave as they should be).
  void PlaceFirstRow(int shift);
  // The column found, with no room after the text: the bytes that erase
  // what was drawn since StartAtCursor (from the cursor's old place to the
  // end of the display) and go to column 1 of the next line, where the next
  // Render starts the region afresh.
  std::string LeaveCursorLine();

  // The terminal column where a shifted first row ends; 0 when not shifted.
  int FirstRowEnd() const { return shift_ > 0 ? static_cast<int>(shift_ + shifted_columns_) : 0; }

  const RenderLayout& layout() const { return layout_; }

  // Returns the bytes that make the terminal show `screen` at its top-left
  // (or in its inline region), given what it showed after the previous call;
  // empty when nothing changed. The terminal must have at least the
  // layout's rows and columns (inline: layout().columns columns). A model
  // of another size than the last one drawn is drawn in full.
  std::string Render(const Screen& screen);

  // Returns the bytes that replace whatever the terminal shows by a notice
  // saying it has `rows` x `columns` and needs the layout's size (inline: a
  // notice in the region saying how many columns or rows it needs, a
  // shifted first row's end included); empty
  // when that same notice is already shown. The next Render then redraws
  // fully.
  std::string RenderTooSmall(int rows, int columns);

  // The screen's text for a terminal too small to show it, as the program
  // ends: the notice cleared (inline: the region erased), then every row down
  // to the last with text, cut to the terminal's width less one column (so
  // that no line wraps), each ended by CR LF. A terminal with fewer rows
  // scrolls, keeping the last ones: the end of the report. Afterwards the
  // renderer holds that nothing of its own is shown (the hand-back then only
  // resets colours and the cursor).
  std::string RenderPlain(const Screen& screen, int columns);

  // The bytes that hand the terminal back: colours reset, the cursor shown
  // with the terminal's default shape and, when the screen is shown, at
  // column 1 of the line below its last row with text (a notice is cleared;
  // inline, the cursor ends below the notice). The screen's rows in `erase`
  // are erased first (where the screen is shown), and the cursor ends below
  // the last row with text that stays, as it would had the program erased
  // them itself. Depends only on what the terminal shows; changes nothing
  // here.
  std::string LeaveSequence(const std::vector<int>& erase = {}) const;

  // Everything of the renderer that LeaveSequence reads: two renderers (or
  // one at two times) with equal states give equal sequences for the same
  // rows to erase, so that a caller may keep the bytes it built last while
  // the state stays the same.
  struct LeaveState {
    uint8_t shown = 0;
    std::optional<int> row;
    int last_text_row = 0;
    int front_rows = 0;
    int layout_rows = 0;
    int shift = 0;
    int notice_lines = 0;
    bool at_cursor = false;
    friend bool operator==(const LeaveState&, const LeaveState&) = default;
  };
  LeaveState LeaveStateNow() const;

 private:
  struct Position {
    int row;
    int column;
    friend bool operator==(const Position&, const Position&) = default;
  };
  struct Pen {
    Color fg;
    Color bg;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  enum class Shown { kNothing, kScreen, kNotice };

  void BeginFullRedraw(std::string& out, const Screen& screen);
  bool WrittenSince(const Screen& screen, int row) const;
  void NoteRowWrites(const Screen& screen);
  Position Area(const Screen& screen) const;
  // The last row of the front copy with text, but for those in `erased`.
  int LastTextRow(const std::vector<int>& erased = {}) const;
  int Offset(int row) const { return row == 1 ? shift_ : 0; }
  bool Shifted() const { return shift_ > 0 || at_cursor_; }
  void ForgetPen();
  int RowColumns(const Screen& screen, int row) const;
  std::string ShiftMove() const;
  void DrawRow(std::string& out, const Screen& screen, int row, bool full);
  void WriteCell(std::string& out, const Cell& cell, Position at, int columns);
  void MoveTo(std::string& out, const Screen& screen, Position to);
  std::string RelativeMove(Position to) const;
  std::string CarriageReturnMove(int from_row, Position to) const;
  void StartRegion(std::string& out);
  void GoToRegionTop(std::string& out);
  std::string InlineLeaveMove(int from, const std::vector<int>& erased) const;
  std::string EraseRows(const std::vector<int>& rows, std::optional<int>& at) const;
  std::optional<std::string> RewriteMove(const Screen& screen, Position to) const;
  void SetPen(std::string& out, Pen pen);
  void SetCursorVisible(std::string& out, bool visible);
  void SetCursorShape(std::string& out, CursorShape shape);
  void PlaceCursor(std::string& out, const Screen& screen);
  void ReadyPenForCursor(std::string& out, const Screen& screen);

  CursorDialect dialect_;
  bool monochrome_;
  RenderLayout layout_;
  bool region_placed_ = false;  // inline: the region exists on the terminal
  int room_ = 0;                // inline: its rows known to lie on the terminal
  int shift_ = 0;               // inline: columns before the first row's first cell
  int shifted_columns_ = 0;     // inline, shifted: the first row's cells shown
  bool at_cursor_ = false;      // inline: the first row at the saved cursor, its column unknown
  std::optional<int> row_;      // inline: the cursor's row, even when its column is not known
  Shown shown_ = Shown::kNothing;
  Screen front_;                 // what the terminal shows, when kScreen
  std::vector<bool> text_rows_;  // for every row of front_: it holds text
  std::vector<int> drawn_;       // the rows the frame being made draws
  int notice_rows_ = 0;          // the size the notice was drawn for
  int notice_columns_ = 0;
  int notice_lines_ = 0;
  std::optional<Position> cursor_;  // unknown at start and after the last column
  std::optional<Pen> pen_;          // unknown until set after a reset
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;
  // The Id of the screen the last frame drew, and its rows' RowWrites then:
  // a row of that screen whose count is unchanged still equals front_.
  uint64_t seen_screen_ = 0;
  std::vector<uint64_t> seen_writes_;
};

}  // namespace fmtinput
