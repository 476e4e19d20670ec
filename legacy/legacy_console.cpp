#include "fmtinput/legacy/legacy_console.h"

#include <chrono>
#include <optional>
#include <string>

#include "fmtinput/console/keys.h"
#include "fmtinput/legacy/cp437.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput {

namespace {

// The legacy program's keys: those of code page 437.
const KeyFilter* const kCodePage437 = &CodePage437Characters();

}  // namespace

Color PcColor(int16_t pc_index) {
  // The PC order swaps blue and red, cyan and brown (yellow): a swap that is
  // its own inverse. Bit 3 is the bright half in both.
  static constexpr uint8_t kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const auto index = static_cast<unsigned>(pc_index) & 15u;
  return Color::Indexed(static_cast<uint8_t>((index & 8u) | kPcToAnsi[index & 7u]));
}

CursorShape CursorShapeOfScanLines(int16_t start, int16_t stop) {
  return stop - start + 1 >= 8 ? CursorShape::kBlock : CursorShape::kUnderline;
}

void LegacyConsole::ClearScreen() { console_.ClearScreen(); }

void LegacyConsole::SetColor(int16_t foreground, int16_t background) {
  console_.SetColor(PcColor(foreground), PcColor(background));
}

void LegacyConsole::MoveCursor(int16_t row, int16_t column) { console_.MoveCursor(row, column); }

void LegacyConsole::ShowCursorAt(int16_t row, int16_t column, int16_t start, int16_t stop) {
  console_.ShowCursorAt(row, column, CursorShapeOfScanLines(start, stop));
}

// The screen's positions fit in 16 bits (see Screen's bounds).
int16_t LegacyConsole::CursorRow() const { return static_cast<int16_t>(console_.CursorRow()); }
int16_t LegacyConsole::CursorColumn() const {
  return static_cast<int16_t>(console_.CursorColumn());
}

void LegacyConsole::HideCursor() { console_.HideCursor(); }

// Every byte as the glyph it shows, one cell each: control codes too, so
// that nothing of the text acts on a terminal.
void LegacyConsole::PrintText(std::string_view text) {
  // Only what fits is converted: the console drops the rest anyway.
  const int room = console_.Columns() - console_.CursorColumn() + 1;
  if (room <= 0) return;
  text = text.substr(0, static_cast<size_t>(room));
  std::u32string glyphs(text.size(), U' ');
  for (size_t i = 0; i < text.size(); ++i)
    glyphs[i] = Cp437ToUnicode(static_cast<uint8_t>(text[i]));
  console_.PrintCells(glyphs);
}

void LegacyConsole::PrintNumber(int16_t number) {
  const int value = number;
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  PrintText(text);
}

std::string LegacyConsole::PollKey() {
  for (;;) {
    const std::optional<Key> key = console_.TryReadKey(kCodePage437);
    if (!key) return {};
    std::string key_string = KeyStringOf(*key);
    if (!key_string.empty()) return key_string;
  }
}

std::string LegacyConsole::WaitKey() {
  for (;;) {
    std::string key_string = KeyStringOf(console_.ReadKey(kCodePage437));
    if (!key_string.empty()) return key_string;
  }
}

void LegacyConsole::Beep() { console_.Beep(); }

void LegacyConsole::SleepSeconds(int16_t seconds) {
  console_.WaitForKeyPress(std::chrono::seconds(seconds), kCodePage437);
}

void LegacyConsole::EndProgram() {
  // Exit never returns; a virtual call does not tell the compiler so.
  for (;;) console_.Exit(0);
}

}  // namespace fmtinput
