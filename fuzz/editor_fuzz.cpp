// Fuzz target for the field editor. The input gives a format (0 to 200 bytes,
// any bytes), a default value, CaseMode, the six exit permissions, the place
// of the field on the screen and a stream of Keys (those of every one- and
// two-character KeyString, and characters of all Unicode). The keys are run
// twice: through FieldEditor's two steps directly (as KeyStrings, a key
// without one doing nothing), and through FormattedInput on the in-memory
// console. The checks:
//  - whenever a key is read, the field text has exactly FieldLength
//    characters, every literal position holds its format character, and
//    CursorPos lies on a placeholder between 1 and FieldLength;
//  - the screen then shows the field text in 0 on 7 from the field's place,
//    the cursor visible on the CursorPos cell, tall in insert mode and thin
//    in overtype mode, and nothing drawn on any other row;
//  - Esc puts back the field as it opened; extended keys other than Del
//    change no text;
//  - both runs agree on every key, the field text and the result;
//  - the result holds no VacantMark and no space at either end, ExitCode
//    names the exit key, and the colour is 7 on 0 after the return;
//  - a format without a placeholder returns at once: empty result, no key
//    read, nothing drawn, ExitCode untouched;
//  - with every FieldOptions behaviour on, the same rules hold at every key
//    of a direct run;
//  - the same keys as characters (arbitrary code points: see CharactersFrom)
//    through the Unicode rules, with and without the options: the field
//    keeps its rules, a character that is not one column wide rings once and
//    changes nothing, only characters one column wide are ever typed or
//    pasted in, and the result holds no vacated-cell mark;
//  - pastes (the keys between two Ctrl+B keys, pasted as one text, in a run
//    of their own): after every paste the field keeps its rules (length,
//    literals, cursor on a placeholder), the bell rang at most once and
//    exactly when Paste said something was dropped, an empty paste changes
//    nothing, outside a decimal format of digits no cell before the cursor
//    changed, and the field's own text pasted into the blank field gives the
//    same field whenever every data cell is one its placeholder takes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/key_string.h"
#include "fmtinput/legacy/legacy_console.h"
#include "fmtinput/unicode/unicode.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace fmtinput;

using fuzz::Check;
using fuzz::Reader;

struct Flags {
  int16_t case_mode = 0;
  int16_t up = 0, page_up = 0, down = 0, page_down = 0, enter = 0, tab = 0;
};

// -1, 0, 1 or 2: only 1 allows the key.
int16_t FlagFrom(uint8_t byte) { return static_cast<int16_t>(byte % 4 - 1); }

// Key bytes: 0x00 then s is the key of the extended KeyString with scan code
// s; 0x01 then c is the key of the one-character KeyString c (so that 0x00,
// 0x01 and 0x02 can be typed too); 0x02 then three bytes is the character of
// that code point (cut to Unicode's range); any other byte is the key of its
// one-character KeyString.
std::vector<Key> KeysFrom(Reader& in) {
  std::vector<Key> keys;
  while (!in.Done()) {
    const uint8_t byte = in.Next();
    if (byte == 0) {
      keys.push_back(KeyOf(ExtendedKey(static_cast<char>(in.Next()))));
    } else if (byte == 1) {
      keys.push_back(KeyOf(std::string(1, static_cast<char>(in.Next()))));
    } else if (byte == 3) {
      char32_t code = in.Next();
      code = (code << 8) | in.Next();
      code = (code << 8) | in.Next();
      keys.push_back(Key::Char(code % 0x110000));
    } else {
      keys.push_back(KeyOf(std::string(1, static_cast<char>(byte))));
    }
  }
  return keys;
}

// The ExitCode a key ends the field with under flags, or 0.
int16_t ExitCodeOf(const Key& key, const Flags& flags) {
  switch (ExitKeyOf(key)) {
    case ExitKey::kEnter: return flags.enter == 1 ? 5 : 0;
    case ExitKey::kTab: return flags.tab == 1 ? 6 : 0;
    case ExitKey::kUp: return flags.up == 1 ? 1 : 0;
    case ExitKey::kPgUp: return flags.page_up == 1 ? 2 : 0;
    case ExitKey::kDown: return flags.down == 1 ? 3 : 0;
    case ExitKey::kPgDn: return flags.page_down == 1 ? 4 : 0;
    case ExitKey::kNone: return 0;
  }
  return 0;
}

