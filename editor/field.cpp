#include "fmtinput/editor/field.h"

#include <algorithm>
#include <utility>

#include "editor/key_cycle.h"
#include "fmtinput/console/cp437.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

void CheckColors(Colors colors, const char* which) {
  const auto in_palette = [](int16_t index) { return index >= 0 && index <= 15; };
  if (!in_palette(colors.foreground) || !in_palette(colors.background)) {
    throw std::invalid_argument(std::string(which) + " colours must be palette indices 0-15, not " +
                                std::to_string(colors.foreground) + " on " +
                                std::to_string(colors.background));
  }
}

// The mask of a secret field, 0 for one that shows its characters; throws
// for a mask that cannot stand in one cell.
char32_t MaskOf(const Field& field) {
  if (!field.secret) return 0;
  const char32_t mask = *field.secret;
  if (mask == 0 || mask == kVacantCharacter || CharWidth(mask) != 1) {
    throw std::invalid_argument("the secret character must be printable and one column wide");
  }
  return mask;
}

// A field's format and value on the editor's side of the boundary: UTF-8
// outside, characters in the field.
struct ScreenField {
  std::u32string format;  // cut to the widest field
  std::u32string value;   // aligned and cut
};

ScreenField ToScreen(const Field& field, std::string_view value) {
  ScreenField screen;
  screen.format = std::u32string(FieldFormat(Utf8ToFieldCharacters(field.format, "format")));
  screen.value = detail::PrepareValue(Utf8ToFieldCharacters(value, "value"), screen.format);
  return screen;
}

// Field text for the caller: vacated cells show as blanks, so they are spaces.
std::string TextToUtf8(std::u32string_view text) { return detail::FieldTextUtf8(text); }

}  // namespace

EditResult EditField(Console& console, const Field& field, std::string_view value) {
  if (field.exit_keys.Empty()) throw std::invalid_argument("a field needs at least one exit key");
  CheckColors(field.active, "active");
  detail::CycleOptions cycle{MaskOf(field), field.idle_timeout};
  if (cycle.idle_timeout && cycle.idle_timeout->count() <= 0)
    throw std::invalid_argument("the idle timeout must be more than zero");
  const ScreenField screen = ToScreen(field, value);
  if (!detail::HasEditablePosition(screen.format))
    return {"", TextToUtf8(screen.value), ExitKey::kNone, {}};

  const int16_t row = console.CursorRow();
  const int16_t column = console.CursorColumn();
  FieldEditor editor(
      screen.format, PrefillField(screen.value, screen.format),
      static_cast<int16_t>(field.case_mode), [&console] { console.Beep(); }, field.options,
      CharacterRules::kUnicode);
  const ColorScope colors(console);
  console.SetColor(field.active.foreground, field.active.background);
  const auto result_for = [&](const Key& key) {
    EditResult result{EncodeUtf8(FieldResult(editor.field_text(), screen.format)),
                      TextToUtf8(editor.field_text()), ExitKeyOf(key), std::nullopt};
    if (!field.exit_keys.Contains(result.exit)) {
      result.exit = ExitKey::kNone;
      result.end_key = key;
    }
    return result;
  };
  const auto role_of = [&](const Key& key) {
    const bool ends =
        field.exit_keys.Contains(ExitKeyOf(key)) ||
        std::find(field.end_keys.begin(), field.end_keys.end(), key) != field.end_keys.end();
    if (!ends) return detail::KeyRole::kEdit;
    if (!field.may_end) return detail::KeyRole::kEnd;
    const bool may = field.may_end(result_for(key));
    // The callback may have drawn elsewhere (a message line): the field is
    // drawn on in its own colours whatever it left set.
    console.SetColor(field.active.foreground, field.active.background);
    return may ? detail::KeyRole::kEnd : detail::KeyRole::kIgnore;
  };
  const detail::KeyReading reading =
      field.paste_through_mask ? detail::KeyReading::kKeysAndPastes : detail::KeyReading::kKeys;
  std::function<void(int16_t&, int16_t&)> on_resize;
  if (field.on_resize) {
    on_resize = [&](int16_t& at_row, int16_t& at_column) {
      const FieldPlace place = field.on_resize(TextToUtf8(editor.field_text()));
      at_row = place.row;
      at_column = place.column;
      // The caller may have drawn in other colours.
      console.SetColor(field.active.foreground, field.active.background);
    };
  }
  const std::optional<Key> end = detail::RunKeyCycleUntil(console, editor, row, column, role_of, {},
                                                          reading, on_resize, cycle);
  if (end) return result_for(*end);
  EditResult timed_out = result_for(Key{});
  timed_out.exit = ExitKey::kNone;
  timed_out.end_key.reset();
  timed_out.timed_out = true;
  return timed_out;
}

std::string DisplayText(const Field& field, std::string_view value) {
  const ScreenField screen = ToScreen(field, value);
  if (!detail::HasEditablePosition(screen.format)) return TextToUtf8(screen.value);
  return TextToUtf8(PrefillField(screen.value, screen.format));
}

void DrawField(Console& console, const Field& field, std::string_view value, Colors colors) {
  CheckColors(colors, "field");
  const char32_t mask = MaskOf(field);
  const ScreenField screen = ToScreen(field, value);
  if (!detail::HasEditablePosition(screen.format)) return;  // EditField draws nothing either
  const ColorScope guard(console);
  console.SetColor(colors.foreground, colors.background);
  std::u32string text = PrefillField(screen.value, screen.format);
  if (mask != 0) text = detail::MaskedText(text, screen.format, mask);
  console.Print(TextToUtf8(text));
}

void DrawField(Console& console, const Field& field, std::string_view value) {
  DrawField(console, field, value, field.inactive);
}

}  // namespace fmtinput
