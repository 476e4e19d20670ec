#include "fmtinput/legacy/legacy_console.h"

namespace fmtinput {

void LegacyConsole::ClearScreen() { console_.ClearScreen(); }

void LegacyConsole::SetColor(int16_t foreground, int16_t background) {
  console_.SetColor(foreground, background);
}

void LegacyConsole::MoveCursor(int16_t row, int16_t column) { console_.MoveCursor(row, column); }

void LegacyConsole::ShowCursorAt(int16_t row, int16_t column, int16_t start, int16_t stop) {
  console_.ShowCursorAt(row, column, start, stop);
}

int16_t LegacyConsole::CursorRow() const { return console_.CursorRow(); }
int16_t LegacyConsole::CursorColumn() const { return console_.CursorColumn(); }

void LegacyConsole::HideCursor() { console_.HideCursor(); }

void LegacyConsole::PrintText(std::string_view text) { console_.PrintText(text); }

void LegacyConsole::PrintNumber(int16_t number) { console_.PrintNumber(number); }

std::string LegacyConsole::PollKey() { return console_.PollKey(); }

std::string LegacyConsole::WaitKey() { return console_.WaitKey(); }

void LegacyConsole::Beep() { console_.Beep(); }

void LegacyConsole::SleepSeconds(int16_t seconds) { console_.SleepSeconds(seconds); }

void LegacyConsole::EndProgram() {
  for (;;) console_.EndProgram();  // never returns; the loop tells the compiler so
}

}  // namespace fmtinput