// An allowed exit key to end the stream with, or nullopt when none is allowed.
std::optional<Key> SomeExitKey(const Flags& flags) {
  const KeyCode candidates[] = {KeyCode::kEnter, KeyCode::kTab,  KeyCode::kUp,
                                KeyCode::kPgUp,  KeyCode::kDown, KeyCode::kPgDn};
  for (const KeyCode code : candidates) {
    if (ExitCodeOf(Key::Named(code), flags) != 0) return Key::Named(code);
  }
  return std::nullopt;
}

// Cursor keys, Ins and extended keys without a meaning change no text.
bool MovesOnly(const std::string& key_string) {
  return key_string.size() == 2 && key_string[1] != scan::kDel;
}

// The literal positions of a format, found once: a field text is checked
// against them at every key.
class Literals {
 public:
  explicit Literals(std::string_view format) : size_(format.size()) {
    for (size_t i = 0; i < format.size(); ++i) {
      if (IsLiteral(format.substr(i, 1))) cells_.push_back({i, format[i]});
    }
  }

  // The text has the format's length and its literals in their places.
  void CheckFieldText(const std::string& text) const {
    Check(text.size() == size_);
    for (const auto& [at, literal] : cells_) Check(text[at] == literal);
  }

 private:
  size_t size_;
  std::vector<std::pair<size_t, char>> cells_;
};

void CheckFieldText(const std::string& text, std::string_view format) {
  Literals(format).CheckFieldText(text);
}

void CheckResult(const std::string& result) {
  Check(result.find(VacantMark) == std::string::npos);
  Check(result.empty() || (result.front() != ' ' && result.back() != ' '));
}

// What one key read looked like in the direct run.
struct Moment {
  std::string field_text;
  int cursor_pos;
  int16_t insert_mode;
};

struct Outcome {
  std::vector<Moment> moments;  // one per key read
  std::string field_text;
  std::string result;
  int16_t exit_code = 0;  // 0: the keys ran out first
  int bells = 0;
};

// The field set up as FormattedInput does, then the keys through FieldEditor.
Outcome RunDirect(std::string value, std::string_view format, const Flags& flags,
                  const std::vector<Key>& keys, FieldOptions options = {}) {
  Outcome out;
  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  FieldEditor editor = CodePage437Editor(
      format, PrefillField(value, format), CaseModeOf(flags.case_mode), [&out] { ++out.bells; },
      options);
  std::string text = CharactersToBytes(editor.field_text());
  const auto first_placeholder = static_cast<int16_t>(format.find_first_not_of(LiteralSet) + 1);
  const Literals literals(format);
  Check(editor.HasPlaceholder());
  Check(editor.field_length() == static_cast<int16_t>(format.size()));
  for (const Key& key : keys) {
    // Between keys the cursor stands on a placeholder of the field.
    Check(editor.cursor_pos() >= 1 && editor.cursor_pos() <= editor.field_length());
    Check(!IsLiteralPosition(format, editor.cursor_pos()));
    literals.CheckFieldText(text);
    out.moments.push_back(
        {text, editor.cursor_pos(), static_cast<int16_t>(editor.insert_mode() ? 1 : 0)});
    out.exit_code = ExitCodeOf(key, flags);
    if (out.exit_code != 0) break;
    // FormattedInput reads KeyStrings: a key without one does nothing.
    const std::string key_string = KeyStringOf(key);
    if (key_string.empty()) continue;
    const std::string text_before = text;
    editor.HandleKey(KeyOf(key_string));
    text = CharactersToBytes(editor.field_text());
    literals.CheckFieldText(text);
    if (key == Key::Named(KeyCode::kEsc))
      Check(text == CharactersToBytes(editor.restore_copy()) &&
            editor.cursor_pos() == first_placeholder);
    if (MovesOnly(key_string)) Check(text == text_before);
  }
  out.field_text = text;
  out.result = FieldResult(text, format);
  return out;
}

