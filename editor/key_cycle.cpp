#include "editor/key_cycle.h"

#include <algorithm>
#include <cstdint>

#include "fmtinput/console/cp437.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"

namespace fmtinput {

namespace detail {

namespace {

// Screen column of a field position. Worked out in int: FieldColumn plus a
// position near 32767 does not fit in 16 bits; the console clamps to the
// screen anyway.
int16_t CellColumn(int16_t field_column, int16_t position) {
  const int column = field_column + position - 1;
  return static_cast<int16_t>(std::clamp(column, 1, static_cast<int>(INT16_MAX)));
}

void DrawText(Console& console, int16_t row, int16_t column, const std::string& field_text) {
  console.MoveCursor(row, column);
  console.PrintText(field_text);
}

// A tall cursor (scan lines 0 to 15) in insert mode, a thin one (line 7) in
// overtype mode.
void ShowFieldCursor(Console& console, int16_t row, int16_t column, const FieldEditor& editor) {
  const int16_t cell = CellColumn(column, editor.cursor_pos());
  if (editor.insert_mode()) {
    console.ShowCursorAt(row, cell, 0, 15);
  } else {
    console.ShowCursorAt(row, cell, 7, 7);
  }
}

// A key, or a paste or a resize, as `reading` says. A blocking wait
// instead of polling in a loop: the same keys, but no CPU burnt while the
// user thinks.
Console::Input ReadInput(Console& console, KeyReading reading) {
  switch (reading) {
    case KeyReading::kKeyStrings: return {Console::Input::Kind::kKey, KeyOf(console.WaitKey())};
    case KeyReading::kKeys: return {Console::Input::Kind::kKey, console.ReadKey()};
    case KeyReading::kKeysAndPastes: break;
  }
  return console.ReadInput();
}

}  // namespace

std::string PrepareValue(std::string value, std::string_view format) {
  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  if (value.size() > format.size()) value.resize(format.size());
  return value;
}

bool HasEditablePosition(std::string_view format) {
  return format.find_first_not_of(LiteralSet) != std::string_view::npos;
}

ExitKey RunKeyCycle(Console& console, FieldEditor& editor, int16_t row, int16_t column,
                    const std::function<ExitKey(const Key&)>& exit_for,
                    const std::function<void()>& after_key) {
  ExitKey exit = ExitKey::kNone;
  const auto role_of = [&](const Key& key) {
    exit = exit_for(key);
    return exit != ExitKey::kNone ? KeyRole::kEnd : KeyRole::kEdit;
  };
  RunKeyCycleUntil(console, editor, row, column, role_of, after_key, KeyReading::kKeyStrings);
  return exit;
}

Key RunKeyCycleUntil(Console& console, FieldEditor& editor, int16_t row, int16_t column,
                     const std::function<KeyRole(const Key&)>& role_of,
                     const std::function<void()>& after_key, KeyReading reading) {
  for (;;) {
    // Drawn whole every cycle, changed or not.
    DrawText(console, row, column, editor.field_text());
    ShowFieldCursor(console, row, column, editor);
    const Console::Input input = ReadInput(console, reading);
    console.HideCursor();
    // The screen has a new size; the field is drawn again where it is.
    if (input.kind == Console::Input::Kind::kResize) continue;
    if (input.kind == Console::Input::Kind::kPaste) {
      // One bell at most for the whole paste, what code page 437 lacks
      // counted as dropped.
      bool dropped = input.dropped;
      const std::string text = Utf8ToCp437Lossy(input.text, dropped);
      if (!editor.Paste(text) && dropped) console.Beep();
      if (after_key) after_key();
      continue;
    }
    const KeyRole role = role_of(input.key);
    if (role == KeyRole::kEnd) return input.key;
    if (role == KeyRole::kIgnore) continue;
    // The editor takes KeyStrings: a key without one (a character code page
    // 437 lacks) is dropped, as WaitKey drops it.
    const std::string key_string = KeyStringOf(input.key);
    if (key_string.empty()) continue;
    editor.HandleEditingKey(key_string);
    if (after_key) after_key();
  }
}

}  // namespace detail

}  // namespace fmtinput
