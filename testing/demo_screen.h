// Reading the demonstration's screen in tests: where it draws, and whether a
// case's field is open for editing.
#pragma once

#include <string>

#include "demo/demo_driver.h"
#include "pty_terminal.h"
#include "screen_rows.h"

namespace fmtinput {

// Where the demonstration draws: the format line, the field ("Enter Data: "
// at column 8 leaves the field at column 20) and the first report line.
inline constexpr int kDemoFormatRow = 8;
inline constexpr int kDemoFieldRow = 11;
inline constexpr int kDemoFieldColumn = 20;
inline constexpr int kDemoReportRow = 13;

// The format line as the demonstration shows it for this format.
inline std::string DemoFormatLine(const std::string& format) {
  return "Current format$ = \"" + format + "\"";
}

// True while a field with this format is open: its format line shown, the
// report rows still empty and the cursor shown.
inline bool DemoFieldOpen(const PtyTerminal& term, const std::string& format) {
  return Row(term, kDemoFormatRow, 8) == DemoFormatLine(format) &&
         Row(term, kDemoReportRow).empty() && term.CursorVisible();
}

// The same for case `number` (1 to 11) of the first cycle.
inline bool DemoCaseOpen(const PtyTerminal& term, int number) {
  return DemoFieldOpen(term, DemoCaseFormat(number));
}

}  // namespace fmtinput
