#include "fmtinput/editor/field.h"

#include <algorithm>
#include <string>
#include <utility>

#include "field_text.h"
#include "fmtinput/editor/field_session.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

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
  // The field's cells as it opens; without an editable position, the value
  // cut to the format's width, as it is.
  std::u32string cells;
};

bool IsBlankCell(char32_t c) { return c == U' ' || c == kVacantCharacter; }

// An editor on the blank field, as the default value is laid into it. The
// case mode is left out: it is for what the user types, and a default
// stands as the caller gave it.
FieldEditor BlankEditor(std::u32string_view format, FieldOptions options) {
  return FieldEditor(format, PrefillField(std::u32string_view(), format), CaseMode::kAsTyped, {},
                     options);
}

// The cells of value when it is a text the field can show: the format's
// length, its literals in their places, every other cell blank or a
// character its position takes when typed there. Typed into a blank field
// one by one, so that the typing rules decide; empty when it is not such a
// text.
std::u32string AsFieldText(const Field& field, std::u32string_view format,
                           std::u32string_view value) {
  if (value.size() != format.size()) return {};
  // A '.' in a cell stands there: it is typed, not a jump to the point.
  FieldOptions options = field.options;
  options.decimal_point_jumps = false;
  FieldEditor editor = BlankEditor(format, options);
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsLiteralChar(format[i])) {
      if (value[i] != format[i]) return {};
      continue;
    }
    // A right half came with its cluster.
    if (value[i] == U' ' || value[i] == kWideRightHalf) continue;
    editor.MoveCursorTo(static_cast<int>(i + 1));  // a placeholder: the cursor stays there
    editor.HandleCharacter(value[i]);
    if (IsBlankCell(editor.field_text()[i])) return {};
  }
  return editor.field_text();
}

// The field as a paste of value into the blank field lays it; throws
// ValueRefused for the first character of value that the paste drops.
std::u32string PasteValue(const Field& field, std::u32string_view format,
                          std::u32string_view value) {
  FieldEditor editor = BlankEditor(format, field.options);
  if (const std::optional<size_t> dropped = editor.PasteAndFindDropped(value)) {
    throw ValueRefused(value[*dropped], static_cast<int>(*dropped) + 1);
  }
  std::u32string cells = editor.field_text();
  if (value.empty() && IsAmountFormat(format)) {
    for (size_t i = format.find(U'.') + 1; i < format.size(); ++i) {
      if (!IsLiteralChar(format[i])) cells[i] = U'0';
    }
  }
  return cells;
}

ScreenField ToScreen(const Field& field, std::string_view value) {
  ScreenField screen;
  screen.format = std::u32string(FieldFormat(Utf8ToFieldCharacters(field.format, "format")));
  std::u32string characters = Utf8ToFieldCells(value, "value");
  if (!HasPlaceholder(screen.format)) {
    screen.cells = PrepareValue(std::move(characters), screen.format);
    return screen;
  }
  if (field.kind && field.kind->open && !field.value_is_field_text) {
    screen.cells = field.kind->open(value);
    screen.cells.resize(screen.format.size(), U' ');
    return screen;
  }
  if (field.value_is_field_text) {
    screen.cells = screen.format;
    for (size_t i = 0; i < screen.format.size(); ++i) {
      if (!IsLiteralChar(screen.format[i]))
        screen.cells[i] = i < characters.size() ? characters[i] : U' ';
    }
    return screen;
  }
  screen.cells = AsFieldText(field, screen.format, characters);
  if (screen.cells.empty()) screen.cells = PasteValue(field, screen.format, characters);
  return screen;
}

// The data of a field of characters, as FieldData says.
std::u32string DataOfCells(std::u32string_view cells, std::u32string_view format) {
  std::u32string data = FieldResult(cells, format);
  const size_t point = format.find(U'.');
  if (point == std::u32string_view::npos || data.empty()) return data;
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsLiteralChar(format[i])) continue;
    const char32_t c = i < cells.size() ? cells[i] : U' ';
    if (!IsBlankCell(c) && (i < point || c != U'0')) return data;
  }
  return {};
}

// The data of the field showing `cells`: its kind's, or DataOfCells'.
std::string DataOf(const Field& field, std::u32string_view cells, std::u32string_view format) {
  if (field.kind && field.kind->data) return field.kind->data(cells);
  return EncodeUtf8(DataOfCells(cells, format));
}

// The field as its kind sees it: vacated cells as the blanks they show.
FieldKind::State KindState(const FieldEditor& editor) {
  FieldKind::State state{editor.field_text(), static_cast<size_t>(editor.cursor_pos() - 1)};
  std::replace(state.cells.begin(), state.cells.end(), kVacantCharacter, U' ');
  return state;
}

