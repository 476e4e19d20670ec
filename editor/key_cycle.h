// The key cycle shared by FormattedInput and EditField: one editor, one loop,
// so that both doors do the same thing for every key.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fmtinput/console/console.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"

// Private to the library, but exported from a shared build: the legacy
// adapter's FormattedInput, in a target of its own, runs this same cycle.
#pragma GCC visibility push(default)

namespace fmtinput::detail {

// The default value as the field opens on it: aligned to the decimal point in
// a decimal format, then cut to the format's width. format is already cut to
// the widest field.
std::string PrepareValue(std::string value, std::string_view format);
std::u32string PrepareValue(std::u32string value, std::u32string_view format);

// True when some position of format is a placeholder.
bool HasEditablePosition(std::string_view format);
bool HasEditablePosition(std::u32string_view format);

// A field of characters under the Unicode rules as UTF-8, a vacated cell
// as the blank it shows.
std::string FieldTextUtf8(std::u32string_view field_text);

// The field text as a secret field shows it: every data cell (a placeholder
// that holds something other than a space or a vacated cell) as `mask`,
// the literals and the blanks as they are.
std::u32string MaskedText(std::u32string_view field_text, std::u32string_view format,
                          char32_t mask);

// Draws the field at (row, column) in the current colours (its cells as its
// character set shows them) and
// runs keys through the editor until `exit_for` names an exit key for one
// (it is asked at every key, so flags changed meanwhile count). Every cycle
// brings the field on screen up to date (the cells the keys changed), shows
// the cursor (tall in insert mode, thin otherwise) and waits for a key; the
// cursor is hidden before the key acts. Keys the console already holds go
// to the editor as one run (keys_in_runs below). `after_key` runs after
// every key, or run of keys, the editor took, given the span of the field
// text it changed. Returns the exit key; the field stays on screen. It
// reads the keys the field's character set takes (the set is the console's
// key filter): a paste comes as its keys, a character the set lacks is
// dropped.
ExitKey RunKeyCycle(Console& console, FieldEditor& editor, int16_t row, int16_t column,
                    const std::function<ExitKey(const Key&)>& exit_for,
                    const std::function<void(const TextSpan&)>& after_key = {});

// How the key cycle reads.
enum class KeyReading {
  kKeys,           // ReadKey: every key (the filter's, with one), a paste as its keys
  kKeysAndPastes,  // ReadInput: every key, a paste whole
};

// What the key cycle does with a key read.
enum class KeyRole {
  kEdit,    // handed to the editor
  kEnd,     // ends the editing
  kIgnore,  // dropped: neither ends the editing nor reaches the editor
};

// What the new doors ask of the cycle beyond the legacy one's keys.
struct CycleOptions {
  // Not 0: the field is drawn masked (MaskedText), never its characters.
  // For a Unicode field only.
  char32_t mask = 0;
  // The longest wait for an input (Console::ReadInputFor); nullopt: no
  // limit. Not with a key_filter.
  std::optional<std::chrono::milliseconds> idle_timeout;
  // `role_of` looks at nothing but the key (not the field, not the
  // screen): the keys the console has at hand in a run
  // (Console::TakeKeyInRun) may then be asked about before the keys ahead
  // of them are applied, and go to the editor together
  // (FieldEditor::HandleKeys), the field drawn and after_key run once
  // for the run.
  bool keys_in_runs = false;
  // Asked first for every paste read whole (KeyReading::kKeysAndPastes):
  // true when it took the paste itself (a field kind with rules of its own,
  // which sets the editor's text), false to lay it in as ever.
  std::function<bool(const Console::Input& paste)> take_paste{};
  // With kKeys, the reader's filter (Console::ReadKey's): the keys it does
  // not take are dropped. nullptr: every key.
  const KeyFilter* key_filter = nullptr;
};

// The same cycle, asking `role_of` what each key is: it runs until a key is
// kEnd and returns that key. RunKeyCycle above is this with every exit key
// that `exit_for` names as kEnd and every other key as kEdit.
//
// With kKeysAndPastes the cycle lays every paste into the field whole
// (FieldEditor::Paste, as the field's codes), ringing once more only when
// the console dropped part of it (or the field's character set lacks some
// of its characters) and the paste itself did not ring; a paste is never
// asked about (it ends nothing), and after_key runs after it too. Every key
// is asked about.
//
// When the console's size changes (a kResize read, or a new size found
// after a key), `on_resize` is asked where the field is from then on,
// (row, column) given and set; unset, the field stays where it is.
//
// With options.keys_in_runs, keys the console has at hand behind the one
// read (Console::TakeKeyInRun) go to the editor with it as one run; a key
// among them that ends the editing waits for the next cycle, which takes it
// as if read then.
//
// With options.idle_timeout every wait is limited: when it passes with no
// input the cycle returns nullopt (it never does without a limit). A paste
// read so while keys are wanted (kKeys) is typed as its keys, in order,
// with one bell first when part of it was dropped, as ReadKey hands it out.
std::optional<Key> RunKeyCycleUntil(Console& console, FieldEditor& editor, int16_t row,
                                    int16_t column,
                                    const std::function<KeyRole(const Key&)>& role_of,
                                    const std::function<void(const TextSpan&)>& after_key,
                                    KeyReading reading,
                                    const std::function<void(int16_t&, int16_t&)>& on_resize = {},
                                    const CycleOptions& options = {});

}  // namespace fmtinput::detail

#pragma GCC visibility pop
