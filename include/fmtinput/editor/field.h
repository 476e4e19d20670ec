// The field API: one formatted field described by a value type, edited or
// drawn in one call, with UTF-8 texts, enums and a result value.
//
//   fmtinput::Field phone;
//   phone.format = "(999) 999-9999";
//   fmtinput::EditResult r = fmtinput::EditField(console, phone, "5551234567");
//   // r.data "5551234567", r.text "(555) 123-4567", r.exit ExitKey::kEnter
//
// It is a second door into the editor behind FormattedInput: the same keys
// do the same things, key for key. What differs is at the boundary: texts
// are UTF-8 and the field holds Unicode characters under the Unicode rules
// (UnicodeCharacters(): '@' takes every letter, a free position every
// printable character one column wide; a wide character or a combining mark
// is refused with the bell), the exit keys are a set, the colours are the
// caller's, and errors are exceptions instead of limits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/editor/field_session.h"
#include "fmtinput/unicode/unicode.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Foreground and background.
struct Colors {
  Color foreground = NamedColor::kBlack;
  Color background = NamedColor::kWhite;

  friend bool operator==(const Colors&, const Colors&) = default;
};

struct EditResult;

// A field kind with rules of its own beyond the format's (the form layer's
// number and choice fields, fmtinput/form/field_kinds.h): it takes the keys
// and pastes it wants and works out what the field shows, and the editor
// underneath draws it and does the rest (the exit keys, Esc, the cursor's
// drawing). Every member may be empty: the field's own rules then.
struct FieldKind {
  // The field as the kind sees and sets it: its cells, one character each
  // and as many as the format has, and the cursor's cell, from 0.
  struct State {
    std::u32string cells{};
    size_t cursor = 0;
  };
  enum class Answer {
    kPass,     // not the kind's: the editor takes it as ever
    kTaken,    // the kind took it; the field shows `state` from now on
    kRefused,  // the kind refused it: the bell, nothing changed
  };
  // Asked first for every key that does not end the editing.
  std::function<Answer(const Key& key, State& state)> key{};
  // Asked first for every paste read whole (UTF-8, as Console::Input holds
  // it).
  std::function<Answer(std::string_view paste, State& state)> paste{};
  // The cells the field opens with for a value (UTF-8); throws ValueRefused
  // for a value the kind cannot take. Not asked when the value is the
  // field's own text (Field::value_is_field_text).
  std::function<std::u32string(std::string_view value)> open{};
  // The data of the field showing `cells` (EditResult::data, FieldData).
  std::function<std::string(std::u32string_view cells)> data{};
  // Shown beside the field while it is current, where the row has room (a
  // choice field's choices; UTF-8, drawn by a form). Empty: nothing.
  std::string hint{};
  // A choice field's choices (UTF-8), in order, for a door that lists them
  // to pick by number (the line mode, fmtinput/form/line_mode.h). Empty for
  // every other kind.
  std::vector<std::string> choices{};
};