// The same keys through FormattedInput on the in-memory console, checked at
// every key read against the direct run. With `in_runs` the console hands
// the keys out in runs, as a terminal with keys typed ahead does: the
// screen and the variable are then up to date only once a run is over, so
// only the end is checked. `console` is new (its screen blank, in 7 on 0)
// and is left as the run left it.
Outcome RunOnConsole(MemoryConsole& console, std::string& value, std::string_view format,
                     Flags flags, int16_t row, int16_t column, const std::vector<Key>& keys,
                     const Outcome& direct, bool in_runs = false) {
  console.HandOutKeysInRuns(in_runs);
  for (const Key& key : keys) console.PushKey(key);
  console.MoveCursor(row, column);
  Outcome out;
  console.OnKeyRead([&](const MemoryConsole& c) {
    if (in_runs) return;
    const size_t index = static_cast<size_t>(c.keys_read());
    Check(index < direct.moments.size());
    const Moment& expected = direct.moments[index];
    Check(value == expected.field_text);
    const Screen& screen = c.screen();
    for (size_t i = 0; i < value.size() && column + static_cast<int>(i) <= Screen::kDefaultColumns;
         ++i) {
      const Cell& cell = screen.At(row, static_cast<int16_t>(column + static_cast<int>(i)));
      Check(cell == (Cell{Cp437ToUnicode(static_cast<uint8_t>(value[i])), NamedColor::kBlack,
                          NamedColor::kWhite}));
    }
    const int cell_column =
        std::min(column + expected.cursor_pos - 1, static_cast<int>(Screen::kDefaultColumns));
    Check(screen.cursor.visible && screen.cursor.row == row && screen.cursor.column == cell_column);
    if (expected.insert_mode == 1) {
      Check(screen.cursor.shape == CursorShape::kBlock);
    } else {
      Check(screen.cursor.shape == CursorShape::kUnderline);
    }
  });
  int16_t exit_code = 99;  // a normal return sets it, the early return does not
  try {
    out.result = FormattedInput(console, value, format, flags.case_mode, exit_code, flags.up,
                                flags.page_up, flags.down, flags.page_down, flags.enter, flags.tab);
    out.exit_code = exit_code;
    Check(exit_code >= 1 && exit_code <= 6);
    Check(!console.screen().cursor.visible);
    // The colour left in force is 7 on 0: the next text shows it.
    console.MoveCursor(row == 1 ? 2 : 1, 1);
    LegacyConsole(console).PrintText("x");
    Check(console.screen().At(row == 1 ? 2 : 1, 1) ==
          (Cell{'x', NamedColor::kWhite, NamedColor::kBlack}));
    console.MoveCursor(row == 1 ? 2 : 1, 1);
    console.SetColor(NamedColor::kWhite, NamedColor::kBlack);
    LegacyConsole(console).PrintText(" ");
  } catch (const NoMoreKeys&) {
    Check(exit_code == 0);  // the field opened and never closed
    out.exit_code = 0;
  }
  out.bells = console.bells();
  Check(console.keys_read() == static_cast<int>(direct.moments.size()));
  // Nothing was drawn outside the field's row: every other row still shows
  // blanks only. Cell by cell, without building the rows' texts: a text of
  // a blank in every column is a blank of one column in every cell.
  for (int16_t r = 1; r <= Screen::kDefaultRows; ++r) {
    if (r == row) continue;
    for (int16_t c = 1; c <= Screen::kDefaultColumns; ++c) {
      const Cell& cell = console.screen().At(r, c);
      Check(cell.ch == U' ' && !cell.IsContinuation());
    }
  }
  out.field_text = value;
  return out;
}

// A format without a placeholder: FormattedInput returns at once.
void CheckEarlyReturn(std::string value, std::string_view format, Flags flags,
                      const std::vector<Key>& keys) {
  MemoryConsole console;
  for (const Key& key : keys) console.PushKey(key);
  console.MoveCursor(11, 20);
  const Screen before = console.screen();
  int16_t exit_code = 99;
  const std::string result =
      FormattedInput(console, value, format, flags.case_mode, exit_code, flags.up, flags.page_up,
                     flags.down, flags.page_down, flags.enter, flags.tab);
  Check(result.empty());
  Check(exit_code == 99);
  Check(console.keys_read() == 0);
  Check(console.screen() == before);
  Check(value.size() <= format.size());
}

