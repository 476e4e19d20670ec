#include "fmtinput/legacy/formatted_input.h"

#include <algorithm>
#include <cstdint>

#include "editor/key_cycle.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput {

namespace {

bool IsSet(int16_t flag) { return flag == 1; }

// The code page 437 field text into the caller's variable, its storage
// reused from key to key: only the cells in `changed` when the variable
// still holds the rest (a key changes a few cells of a field of any width).
void AssignBytes(std::string& bytes, std::u32string_view characters, TextSpan changed) {
  if (bytes.size() != characters.size()) {
    bytes.resize(characters.size());
    changed = {0, characters.size()};
  }
  const size_t end = std::min(changed.end, characters.size());
  // Through plain pointers, so that the compiler may narrow many cells at a
  // time: a key in the widest field can change some 32,000 cells.
  char* out = bytes.data();
  const char32_t* in = characters.data();
  for (size_t i = changed.begin; i < end; ++i) out[i] = static_cast<char>(in[i] & 0xFFu);
}

}  // namespace

std::string FormattedInput(Console& console, std::string& value, std::string_view format,
                           int16_t& CaseMode, int16_t& ExitCode, int16_t& UpExit, int16_t& PgUpExit,
                           int16_t& DownExit, int16_t& PgDnExit, int16_t& EnterExit,
                           int16_t& TabExit) {
  // The legacy interface's 16-bit positions; the screen's fit in them.
  const auto FieldRow = static_cast<int16_t>(console.CursorRow());
  const auto FieldColumn = static_cast<int16_t>(console.CursorColumn());
  format = FieldFormat(format);

  value = detail::PrepareValue(std::move(value), format);
  if (!detail::HasEditablePosition(format)) return std::string();

  FieldEditor editor(format, PrefillField(value, format), CaseModeOf(CaseMode),
                     [&console] { console.Beep(); });
  AssignBytes(value, editor.field_text(), {0, editor.field_text().size()});
  ExitCode = 0;
  console.SetColor(0, 7);

  // The flags are read at every key, as the caller's variables.
  const auto exit_for = [&](const Key& pressed) {
    // As its KeyString: the legacy call has always looked at keys so.
    const ExitKey key = ExitKeyOf(KeyStringOf(pressed));
    const bool allowed =
        (key == ExitKey::kUp && IsSet(UpExit)) || (key == ExitKey::kPgUp && IsSet(PgUpExit)) ||
        (key == ExitKey::kDown && IsSet(DownExit)) || (key == ExitKey::kPgDn && IsSet(PgDnExit)) ||
        (key == ExitKey::kEnter && IsSet(EnterExit)) || (key == ExitKey::kTab && IsSet(TabExit));
    return allowed ? key : ExitKey::kNone;
  };
  // value is the field text from here on, the caller's variable edited in
  // place: kept in step with every draw of the field (after every key, or
  // after a run of keys the console held), so that it holds what is drawn
  // to anyone who reads it while the call runs (a console's key hook) and
  // when the console's wait throws. Copying only on the way out is not the
  // same.
  ExitCode = static_cast<int16_t>(detail::RunKeyCycle(
      console, editor, FieldRow, FieldColumn, exit_for,
      [&](const TextSpan& changed) { AssignBytes(value, editor.field_text(), changed); }));

  std::string result = FieldResult(value, format);
  console.SetColor(7, 0);
  return result;
}

}  // namespace fmtinput
