// Rows of text read off a screen in tests, with their trailing blanks cut:
// from the screen model (a console's, the in-memory one's) and from a
// pseudo-terminal alike, so that golden rows are written the same way for
// both.
#pragma once

#include <string>

#include "fmtinput/console/console.h"
#include "fmtinput/console/screen.h"
#include "fmtinput/unicode/unicode.h"
#include "pty_terminal.h"

namespace fmtinput {

// `text` from `column` on, trailing blanks cut.
inline std::string TrimmedFrom(std::string text, int column) {
  text.erase(0, static_cast<size_t>(column - 1));
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The row from `column` on, trailing blanks cut: on the screen model, and
// as libvterm shows it.
inline std::string Row(const Screen& screen, int row, int column = 1) {
  return TrimmedFrom(screen.RowText(row), column);
}
inline std::string Row(const PtyTerminal& term, int row, int column = 1) {
  return TrimmedFrom(term.RowText(row), column);
}
// On a console's screen model (a MemoryConsole in tests).
inline std::string Row(const Console& console, int row, int column = 1) {
  return Row(console.screen(), row, column);
}

// The UTF-8 text of `count` cells of a row from `column` on, a wide
// character once for its two cells: what a field of that width shows.
inline std::string Cells(const Screen& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count && c <= screen.Columns(); ++c) {
    const Cell& cell = screen.At(row, c);
    if (!cell.IsContinuation()) AppendUtf8(text, cell.ch);
  }
  return text;
}

}  // namespace fmtinput