// The character a placeholder stores for a pasted c (digit positions take
// digits only), or 0.
char PasteStores(char format_char, char c, CaseMode case_mode) {
  if (format_char >= '0' && format_char <= '9') return c >= '0' && c <= format_char ? c : '\0';
  const int16_t code = AcceptKey(std::string_view(&format_char, 1), std::string_view(&c, 1));
  if (code < 32 || code > 126) return 0;
  if (case_mode == CaseMode::kUpper && c >= 'a' && c <= 'z')
    return static_cast<char>(c - 'a' + 'A');
  if (case_mode == CaseMode::kLower && c >= 'A' && c <= 'Z')
    return static_cast<char>(c - 'A' + 'a');
  return c;
}

bool IsAmountFormat(std::string_view format) {
  if (!IsDecimalFormat(format)) return false;
  for (const char f : format) {
    if (!IsLiteral(std::string_view(&f, 1)) && (f < '0' || f > '9')) return false;
  }
  return true;
}

// True when pasting text into the blank field must give text back.
bool PastesBackWhole(const std::string& text, std::string_view format, CaseMode case_mode) {
  if (IsAmountFormat(format)) return false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsLiteral(format.substr(i, 1))) continue;
    const char stored = PasteStores(format[i], text[i], case_mode);
    if (text[i] == ' ' || stored == 0 || stored != text[i]) return false;
  }
  return true;
}

void CheckPaste(FieldEditor& editor, const std::string& pasted, const int& bells) {
  const std::string format = CharactersToBytes(editor.format());
  const std::string before = CharactersToBytes(editor.field_text());
  const int cursor = editor.cursor_pos();
  const int bells_before = bells;
  const bool dropped = PasteBytes(editor, pasted);
  const std::string after = CharactersToBytes(editor.field_text());
  CheckFieldText(after, format);
  Check(editor.cursor_pos() >= 1 && editor.cursor_pos() <= editor.field_length());
  Check(!IsLiteralPosition(format, editor.cursor_pos()));
  Check(bells == bells_before + (dropped ? 1 : 0));
  if (pasted.empty()) Check(after == before && editor.cursor_pos() == cursor);
  if (!IsAmountFormat(format)) {
    Check(after.compare(0, static_cast<size_t>(cursor - 1), before, 0,
                        static_cast<size_t>(cursor - 1)) == 0);
  }
  if (PastesBackWhole(after, format, editor.case_mode())) {
    int fresh_bells = 0;
    FieldEditor fresh = CodePage437Editor(format, PrefillField("", format), editor.case_mode(),
                                          [&fresh_bells] { ++fresh_bells; });
    Check(!PasteBytes(fresh, after));
    Check(CharactersToBytes(fresh.field_text()) == after);
    Check(fresh_bells == 0);
  }
}

// The keys again on a field of their own, the runs between Ctrl+B keys
// pasted whole; extended keys act as keys everywhere.
void RunPastes(std::string value, std::string_view format, int16_t case_mode,
               const std::vector<Key>& keys) {
  if (IsDecimalFormat(format)) value = AlignToDecimalFormat(value, format);
  int bells = 0;
  FieldEditor editor = CodePage437Editor(format, PrefillField(value, format), CaseModeOf(case_mode),
                                         [&bells] { ++bells; });
  bool collecting = false;
  std::string pasted;
  for (const Key& key : keys) {
    const std::string key_string = KeyStringOf(key);
    if (key == Key::Ctrl('b')) {
      if (collecting) CheckPaste(editor, pasted, bells);
      collecting = !collecting;
      pasted.clear();
    } else if (collecting && key_string.size() == 1) {
      pasted += key_string;
    } else if (!key_string.empty()) {
      editor.HandleKey(KeyOf(key_string));
    }
  }
  if (collecting) CheckPaste(editor, pasted, bells);
}

