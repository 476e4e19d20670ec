#include "fmtinput/editor/formatted_input.h"

#include <algorithm>
#include <cstdint>

#include "editor/key_cycle.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/unicode/unicode.h"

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

// The field from its first cell on, as far as the screen shows it: a field
// wider than the screen is clipped by the console anyway, and converting
// only what is seen keeps a key of the widest field cheap.
void DrawText(Console& console, int16_t row, int16_t column, const FieldEditor& editor) {
  console.MoveCursor(row, column);
  const int seen = std::max(console.Columns() - console.CursorColumn() + 1, 0);
  const std::u32string_view text =
      std::u32string_view(editor.field_text()).substr(0, static_cast<size_t>(seen));
  if (editor.rules() == CharacterRules::kCodePage437) {
    console.PrintText(CharactersToBytes(text));
  } else {
    console.Print(FieldTextUtf8(text));
  }
}

// The code page 437 field text into the caller's variable, its storage
// reused from key to key.
void AssignBytes(std::string& bytes, std::u32string_view characters) {
  bytes.resize(characters.size());
  std::transform(characters.begin(), characters.end(), bytes.begin(),
                 [](char32_t c) { return static_cast<char>(static_cast<unsigned char>(c)); });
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

std::string ReadKey(Console& console) {
  // A blocking wait instead of polling in a loop: the same keys, but no CPU
  // burnt while the user thinks.
  std::string KeyString;
  while (KeyString.empty()) KeyString = console.WaitKey();
  return KeyString;
}

// A key, or with takes_pastes a paste, as ReadKey waits for a key.
Console::Input ReadInput(Console& console, bool takes_pastes) {
  if (!takes_pastes) return {Console::Input::Kind::kKey, ReadKey(console)};
  Console::Input input;
  while (input.kind == Console::Input::Kind::kKey && input.text.empty())
    input = console.WaitInput();
  return input;
}

}  // namespace

std::string PrepareValue(std::string value, std::string_view format) {
  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  if (value.size() > format.size()) value.resize(format.size());
  return value;
}

std::u32string PrepareValue(std::u32string value, std::u32string_view format) {
  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  if (value.size() > format.size()) value.resize(format.size());
  return value;
}

bool HasEditablePosition(std::string_view format) {
  return format.find_first_not_of(LiteralSet) != std::string_view::npos;
}

bool HasEditablePosition(std::u32string_view format) {
  return std::any_of(format.begin(), format.end(), [](char32_t c) { return !IsLiteralChar(c); });
}

std::string FieldTextUtf8(std::u32string_view field_text) {
  std::string utf8;
  utf8.reserve(field_text.size());
  for (const char32_t c : field_text) AppendUtf8(utf8, c == kVacantCharacter ? U' ' : c);
  return utf8;
}

ExitKey RunKeyCycle(Console& console, FieldEditor& editor, int16_t row, int16_t column,
                    const std::function<ExitKey(const std::string&)>& exit_for,
                    const std::function<void()>& after_key) {
  ExitKey exit = ExitKey::kNone;
  const auto role_of = [&](const std::string& KeyString) {
    exit = exit_for(KeyString);
    return exit != ExitKey::kNone ? KeyRole::kEnd : KeyRole::kEdit;
  };
  RunKeyCycleUntil(console, editor, row, column, role_of, after_key);
  return exit;
}

std::string RunKeyCycleUntil(Console& console, FieldEditor& editor, int16_t row, int16_t column,
                             const std::function<KeyRole(const std::string&)>& role_of,
                             const std::function<void()>& after_key, bool takes_pastes) {
  DrawText(console, row, column, editor);
  for (;;) {
    // Drawn whole every cycle, changed or not.
    DrawText(console, row, column, editor);
    ShowFieldCursor(console, row, column, editor);
    const Console::Input input = ReadInput(console, takes_pastes);
    console.HideCursor();
    // The screen has a new size; the field is drawn again where it is.
    if (input.kind == Console::Input::Kind::kResize) continue;
    if (input.kind == Console::Input::Kind::kPaste) {
      // One bell at most for the whole paste.
      if (!editor.Paste(input.text) && input.dropped) console.Beep();
      if (after_key) after_key();
      continue;
    }
    const std::string& KeyString = input.text;
    const KeyRole role = role_of(KeyString);
    if (role == KeyRole::kEnd) return KeyString;
    if (role == KeyRole::kIgnore) continue;
    editor.HandleEditingKey(KeyString);
    if (after_key) after_key();
  }
}

}  // namespace detail

namespace {

bool IsSet(int16_t flag) { return flag == 1; }

}  // namespace

std::string FormattedInput(Console& console, std::string& value, std::string_view format,
                           int16_t& CaseMode, int16_t& ExitCode, int16_t& UpExit, int16_t& PgUpExit,
                           int16_t& DownExit, int16_t& PgDnExit, int16_t& EnterExit,
                           int16_t& TabExit) {
  const int16_t FieldRow = console.CursorRow();
  const int16_t FieldColumn = console.CursorColumn();
  format = FieldFormat(format);

  value = detail::PrepareValue(std::move(value), format);
  if (!detail::HasEditablePosition(format)) return std::string();

  FieldEditor editor(format, PrefillField(value, format), CaseMode, [&console] { console.Beep(); });
  detail::AssignBytes(value, editor.field_text());
  ExitCode = 0;
  console.SetColor(0, 7);

  // The flags are read at every key, as the caller's variables.
  const auto exit_for = [&](const std::string& KeyString) {
    const ExitKey key = ExitKeyOf(KeyString);
    const bool allowed =
        (key == ExitKey::kUp && IsSet(UpExit)) || (key == ExitKey::kPgUp && IsSet(PgUpExit)) ||
        (key == ExitKey::kDown && IsSet(DownExit)) || (key == ExitKey::kPgDn && IsSet(PgDnExit)) ||
        (key == ExitKey::kEnter && IsSet(EnterExit)) || (key == ExitKey::kTab && IsSet(TabExit));
    return allowed ? key : ExitKey::kNone;
  };
  // value is the field text from here on, the caller's variable edited in
  // place: kept in step after every key, so that it holds what is drawn to
  // anyone who reads it while the call runs (a console's key hook) and when
  // the console's wait throws. Copying only on the way out is not the same.
  ExitCode = static_cast<int16_t>(
      detail::RunKeyCycle(console, editor, FieldRow, FieldColumn, exit_for,
                          [&] { detail::AssignBytes(value, editor.field_text()); }));

  std::string result = FieldResult(value, format);
  console.SetColor(7, 0);
  return result;
}

}  // namespace fmtinput
