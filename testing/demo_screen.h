// Reading the demonstration's screen in tests: rows with their trailing
// blanks cut, and whether a case's field is open for editing. For the screen
// model (the in-memory console) and for a pseudo-terminal alike.
#pragma once

#include <cstdint>
#include <string>

#include "demo/demo_driver.h"
#include "fmtinput/console/screen.h"
#include "testing/pty_terminal.h"

namespace fmtinput {

// Where the demonstration draws: the format line, the field ("Enter Data: "
// at column 8 leaves the field at column 20) and the first report line.
inline constexpr int kDemoFormatRow = 8;
inline constexpr int kDemoFieldRow = 11;
inline constexpr int kDemoFieldColumn = 20;
inline constexpr int kDemoReportRow = 13;

// `text` from `column` on, trailing blanks cut.
inline std::string TrimmedFrom(std::string text, int column) {
  text.erase(0, static_cast<size_t>(column - 1));
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The row from `column` on, trailing blanks cut: on the screen model, and
// as libvterm shows it.
inline std::string Row(const Screen& screen, int row, int column = 1) {
  return TrimmedFrom(screen.RowText(static_cast<int16_t>(row)), column);
}
inline std::string Row(const PtyTerminal& term, int row, int column = 1) {
  return TrimmedFrom(term.RowText(row), column);
}

// The format line as the demonstration shows it for this format.
inline std::string DemoFormatLine(const std::string& format) {
  return "Current format$ = \"" + format + "\"";
}

// True while a field with this format is open: its format line shown, the
// report rows still empty and the cursor shown.
inline bool DemoFieldOpen(const PtyTerminal& term, const std::string& format) {
  return Row(term, kDemoFormatRow, 8) == DemoFormatLine(format) && Row(term, kDemoReportRow).empty() &&
         term.CursorVisible();
}

// The same for case `number` (1 to 11) of the first cycle.
inline bool DemoCaseOpen(const PtyTerminal& term, int number) {
  return DemoFieldOpen(term, DemoCaseFormat(number));
}

}  // namespace fmtinput
