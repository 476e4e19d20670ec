#include "fmtinput/editor/formatted_input.h"

#include <algorithm>
#include <cstdint>

#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"

namespace fmtinput {

namespace {

constexpr char kEnter = 13;
constexpr char kTab = 9;

// The exit keys and the caller's flags that allow them, read at every key.
struct ExitPermissions {
  const int16_t& up;
  const int16_t& page_up;
  const int16_t& down;
  const int16_t& page_down;
  const int16_t& enter;
  const int16_t& tab;
};

// The ExitCode that KeyString ends the editing with, or 0 when it is not an
// exit key or its flag is not exactly 1.
int16_t ExitCodeFor(const std::string& KeyString, const ExitPermissions& allowed) {
  if (KeyString.size() == 1) {
    if (KeyString[0] == kEnter && allowed.enter == 1) return 5;
    if (KeyString[0] == kTab && allowed.tab == 1) return 6;
    return 0;
  }
  if (KeyString.size() != 2) return 0;
  switch (KeyString[1]) {
    case scan::kUp:
      return allowed.up == 1 ? 1 : 0;
    case scan::kPgUp:
      return allowed.page_up == 1 ? 2 : 0;
    case scan::kDown:
      return allowed.down == 1 ? 3 : 0;
    case scan::kPgDn:
      return allowed.page_down == 1 ? 4 : 0;
    default:
      return 0;
  }
}

bool HasEditablePosition(std::string_view format) {
  return format.find_first_not_of(LiteralSet) != std::string_view::npos;
}

// Screen column of a field position. Worked out in int: FieldColumn plus a
// position near 32767 does not fit in 16 bits; the console clamps to the
// screen anyway.
int16_t CellColumn(int16_t field_column, int16_t position) {
  const int column = field_column + position - 1;
  return static_cast<int16_t>(std::clamp(column, 1, static_cast<int>(INT16_MAX)));
}

void DrawField(Console& console, int16_t row, int16_t column, const std::string& field_text) {
  console.MoveCursor(row, column);
  console.PrintText(field_text);
}

// A tall cursor (scan lines 0 to 15) in insert mode, a thin one (line 7) in
// overtype mode.
void ShowFieldCursor(Console& console, int16_t row, int16_t column, const FieldEditor& editor) {
  const int16_t cell = CellColumn(column, editor.CursorPos);
  if (editor.InsertMode == 1) {
    console.ShowCursorAt(row, cell, 0, 15);
  } else {
    console.ShowCursorAt(row, cell, 7, 7);
  }
}

std::string ReadKey(Console& console) {
  // A blocking wait instead of polling in a loop: the same keys, but no CPU
  // burnt while the user thinks.
  std::string KeyString;
  while (KeyString.empty()) KeyString = console.WaitKey();
  return KeyString;
}

}  // namespace

std::string FormattedInput(Console& console, std::string& value, std::string_view format,
                           int16_t& CaseMode, int16_t& ExitCode, int16_t& UpExit, int16_t& PgUpExit,
                           int16_t& DownExit, int16_t& PgDnExit, int16_t& EnterExit, int16_t& TabExit) {
  const int16_t FieldRow = console.CursorRow();
  const int16_t FieldColumn = console.CursorColumn();
  format = FieldFormat(format);

  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  if (value.size() > format.size()) value.resize(format.size());
  if (!HasEditablePosition(format)) return std::string();

  value = PrefillField(value, format);
  FieldEditor editor(format, value, CaseMode, [&console] { console.Beep(); });
  ExitCode = 0;
  console.SetColor(0, 7);
  DrawField(console, FieldRow, FieldColumn, value);

  const ExitPermissions allowed{UpExit, PgUpExit, DownExit, PgDnExit, EnterExit, TabExit};
  while (ExitCode == 0) {
    editor.NormaliseCursor();
    // Drawn whole every cycle, changed or not.
    DrawField(console, FieldRow, FieldColumn, value);
    ShowFieldCursor(console, FieldRow, FieldColumn, editor);
    const std::string KeyString = ReadKey(console);
    console.HideCursor();
    ExitCode = ExitCodeFor(KeyString, allowed);
    if (ExitCode == 0) editor.HandleEditingKey(KeyString);
  }

  std::string result = FieldResult(value, format);
  console.SetColor(7, 0);
  return result;
}

}  // namespace fmtinput