// Sets what the kind answered: its state into the editor, or the bell.
void TakeAnswer(Console& console, FieldEditor& editor, FieldKind::Answer answer,
                const FieldKind::State& state) {
  if (answer == FieldKind::Answer::kRefused) console.Beep();
  if (answer == FieldKind::Answer::kTaken)
    editor.SetText(state.cells, static_cast<int>(state.cursor + 1));
}

// The field as it was before a key, put back when Field::accepts refuses
// the text the key left (and accepted the one before).
class Guarded {
 public:
  Guarded(const Field& field, FieldEditor& editor)
      : field_(field), editor_(editor), text_(editor.field_text()), cursor_(editor.cursor_pos()) {}

  void Judge(Console& console) const {
    if (!field_.accepts || editor_.field_text() == text_) return;
    if (field_.accepts(detail::FieldTextUtf8(editor_.field_text()))) return;
    if (!field_.accepts(detail::FieldTextUtf8(text_))) return;
    editor_.SetText(text_, cursor_);
    console.Beep();
  }

 private:
  const Field& field_;
  FieldEditor& editor_;
  std::u32string text_;
  int cursor_;
};

// Field text for the caller: vacated cells show as blanks, so they are spaces.
std::string TextToUtf8(std::u32string_view text) { return detail::FieldTextUtf8(text); }

std::string RefusalReason(char32_t refused, int place) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) about the
  // operator+ chain on a temporary.
  std::string reason = "'";
  reason += EncodeUtf8(std::u32string(1, refused));
  reason += "' (";
  reason += CodePointName(refused);
  reason += ") at character ";
  reason += std::to_string(place);
  reason += " finds no place in the field";
  return reason;
}

// The key as the field takes it: a line feed as Enter (Field::line_feed_is_enter).
Key AsEntered(const Field& field, const Key& key) {
  const Key line_feed = Key::Ctrl(U'j');
  if (!field.line_feed_is_enter || key != line_feed) return key;
  const bool own =
      std::find(field.end_keys.begin(), field.end_keys.end(), line_feed) != field.end_keys.end();
  return own ? key : Key::Named(KeyCode::kEnter);
}

}  // namespace

ValueRefused::ValueRefused(char32_t refused, int place, std::string_view what)
    : std::invalid_argument(std::string(what) + ": " + RefusalReason(refused, place)),
      character(refused),
      position(place),
      reason(RefusalReason(refused, place)) {}

