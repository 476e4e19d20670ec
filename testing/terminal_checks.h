// Checks shared by the terminal tests: what the pseudo-terminal shows
// against the screen model, snapshots of the whole screen, random typing,
// the terminal handed back, and a process that should be idle.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fmtinput/console/screen.h"
#include "pty_terminal.h"

namespace fmtinput {

// Every escape sequence in `bytes` starts with CSI and ends in one of the
// final bytes the terminal console writes (or is ESC 7, ESC 8, ESC D), and
// every other control byte is one of its cursor moves (CR, LF, BS): a byte
// of a text drawn can never act as a control.
::testing::AssertionResult OnlyTerminalConsoleControls(const std::string& bytes);

// Where what libvterm shows differs from the model: each cell's character
// (a cell holding 0 blank) and colours, and the cursor's visibility and,
// when shown, its place. Empty when they agree.
std::string ScreenDifference(const PtyTerminal& term, const Screen& model);

// Every cell of the 80x25 screen (text and colours) and the cursor (when
// shown, its place and shape), as one text: equal snapshots mean an exact
// redraw.
std::string Snapshot(const PtyTerminal& term);

// One row's cells (text and colours) from `first` to `last`, for comparing a
// part of a row before and after.
std::string RowCells(const PtyTerminal& term, int row, int first = 1, int last = 80);

// `count` random keys from a fixed seed, as the bytes a terminal sends:
// printable characters, control bytes, stray high bytes and UTF-8, known and
// unknown escape sequences, command strings, and broken-off sequences. No byte
// ends the field or raises a signal: CR, Tab, Ctrl+C, Ctrl+Z and Ctrl+\ are
// left out, and no SS3 M (the keypad's Enter) is formed.
std::string RandomTyping(uint32_t seed, int count);

// Checks that the field at (row, column) with this format, cut to the screen
// width, is intact on screen: every literal position shows its format
// character, every cell is 0 on 7, and the cursor is shown on the field's
// row on a placeholder cell. Returns a description of the first fault, or
// an empty text.
std::string FieldFault(const PtyTerminal& term, std::string_view format, int row, int column);

// The field's text as shown (visible cells only), with every blank as a
// space. Only for fields of printable ASCII.
std::string FieldTextShown(const PtyTerminal& term, std::string_view format, int row, int column);

// utime + stime of the process in clock ticks, or -1 when it is gone.
long CpuTicks(pid_t pid);

// Pumps the terminal for a second and returns how much CPU the process used
// meanwhile, in hundredths of a second of one core.
long CpuPercentOverASecond(PtyTerminal& term);

// The terminal as it was found: the modes equal `before`, the cursor shown in
// the default shape at column 1 of `cursor_row`, and what comes next written
// in the terminal's default colours.
void ExpectHandedBack(PtyTerminal& term, const termios& before, int cursor_row);

}  // namespace fmtinput