// Characters the Unicode rules treat apart: beyond code page 437, wide,
// zero-width, combining, controls, the vacated-cell mark, and values that
// are no Unicode scalar at all.
constexpr char32_t kTrickyCharacters[] = {
    U'\u00E9', U'\u0141', U'\u00DF', U'\u00FF', U'\u00A0', U'\u20AC', U'\u0416', U'\u540D',
    U'\U0001F600', U'\u0301', U'\u200B', U'\u202E', U'\u0085', U'\u2028', kVacantCharacter, 0xD800,
    0x110000, 0x7FFFFFFF, U'\uFF15', U'\u0663',
    // What clusters are made of: a Devanagari letter, its spacing vowel
    // sign, a vowel sign above and the virama, an ideograph, the joiner
    // and what it joins, a regional indicator, the emoji selector.
    U'\u0928', U'\u093E', U'\u0947', U'\u094D', U'\u5C71', U'\u200D', U'\U0001F468', U'\U0001F1EB',
    U'\uFE0F', U'e'};

// The characters of a text taken from fuzz bytes: ASCII as itself, a byte
// 0x80-0xEF as one of the tricky characters, and 0xF0-0xFF followed by
// three bytes as an arbitrary 24-bit value.
std::u32string CharactersFrom(std::string_view bytes) {
  std::u32string characters;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte < 0x80) {
      characters.push_back(byte);
    } else if (byte < 0xF0) {
      characters.push_back(kTrickyCharacters[byte % std::size(kTrickyCharacters)]);
    } else {
      char32_t code = 0;
      for (int k = 0; k < 3 && i + 1 < bytes.size(); ++k) {
        code = (code << 8) | static_cast<uint8_t>(bytes[++i]);
      }
      characters.push_back(code);
    }
  }
  return characters;
}

bool IsKeyCode(char32_t c) { return c == 8 || c == 9 || c == 13 || c == 27 || c == 127; }