// One field: everything about it but its value and its place (the field is
// edited or drawn at the console's cursor).
struct Field {
  // The format, UTF-8; see the format alphabet (alphabet.h). Every
  // character beyond ASCII is a free position. A character that is not
  // printable and one column wide is an error.
  std::string format{};
  CaseMode case_mode = CaseMode::kAsTyped;
  // The keys that end the editing. Must not be empty.
  ExitKeys exit_keys{ExitKey::kEnter};
  // Colours of the field while it is being edited, and when it is drawn with
  // DrawField as a field not being edited.
  Colors active{NamedColor::kBlack, NamedColor::kWhite};
  Colors inactive{NamedColor::kBlack, NamedColor::kCyan};
  FieldOptions options{};
  // Keys beyond the exit keys that end the editing as well (for example
  // Key::Ctrl('x'), or Key::Named(KeyCode::kF10)); EditResult::end_key
  // reports the one pressed. A key that is also an exit key of the set
  // counts as that exit key. Empty: only the exit keys end the editing.
  std::vector<Key> end_keys{};
  // Asked when a key that would end the editing (an exit key of the set or
  // one of end_keys) is pressed, with the result the call would return then.
  // false keeps the field open exactly as it is (text, cursor, mode, restore
  // copy), and the key does nothing. It may draw elsewhere on the console
  // (the field is redrawn in its colours after it). Empty: every such key
  // ends the editing.
  std::function<bool(const EditResult&)> may_end{};
  // A paste (from a console that reports pastes, such as the terminal's
  // bracketed paste) is laid into the field as a whole: its literals and
  // separators skipped, its data in the placeholders that take it, at most
  // one bell (FieldEditor::Paste). Off: the pasted characters are typed as
  // keys in order, as FormattedInput takes them, a pasted Enter included.
  bool paste_through_mask = true;
  // The value is the field's own text, as EditResult::text gives it: laid
  // cell for cell and unchecked, each placeholder taking the character at
  // its place (a space beyond the text's end), each literal showing the
  // format's character. So a field left and entered again opens exactly as
  // it was, whatever the editing moved where (insert mode can move a letter
  // into a digit position). Off: the value is laid in as EditField says.
  bool value_is_field_text = false;
  // Called when the console's screen changes size while the field is being
  // edited (a terminal whose size the console follows was resized), with
  // the field's text as shown (UTF-8, as EditResult::text); returns where
  // the field is drawn from then on. It may draw the rest of the screen
  // again meanwhile, and may throw to end the editing (the exception passes
  // out of EditField). Empty: the field is drawn again where it was. The
  // text, the cursor, the mode and the restore copy are kept either way.
  std::function<FieldPlace(const std::string& text)> on_resize{};
  // A secret field (a PIN, a password): every cell that holds a character,
  // typed, pasted, given as the value or put back by Esc, is drawn as this
  // character instead, by EditField and DrawField alike; blanks stay blank
  // and literals show as they are, so the value itself never reaches the
  // console. EditResult, DisplayText and the callbacks still get the value.
  // It must be printable and one column wide. nullopt: the characters show.
  std::optional<char32_t> secret{};
  // With no input (a key, a paste, a resize) for this long, EditField ends
  // with EditResult::timed_out set, the field as it was then; every input
  // starts the count again. The waits are Console::ReadInputFor's. Must be
  // more than zero. nullopt: the editing waits for its keys without limit.
  std::optional<std::chrono::milliseconds> idle_timeout{};
  // The field opens in insert mode, as the fields of most programs do (Ins
  // switches), a character typed at its last position goes in there
  // (FieldOptions::insert_fills_last) and End goes after the last character
  // the field holds (FieldOptions::end_after_text). false: the keys of
  // FormattedInput's fields, which open in overtype mode, End to the last
  // position.
  bool insert_mode = true;
  // The most columns the field shows (0: up to the screen's right edge).
  // A field with more positions than it shows scrolls: a window of it that
  // keeps the cursor in view, '‹' and '›' where text is hidden.
  int width = 0;
  // A kind with rules of its own (a number, a choice); nullopt: the format's.
  std::optional<FieldKind> kind{};
  // Asked after every key and paste that changes the field, with the text
  // it would show then (UTF-8, as EditResult::text): false puts the field
  // back as it was before, with the bell (a form's date rule refusing a day
  // 32 as it is typed), unless the text before was refused too, so that a
  // field opened on a refused value can still be mended. Empty: every key.
  std::function<bool(std::string_view text)> accepts{};
  // A line feed (Ctrl+J, Key::Ctrl('j')) is Enter: Enter typed before the
  // program took the terminal, still in its cooked mode, arrives as one, and
  // so does Enter on some terminals and serial lines. Not when end_keys
  // lists Ctrl+J itself. false: Ctrl+J is a key of its own, as
  // FormattedInput takes it.
  bool line_feed_is_enter = true;
};

// What EditField returns.
struct EditResult {
  // The field's data, UTF-8: every position that is not a separator,
  // without vacated cells, trimmed of spaces (what FormattedInput returns),
  // but empty for a decimal field with no digit typed (FieldData).
  std::string data{};
  // The field as last drawn, UTF-8, literals included, vacated cells as
  // spaces.
  std::string text{};
  // The key that ended the editing; kNone when the format has no editable
  // position (then no key was read) or when one of Field::end_keys ended it.
  ExitKey exit = ExitKey::kNone;
  // The Field::end_keys member that ended the editing; nullopt when an exit
  // key ended it or no key was read.
  std::optional<Key> end_key{};
  // Field::idle_timeout passed with no input: no key ended the editing
  // (exit kNone, no end_key); data and text are the field's then.
  bool timed_out = false;

