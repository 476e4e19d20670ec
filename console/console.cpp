#include "fmtinput/console/console.h"

#include <algorithm>
#include <string>

namespace fmtinput {

namespace {

int16_t Clamp(int16_t value, int16_t low, int16_t high) { return std::clamp(value, low, high); }

uint8_t PaletteIndex(int16_t colour) { return static_cast<uint8_t>(colour & 15); }

}  // namespace

std::string PastedKey(char byte) {
  if (byte == '\0') return ExtendedKey(3);
  return std::string(1, byte);
}

Console::Input Console::WaitInput() { return {Input::Kind::kKey, WaitKey()}; }

void Console::ClearScreen() {
  for (int16_t r = 1; r <= Rows(); ++r) {
    for (int16_t c = 1; c <= Columns(); ++c) {
      screen_.At(r, c) = Cell{' ', foreground_, background_};
    }
  }
  screen_.cursor.row = 1;
  screen_.cursor.column = 1;
}

void Console::SetColor(int16_t foreground, int16_t background) {
  foreground_ = PaletteIndex(foreground);
  background_ = PaletteIndex(background);
}

void Console::MoveCursor(int16_t row, int16_t column) {
  screen_.cursor.row = Clamp(row, 1, Rows());
  screen_.cursor.column = Clamp(column, 1, Columns());
}

void Console::ShowCursorAt(int16_t row, int16_t column, int16_t start, int16_t stop) {
  MoveCursor(row, column);
  screen_.cursor.visible = true;
  screen_.cursor.start = start;
  screen_.cursor.stop = stop;
}

void Console::HideCursor() { screen_.cursor.visible = false; }

void Console::PrintText(std::string_view text) {
  CursorState& cursor = screen_.cursor;
  for (char ch : text) {
    if (cursor.column > Columns()) break;
    screen_.At(cursor.row, cursor.column) =
        Cell{static_cast<uint8_t>(ch), foreground_, background_};
    ++cursor.column;
  }
}

void Console::PrintNumber(int16_t number) {
  const int value = number;
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  PrintText(text);
}

}  // namespace fmtinput