// The keys through FieldEditor under the Unicode rules, characters taken
// from the keys' bytes, the runs between Ctrl+B keys pasted whole: the
// field keeps its rules, a character that is not one column wide rings
// once and changes nothing, and nothing that is not one column wide ever
// enters the field except what the format and the default put there.
void RunUnicode(std::string_view format_bytes, std::string_view value_bytes, int16_t case_mode,
                const std::vector<Key>& keys, FieldOptions options) {
  const std::u32string format = CharactersFrom(format_bytes.substr(0, 200));
  const std::u32string value = CharactersFrom(value_bytes);
  int bells = 0;
  FieldEditor editor(
      format, PrefillField(AlignToDecimalFormat(value, format), format), CaseModeOf(case_mode),
      [&bells] { ++bells; }, options);
  if (!editor.HasPlaceholder()) return;
  // The characters the field opened with, sorted for look-ups, and which
  // positions are literal: both asked at every key.
  std::u32string opened = editor.field_text();
  std::sort(opened.begin(), opened.end());
  opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
  std::vector<bool> literal(format.size());
  for (size_t i = 0; i < format.size(); ++i) literal[i] = IsLiteralChar(format[i]);
  // The text last checked whole: a key that changed no text (most moves
  // do not) needs only the cursor checked again.
  std::optional<std::u32string> checked;
  const auto check_field = [&] {
    const std::u32string& text = editor.field_text();
    Check(editor.cursor_pos() >= 1 && editor.cursor_pos() <= editor.field_length());
    Check(!IsLiteralPosition(format, editor.cursor_pos()));
    if (checked == text) return;
    checked = text;
    Check(text.size() == format.size());
    for (size_t i = 0; i < format.size(); ++i) {
      if (literal[i]) {
        Check(text[i] == format[i]);
      } else if (text[i] != U' ' && text[i] != kVacantCharacter &&
                 !std::binary_search(opened.begin(), opened.end(), text[i])) {
        // A cluster that can be shown, a wide one with its right half after
        // it; a right half only after a wide one.
        if (text[i] == kWideRightHalf) {
          Check(i > 0 && ClusterWidth(text[i - 1]) == 2);
        } else {
          Check(ClusterWidth(text[i]) >= 1);
          if (ClusterWidth(text[i]) == 2)
            Check(i + 1 < text.size() && text[i + 1] == kWideRightHalf);
        }
      }
    }
    const std::u32string result = FieldResult(text, format);
    Check(result.find(kVacantCharacter) == std::u32string::npos);
    Check(result.empty() || (result.front() != U' ' && result.back() != U' '));
  };
  bool collecting = false;
  std::u32string pasted;
  const Key paste_mark = KeyOf("\x02");
  for (const Key& key : keys) {
    check_field();
    if (key == paste_mark) {
      if (collecting) {
        const int before = bells;
        Check(editor.Paste(pasted) == (bells == before + 1));
        Check(bells <= before + 1);
      }
      collecting = !collecting;
      pasted.clear();
      continue;
    }
    // A character key types its character as itself; every other key goes
    // through its KeyString, as the key cycle hands it to the editor.
    const bool plain_character = key.IsCharacter() && key.mods == Modifiers::kNone;
    const std::string key_string = KeyStringOf(key);
    if (collecting && (plain_character || key_string.size() == 1)) {
      pasted += plain_character ? std::u32string(1, key.character) : CharactersFrom(key_string);
      continue;
    }
    const int before = bells;
    if (!plain_character && key_string.size() == 2) {
      editor.HandleKey(key);
      Check(bells <= before + 1);
      continue;
    }
    if (!plain_character && key_string.size() != 1) continue;
    const char32_t c = plain_character ? key.character : CharactersFrom(key_string).front();
    const std::u32string text_before = editor.field_text();
    const int cursor_before = editor.cursor_pos();
    editor.HandleCharacter(c);
    Check(bells <= before + 1);
    // A character that cannot stand as a cluster of its own (a mark, a
    // joiner, a control) joins the one before it, or rings and changes
    // nothing.
    if (!IsKeyCode(c) && ClusterWidth(c) < 1 && bells == before + 1) {
      Check(editor.field_text() == text_before && editor.cursor_pos() == cursor_before);
    }
  }
  check_field();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const std::string format = in.Text(in.Next() % 201);
  const std::string value = in.Text(in.Next());
  Flags flags;
  flags.case_mode = static_cast<int16_t>(in.Next() % 5 - 1);
  flags.up = FlagFrom(in.Next());
  flags.page_up = FlagFrom(in.Next());
  flags.down = FlagFrom(in.Next());
  flags.page_down = FlagFrom(in.Next());
  flags.enter = FlagFrom(in.Next());
  flags.tab = FlagFrom(in.Next());
  const auto row = static_cast<int16_t>(1 + in.Next() % Screen::kDefaultRows);
  const auto column = static_cast<int16_t>(1 + in.Next() % Screen::kDefaultColumns);
  std::vector<Key> keys = KeysFrom(in);

  if (format.find_first_not_of(LiteralSet) == std::string::npos) {
    CheckEarlyReturn(value, format, flags, keys);
    return 0;
  }
  RunPastes(value, format, flags.case_mode, keys);
  RunUnicode(format, value, flags.case_mode, keys, {});
  RunUnicode(format, value, flags.case_mode, keys,
             {.digits_only = true, .backspace_everywhere = true, .decimal_point_jumps = true});
  if (const std::optional<Key> exit_key = SomeExitKey(flags)) keys.push_back(*exit_key);

  const Outcome direct = RunDirect(value, format, flags, keys);
  // The opt-in behaviours keep the editor's rules too (checked at every key
  // inside the run); with them on there is no legacy door to compare with.
  const Outcome opted =
      RunDirect(value, format, flags, keys,
                {.digits_only = true, .backspace_everywhere = true, .decimal_point_jumps = true});
  if (opted.exit_code != 0) CheckResult(opted.result);
  std::string edited = value;
  MemoryConsole shown_on;
  const Outcome shown = RunOnConsole(shown_on, edited, format, flags, row, column, keys, direct);
  Check(shown.exit_code == direct.exit_code);
  Check(shown.field_text == direct.field_text);
  Check(shown.bells == direct.bells);
  CheckFieldText(shown.field_text, format);
  if (shown.exit_code != 0) {
    Check(shown.result == direct.result);
    CheckResult(shown.result);
  }
  // Keys in runs end exactly where keys one at a time do.
  std::string edited_in_runs = value;
  MemoryConsole runs_on;
  const Outcome runs =
      RunOnConsole(runs_on, edited_in_runs, format, flags, row, column, keys, direct, true);
  Check(runs.exit_code == shown.exit_code && runs.field_text == shown.field_text);
  Check(runs.result == shown.result && runs.bells == shown.bells);
  Check(runs_on.screen() == shown_on.screen());
  return 0;
}