  friend bool operator==(const EditResult&, const EditResult&) = default;
};

// A default value the field cannot take whole: a character of it that no
// placeholder takes, or a data character beyond the last placeholder (a
// value longer than the field). what() names the value, the character,
// quoted and as U+XXXX, and its place.
struct ValueRefused : std::invalid_argument {
  // `what` names the value in what() ("value", "field 'phone' value").
  ValueRefused(char32_t refused, int place, std::string_view what = "value");
  char32_t character = 0;  // the first character refused
  int position = 0;        // its place in the value, 1-based, in characters
  // "'a' (U+0061) at character 1 finds no place in the field", what() says
  // after "value: ", for a caller that names the value its own way.
  std::string reason{};
};

// Edits the field at the console's cursor, starting from value (UTF-8), and
// returns when the user presses one of field.exit_keys or field.end_keys
// that field.may_end (when set) lets end it.
//
// The value is laid into the field as a paste is (FieldEditor::Paste): the
// format's literals and the separators in it skipped, its data in the
// placeholders that take it (as given: the case mode is for typing), a
// number in a decimal format of digits aligned on the point, its fraction
// padded with '0' (the empty value too: the integer places blank, the
// fraction zeros).
// So the field's data and its text both open the same field. A value that
// is a text the field can show (the format's length, the format's literals
// in their places, every other cell a space or a character its position
// takes when typed) is laid cell for cell instead, its blanks where they
// stand, so that a field's own text always opens the same field again.
// A value of which anything would be dropped (a character no placeholder
// takes, data beyond the last placeholder) is refused: ValueRefused.
// (With field.value_is_field_text the value is laid cell for cell, and
// nothing is refused.) The field is drawn in field.active, and every key does what it does in
// FormattedInput (plus the field.options turned on). On return the field
// stays on screen in the active colours, the cursor is hidden where it
// last stood, and the colours are those that were current when the call
// began. A format with no editable position returns at once: nothing
// drawn, no key read, exit kNone, the value as text (cut to the format's
// width), not laid.
//
// The data of a decimal format's field that holds nothing before the point
// and nothing but zeros after it (as it opens on the empty value) is empty:
// FieldData.
//
// Throws EncodingError for a format or value that is not well-formed UTF-8
// or holds a character that is not printable and one column wide (naming
// it as U+XXXX and its byte), ValueRefused for a value the field cannot
// take, std::invalid_argument for an empty exit key set, a secret character that is not printable
// and one column wide or an idle timeout that is not more than zero; whatever the console throws
// passes through (the screen then shows the field as last drawn). A format longer than 32767
// characters is taken as its first 32767.
EditResult EditField(Console& console, const Field& field, std::string_view value = {});

// The field text that EditField would first show for value, laid as
// EditField lays it, UTF-8. Same errors as EditField, except that the exit
// keys, the secret character and the timeout are not looked at. The text is
// the value's, a secret field's too: only what is drawn is masked.
std::string DisplayText(const Field& field, std::string_view value);

// Draws the field with value at the console's cursor as EditField would first
// show it, in colors, for a field that is not being edited: one longer than
// the room up to the right edge (or than field.width) as the window EditField
// opens, from its start, '›' in its last column. The cursor ends after what
// is drawn, its visibility unchanged; the console's colours are put
// back. A secret field is drawn masked, as EditField draws it. Same errors
// as DisplayText, and std::invalid_argument for a secret character that
// cannot stand in a cell.
void DrawField(Console& console, const Field& field, std::string_view value, Colors colors);
// The same in field.inactive.
void DrawField(Console& console, const Field& field, std::string_view value);

// The data of the field when it shows text (UTF-8, as EditResult::text):
// what EditField returns as EditResult::data for it. That is FieldResult's
// (the characters of every position that is not a separator, trimmed),
// except in a decimal format when no placeholder before the format's first
// '.' holds anything and every one after it holds a space or '0': no
// digit typed on either side of the point, and the data is empty. Throws
// EncodingError as EditField does.
std::string FieldData(const Field& field, std::string_view text);

}  // namespace fmtinput

#pragma GCC visibility pop
