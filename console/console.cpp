#include "fmtinput/console/console.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

int Clamp(int value, int low, int high) { return static_cast<int>(std::clamp(value, low, high)); }

constexpr char32_t kReplacement = U'\uFFFD';

// Before a cell is written: when it is one half of a wide character, the
// other half becomes a blank in its colours, so that no pair is ever left
// split.
void Unpair(Screen& screen, int row, int column) {
  if (column < 1 || column > screen.Columns()) return;
  const Cell& cell = screen.At(row, column);
  int other = 0;
  if (cell.IsContinuation()) other = static_cast<int>(column - 1);
  if (cell.width == 2) other = static_cast<int>(column + 1);
  if (other < 1 || other > screen.Columns()) return;
  Cell& half = screen.At(row, other);
  half.ch = U' ';
  half.width = 1;
}

}  // namespace

Key PastedKey(char32_t character) {
  switch (character) {
    case 0: return Key::Ctrl(U' ');
    case 8: return Key::Named(KeyCode::kBackspace);
    case 127: return Key::Named(KeyCode::kBackspace, Modifiers::kCtrl);
    case U'\t': return Key::Named(KeyCode::kTab);
    case U'\r': return Key::Named(KeyCode::kEnter);
    case 27: return Key::Named(KeyCode::kEsc);
    default: break;
  }
  if (character < 0x20) return ControlKey(static_cast<uint8_t>(character));
  return Key::Char(character);
}

bool FilterTakesPaste(const KeyFilter& filter, std::string_view utf8) {
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    if (!piece.broken && !filter.Takes(PastedKey(piece.character))) return false;
  }
  return true;
}

Key Console::ReadKey(const KeyFilter* filter) {
  for (;;) {
    if (const std::optional<Key> key = NextKey(KeyWait::kWait, filter)) return *key;
  }
}

std::optional<Key> Console::TryReadKey(const KeyFilter* filter) {
  return NextKey(KeyWait::kNoWait, filter);
}

Console::Input Console::ReadInput() { return {Input::Kind::kKey, ReadKey()}; }

std::optional<Console::Input> Console::ReadInputFor(std::chrono::milliseconds /*timeout*/) {
  return ReadInput();
}

void Console::ClearScreen() {
  for (int r = 1; r <= screen_.Rows(); ++r) {
    for (int c = 1; c <= screen_.Columns(); ++c) {
      screen_.At(r, c) = Cell{' ', foreground_, background_};
    }
  }
  screen_.cursor.row = 1;
  screen_.cursor.column = 1;
}

void Console::MoveCursor(int row, int column) {
  // The cursor lands on a real cell here, whereas printing may leave it one past the last column.
  screen_.cursor.row = Clamp(row, 1, Rows());
  screen_.cursor.column = Clamp(column, 1, Columns());
}

void Console::ShowCursorAt(int row, int column, CursorShape shape) {
  MoveCursor(row, column);
  screen_.cursor.visible = true;
  screen_.cursor.shape = shape;
}

void Console::HideCursor() { screen_.cursor.visible = false; }

uint64_t Screen::NewId() noexcept {
  // Relaxed: an Id need only differ from every other, not order anything.
  static std::atomic<uint64_t> last{0};
  // fetch_add returns the value before the addition, so the first Id is 1.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) {
    const Cell& cell = At(row, c);
    if (!cell.IsContinuation()) AppendUtf8(text, cell.ch);
  }
  return text;
}

void Console::PutCell(char32_t ch, uint8_t width) {
  CursorState& cursor = screen_.cursor;
  Unpair(screen_, cursor.row, cursor.column);
  if (width == 2) Unpair(screen_, cursor.row, static_cast<int>(cursor.column + 1));
  screen_.At(cursor.row, cursor.column) = Cell{ch, foreground_, background_, width};
  if (width == 2) {
    screen_.At(cursor.row, static_cast<int>(cursor.column + 1)) =
        Cell{0, foreground_, background_, 0};
  }
  cursor.column = static_cast<int>(cursor.column + width);
}

void Console::PrintCells(std::u32string_view characters) {
  CursorState& cursor = screen_.cursor;
  const int columns = Columns();
  if (cursor.column > columns) return;
  // The cells of the cursor's row, read through the const screen: reading
  // does not count the row as written.
  const Cell* row = &static_cast<const Screen&>(screen_).At(cursor.row, 1);
  for (size_t i = 0; i < characters.size(); ++i) {
    if (cursor.column > columns) break;
    const char32_t ch = characters[i];
    if (ch == kWideRightHalf) {
      // Drawn with its left half; leading the cells, it is the right half
      // of a cluster drawn before, left as it is.
      if (i == 0) ++cursor.column;
      continue;
    }
    // Nothing below the Hangul jamo is wide: most cells need no look-up.
    if (ch >= 0x1100 && ClusterWidth(ch) == 2) {
      const bool fits = cursor.column < columns;  // else half of it cannot be shown
      PutCell(fits ? ch : U' ', fits ? uint8_t{2} : uint8_t{1});
      continue;
    }
    // A cell that already holds this character in these colours is left
    // unwritten (a one-column cell is no pair to undo): an editor redraws
    // the span a key changed, and an insert at the end of the text moves
    // the blanks after it, the same blanks. The row is then not counted as
    // written for nothing, and the renderer need not look at it.
    const Cell& now = row[cursor.column - 1];
    if (now.ch == ch && now.width == 1 && now.fg == foreground_ && now.bg == background_) {
      ++cursor.column;
      continue;
    }
    PutCell(ch, 1);
  }
}

void Console::PrintCharacter(char32_t ch) {
  int width = ClusterWidth(ch);
  if (width < 0) {
    ch = kReplacement;
    width = 1;
  }
  const int column = screen_.cursor.column;
  if (column > Columns()) return;
  if (width == 2 && column == Columns()) {
    // Half a wide character cannot be shown: the last column stays blank.
    PutCell(U' ', 1);
    return;
  }
  PutCell(ch, static_cast<uint8_t>(width));
}

void Console::Print(std::string_view utf8) {
  // The text's characters, malformed bytes as U+FFFD, then its clusters: a
  // base keeps its marks in its cell. A mark with nothing to go with is
  // drawn on a dotted circle, and what cannot be shown as U+FFFD, one cell
  // each.
  std::u32string characters;
  characters.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    const char32_t ch = piece.broken ? kReplacement : piece.character;
    if (CharWidth(ch) == 0 && (characters.empty() || CharWidth(characters.back()) < 0)) {
      characters.push_back(U'\u25CC');
    }
    characters.push_back(ch);
  }
  const std::u32string cells = ClusterCodes(characters);
  for (const char32_t ch : cells) {
    if (screen_.cursor.column > Columns()) break;
    PrintCharacter(ch);
  }
}

}  // namespace fmtinput
