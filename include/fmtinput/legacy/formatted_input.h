// FormattedInput: the formatted single-line field editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fmtinput/console/console.h"
#include "fmtinput/editor/field_editor.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Edits one field at the console's cursor position and returns the data the
// user entered. It was written for the PC's text screen of 80 columns by 25
// rows: on a terminal, give it a TerminalConsole made with
// {.screen_size = ScreenSize::kFixed}, as the demonstration does (the
// console's default follows the terminal's size).
//
// value is the default value on entry and the field text from then on, as
// drawn: brought up to date after every key, or after a run of keys the
// console already held (Console::TakeKeyInRun), with the field. In a
// decimal format (one with a '.') it is first aligned to the format's decimal
// point; then it is cut to the format's width. When no position of format is
// editable (every character literal, or format empty) the call returns the
// empty text at once: value holds the aligned, cut default, nothing is drawn,
// the colour and ExitCode are left alone and no key is read.
//
// Otherwise the value is laid into the format and drawn in colour 0 on 7 from
// the cursor position, and keys are read until an allowed exit key arrives:
// Up (ExitCode 1), PgUp (2), Down (3), PgDn (4), Enter (5), Tab (6), each
// allowed only when its flag (UpExit ... TabExit) is exactly 1. Every other
// key edits the field. On return ExitCode holds the code of the exit key,
// value the field text as last drawn (literals included), the field stays on
// screen, the cursor is hidden on the cell where it last stood and the colour
// is 7 on 0. The result is the field's data: every position that is not a
// separator, without vacated cells, trimmed of spaces at both ends.
//
// CaseMode 1 stores typed letters upper-case, 2 lower-case, any other value as
// typed. CaseMode and the six flags are never written. A format longer than
// 32767 characters is taken as its first 32767. A field that runs past column
// 80 is clipped by the console. With no flag at 1 the call never returns
// (unless the console's key wait throws).
// The case mode a FormattedInput CaseMode number stands for: 1 upper case,
// 2 lower case, any other value as typed.
constexpr CaseMode CaseModeOf(int legacy_case_mode) {
  if (legacy_case_mode == 1) return CaseMode::kUpper;
  if (legacy_case_mode == 2) return CaseMode::kLower;
  return CaseMode::kAsTyped;
}

std::string FormattedInput(Console& console, std::string& value, std::string_view format,
                           int16_t& CaseMode, int16_t& ExitCode, int16_t& UpExit, int16_t& PgUpExit,
                           int16_t& DownExit, int16_t& PgDnExit, int16_t& EnterExit,
                           int16_t& TabExit);

}  // namespace fmtinput

#pragma GCC visibility pop