EditResult EditField(Console& console, const Field& field, std::string_view value) {
  if (field.exit_keys.Empty()) throw std::invalid_argument("a field needs at least one exit key");
  FieldSessionOptions session{.mask = MaskOf(field), .idle_timeout = field.idle_timeout};
  // Without a may_end callback a key's role is told by the key alone.
  session.keys_in_runs = !field.may_end && !field.kind && !field.accepts;
  session.pastes_whole = field.paste_through_mask;
  if (session.idle_timeout && session.idle_timeout->count() <= 0)
    throw std::invalid_argument("the idle timeout must be more than zero");
  const ScreenField screen = ToScreen(field, value);
  if (!HasPlaceholder(screen.format)) return {"", TextToUtf8(screen.cells), ExitKey::kNone, {}};

  session.place = {console.CursorRow(), console.CursorColumn()};
  session.scrolls = true;
  session.width = field.width;
  FieldOptions options = field.options;
  options.insert_fills_last = options.insert_fills_last || field.insert_mode;
  options.end_after_text = options.end_after_text || field.insert_mode;
  options.backspace_before_cursor = options.backspace_before_cursor || field.insert_mode;
  FieldEditor editor(
      screen.format, screen.cells, field.case_mode, [&console] { console.Beep(); }, options);
  if (field.insert_mode) editor.HandleKey(Key::Named(KeyCode::kIns));
  editor.TakeChangedSpan();  // the whole field is drawn first anyway
  const ColorScope colors(console);
  console.SetColor(field.active.foreground, field.active.background);
  const auto result_for = [&](const Key& key) {
    EditResult result{DataOf(field, editor.field_text(), screen.format),
                      TextToUtf8(editor.field_text()), ExitKeyOf(key), std::nullopt};
    if (!field.exit_keys.Contains(result.exit)) {
      result.exit = ExitKey::kNone;
      result.end_key = key;
    }
    return result;
  };
  const auto role_of = [&](const Key& pressed) {
    const Key key = AsEntered(field, pressed);
    const bool ends =
        field.exit_keys.Contains(ExitKeyOf(key)) ||
        std::find(field.end_keys.begin(), field.end_keys.end(), key) != field.end_keys.end();
    if (!ends && field.kind && field.kind->key) {
      FieldKind::State state = KindState(editor);
      const FieldKind::Answer answer = field.kind->key(key, state);
      if (answer == FieldKind::Answer::kPass) return KeyRole::kEdit;
      TakeAnswer(console, editor, answer, state);
      return KeyRole::kIgnore;  // the cycle draws what changed
    }
    if (!ends && field.accepts) {
      // The key applied here, then taken back when the text it leaves is
      // refused: the cycle draws what changed either way.
      const Guarded guarded(field, editor);
      editor.HandleKey(key);
      guarded.Judge(console);
      return KeyRole::kIgnore;
    }
    if (!ends) return KeyRole::kEdit;
    if (!field.may_end) return KeyRole::kEnd;
    const bool may = field.may_end(result_for(key));
    // The callback may have drawn elsewhere (a message line): the field is
    // drawn on in its own colours whatever it left set.
    console.SetColor(field.active.foreground, field.active.background);
    return may ? KeyRole::kEnd : KeyRole::kIgnore;
  };
  if ((field.kind && field.kind->paste) || field.accepts) {
    session.take_paste = [&](const Console::Input& paste) {
      const Guarded guarded(field, editor);
      FieldKind::Answer answer = FieldKind::Answer::kPass;
      if (field.kind && field.kind->paste) {
        FieldKind::State state = KindState(editor);
        answer = field.kind->paste(paste.text, state);
        TakeAnswer(console, editor, answer, state);
      }
      if (answer == FieldKind::Answer::kPass) {
        if (!field.accepts) return false;
        bool dropped = paste.dropped;
        const std::u32string characters = DecodeUtf8Lossy(paste.text, dropped);
        if (!editor.Paste(std::u32string_view(characters)) && dropped) console.Beep();
      }
      guarded.Judge(console);
      return true;
    };
  }
  session.role_of = role_of;
  if (field.on_resize) {
    session.place_after_resize = [&](FieldPlace) {
      const FieldPlace place = field.on_resize(TextToUtf8(editor.field_text()));
      // The caller may have drawn in other colours.
      console.SetColor(field.active.foreground, field.active.background);
      return place;
    };
  }
  const std::optional<Key> end = FieldSession(console, editor, std::move(session)).Run();
  if (end) return result_for(AsEntered(field, *end));
  EditResult timed_out = result_for(Key{});
  timed_out.exit = ExitKey::kNone;
  timed_out.end_key.reset();
  timed_out.timed_out = true;
  return timed_out;
}

std::string DisplayText(const Field& field, std::string_view value) {
  const ScreenField screen = ToScreen(field, value);
  return TextToUtf8(screen.cells);
}

namespace {

// The columns a field drawn at the cursor shows: up to the right edge, at
// most field.width.
size_t ShownColumns(const Console& console, const Field& field) {
  const int start = std::clamp(console.CursorColumn(), 1, console.Columns());
  int view = console.Columns() - start + 1;
  if (field.width > 0) view = std::min(view, field.width);
  return static_cast<size_t>(view);
}

}  // namespace

void DrawField(Console& console, const Field& field, std::string_view value, Colors colors) {
  const char32_t mask = MaskOf(field);
  const ScreenField screen = ToScreen(field, value);
  if (!HasPlaceholder(screen.format)) return;  // EditField draws nothing either
  const ColorScope guard(console);
  console.SetColor(colors.foreground, colors.background);
  std::u32string text = screen.cells;
  if (mask != 0) text = detail::MaskedText(text, screen.format, mask);
  // A field longer than its place shows as EditField opens it: a window
  // from its start, '›' in its last column where the rest is hidden.
  const size_t view = ShownColumns(console, field);
  if (text.size() > view && view >= static_cast<size_t>(kLeastFieldWindow)) {
    text.resize(view);
    if (text.back() == kWideRightHalf) text[view - 2] = U' ';  // a wide cluster cut by the mark
    text.back() = U'\u203A';
  }
  console.Print(TextToUtf8(text));
}

void DrawField(Console& console, const Field& field, std::string_view value) {
  DrawField(console, field, value, field.inactive);
}

std::string FieldData(const Field& field, std::string_view text) {
  const std::u32string format(FieldFormat(Utf8ToFieldCharacters(field.format, "format")));
  return DataOf(field, Utf8ToFieldCells(text, "text"), format);
}

}  // namespace fmtinput
