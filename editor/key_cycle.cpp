#include "editor/key_cycle.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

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

// The cells of `span` of the field at (row, column), as far as the screen
// shows them: a field wider than the screen is clipped by the console
// anyway, and converting only what is seen keeps a key of the widest field
// cheap. A mask draws the masked text alone: the field's own characters
// never reach the console.
void DrawCells(Console& console, int16_t row, int16_t column, const FieldEditor& editor,
               char32_t mask, TextSpan span) {
  // The field starts where the console puts a cursor moved to (row,
  // column), clamped onto the screen, and shows as many cells as fit from
  // there. Worked out in int and size_t: a column far into the widest field
  // does not fit in 16 bits.
  const int start = std::clamp(static_cast<int>(column), 1, console.Columns());
  const int seen_columns = console.Columns() - start + 1;
  const auto seen = static_cast<size_t>(seen_columns);
  if (span.Empty() || span.begin >= seen) return;
  console.MoveCursor(row, start + static_cast<int>(span.begin));
  const size_t count = std::min(span.end, seen) - span.begin;
  const std::u32string_view text =
      std::u32string_view(editor.field_text()).substr(span.begin, count);
  // Every cell shows in one cell of the screen (the field's character set
  // says as what): no round trip through UTF-8 and no width look-up per
  // cell at every key.
  const std::u32string_view format = std::u32string_view(editor.format()).substr(span.begin);
  std::u32string cells = mask != 0 ? MaskedText(text, format, mask) : std::u32string(text);
  editor.characters().ShowCells(cells);
  console.PrintCells(cells);
}

// The row the cycle last drew the field on, and the row's write count
// right after: while the count stands, the row shows what was drawn.
struct DrawnRow {
  uint64_t screen;
  int row;
  uint64_t writes;

  bool StillShown(const Screen& now, int at_row) const {
    return screen == now.Id() && row == at_row &&
           writes == now.RowWrites(static_cast<int16_t>(at_row));
  }
};

// A block cursor in insert mode, an underline in overtype mode.
void ShowFieldCursor(Console& console, int16_t row, int16_t column, const FieldEditor& editor) {
  const int16_t cell = CellColumn(column, editor.cursor_pos());
  if (editor.insert_mode()) {
    console.ShowCursorAt(row, cell, CursorShape::kBlock);
  } else {
    console.ShowCursorAt(row, cell, CursorShape::kUnderline);
  }
}

// True when the reader with `filter` (nullptr: every key) takes the key.
bool Taken(const KeyFilter* filter, const Key& key) {
  return filter == nullptr || filter->Takes(key);
}

// The next key the filter takes: the others are dropped.
Key ReadTakenKey(Console& console, const KeyFilter* filter) {
  for (;;) {
    const Key key = console.ReadKey(filter);
    if (Taken(filter, key)) return key;
  }
}

// A key, or a paste or a resize, as `reading` says. A blocking wait
// instead of polling in a loop: the same keys, but no CPU burnt while the
// user thinks.
Console::Input ReadInput(Console& console, KeyReading reading, const KeyFilter* filter) {
  if (reading == KeyReading::kKeys) {
    return {Console::Input::Kind::kKey, ReadTakenKey(console, filter)};
  }
  return console.ReadInput();
}

// The cycle's reads: ReadInput's without a limit; with one, each wait
// limited (nullopt when it passed), a paste typed as its keys when keys are
// wanted, as ReadKey would hand them out.
class CycleReader {
 public:
  CycleReader(Console& console, KeyReading reading, const KeyFilter* filter,
              std::optional<std::chrono::milliseconds> idle)
      : console_(console), reading_(reading), filter_(filter), idle_(idle) {}

  std::optional<Console::Input> Next() {
    if (carried_) {
      const Console::Input input{Console::Input::Kind::kKey, *carried_};
      carried_.reset();
      return input;
    }
    if (!idle_) return ReadInput(console_, reading_, filter_);
    for (;;) {
      if (!pasted_.empty()) {
        const Key key = pasted_.front();
        pasted_.pop_front();
        return Console::Input{Console::Input::Kind::kKey, key};
      }
      std::optional<Console::Input> input = console_.ReadInputFor(*idle_);
      if (!input || input->kind != Console::Input::Kind::kPaste ||
          reading_ == KeyReading::kKeysAndPastes) {
        return input;
      }
      bool dropped = input->dropped;
      for (const char32_t c : DecodeUtf8Lossy(input->text, dropped)) {
        pasted_.push_back(PastedKey(c));
      }
      if (dropped) console_.Beep();
    }
  }

  // The next key when it is at hand and may join a run
  // (Console::TakeKeyInRun), as Next would hand it out; nullopt when there
  // is none, or something of the reader's own comes first. A key the
  // filter does not take is dropped, as Next drops it.
  std::optional<Key> NextInRun() {
    if (!pasted_.empty() || carried_) return std::nullopt;
    for (;;) {
      const std::optional<Key> key = console_.TakeKeyInRun();
      if (!key || reading_ == KeyReading::kKeysAndPastes || Taken(filter_, *key)) return key;
    }
  }

  // Puts a key taken with NextInRun back: Next hands it out first.
  void Carry(const Key& key) { carried_ = key; }

 private:
  Console& console_;
  KeyReading reading_;
  const KeyFilter* filter_;
  std::optional<std::chrono::milliseconds> idle_;
  std::deque<Key> pasted_;  // a paste's keys not yet handed out
  std::optional<Key> carried_;
};

// Lays a paste into the field whole, ringing once more only when the
// console dropped part of it and the editor did not ring for the paste
// itself. The field takes the paste as its codes, what its character set
// lacks counted as dropped.
void LayPaste(Console& console, FieldEditor& editor, const Console::Input& paste) {
  bool dropped = paste.dropped;
  std::u32string codes = DecodeUtf8Lossy(paste.text, dropped);
  size_t kept = 0;
  for (const char32_t c : codes) {
    if (const std::optional<char32_t> code = editor.characters().CodeOf(c)) {
      codes[kept++] = *code;
    } else {
      dropped = true;
    }
  }
  codes.resize(kept);
  const bool rang = editor.Paste(codes);
  if (!rang && dropped) console.Beep();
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

std::u32string MaskedText(std::u32string_view field_text, std::u32string_view format,
                          char32_t mask) {
  std::u32string shown(field_text);
  for (size_t i = 0; i < shown.size(); ++i) {
    const bool literal = i >= format.size() || IsLiteralChar(format[i]);
    if (!literal && shown[i] != U' ' && shown[i] != kVacantCharacter) shown[i] = mask;
  }
  return shown;
}

std::string FieldTextUtf8(std::u32string_view field_text) {
  std::string utf8;
  utf8.reserve(field_text.size());
  for (const char32_t c : field_text) AppendUtf8(utf8, c == kVacantCharacter ? U' ' : c);
  return utf8;
}

ExitKey RunKeyCycle(Console& console, FieldEditor& editor, int16_t row, int16_t column,
                    const std::function<ExitKey(const Key&)>& exit_for,
                    const std::function<void(const TextSpan&)>& after_key) {
  ExitKey exit = ExitKey::kNone;
  const auto role_of = [&](const Key& key) {
    exit = exit_for(key);
    return exit != ExitKey::kNone ? KeyRole::kEnd : KeyRole::kEdit;
  };
  // The exit keys are told by the key and the flags alone.
  CycleOptions options;
  options.keys_in_runs = true;
  options.key_filter = &editor.characters();
  RunKeyCycleUntil(console, editor, row, column, role_of, after_key, KeyReading::kKeys, {},
                   options);
  return exit;
}

std::optional<Key> RunKeyCycleUntil(Console& console, FieldEditor& editor, int16_t row,
                                    int16_t column,
                                    const std::function<KeyRole(const Key&)>& role_of,
                                    const std::function<void(const TextSpan&)>& after_key,
                                    KeyReading reading,
                                    const std::function<void(int16_t&, int16_t&)>& on_resize,
                                    const CycleOptions& options) {
  CycleReader reader(console, reading, options.key_filter, options.idle_timeout);
  // Every cycle leaves the field on screen as drawing it whole would. Only
  // the cells the editor changed are drawn, unless the field's row was
  // written by anyone else since the last draw (a callback, a key hook, a
  // resize: the screen counts every row's writes), which then draws it whole.
  TextSpan changed;
  std::optional<DrawnRow> drawn;
  std::vector<Key> run;  // keys at hand taken together (options.keys_in_runs)
  for (;;) {
    changed.Add(editor.TakeChangedSpan());
    const Screen& screen = console.screen();
    const int at_row = std::clamp(static_cast<int>(row), 1, console.Rows());
    if (!drawn || !drawn->StillShown(screen, at_row)) changed = {0, editor.field_text().size()};
    DrawCells(console, row, column, editor, options.mask, changed);
    drawn = DrawnRow{screen.Id(), at_row, screen.RowWrites(static_cast<int16_t>(at_row))};
    changed = {};
    ShowFieldCursor(console, row, column, editor);
    const int rows = console.Rows();
    const int columns = console.Columns();
    const std::optional<Console::Input> read = reader.Next();
    console.HideCursor();
    if (!read) return std::nullopt;  // the idle time passed
    const Console::Input& input = *read;
    // A new size: the caller may move the field (else it is drawn again
    // where it is). A reader of keys alone learns of it with the next key,
    // which then acts as ever.
    const bool resized = input.kind == Console::Input::Kind::kResize || rows != console.Rows() ||
                         columns != console.Columns();
    if (resized && on_resize) on_resize(row, column);
    if (input.kind == Console::Input::Kind::kResize) continue;
    if (input.kind == Console::Input::Kind::kPaste) {
      if (!options.take_paste || !options.take_paste(input))
        LayPaste(console, editor, input);  // one bell at most for the whole paste
      changed = editor.TakeChangedSpan();
      if (after_key) after_key(changed);
      continue;
    }
    const KeyRole role = role_of(input.key);
    if (role == KeyRole::kEnd) return input.key;
    if (role == KeyRole::kIgnore) continue;
    // Keys at hand behind this one (typed ahead, or pasted as keys) go to
    // the editor with it as one run, and the field is drawn once after
    // it: on a long field a run of inserts or Dels moves the text once,
    // not once a key. A key that ends the editing is put back for the next
    // cycle, which takes it as if read then.
    run.assign(1, input.key);
    while (options.keys_in_runs) {
      const std::optional<Key> key = reader.NextInRun();
      if (!key) break;
      const KeyRole next = role_of(*key);
      if (next == KeyRole::kEnd) {
        reader.Carry(*key);
        break;
      }
      if (next == KeyRole::kEdit) run.push_back(*key);
    }
    if (editor.HandleKeys(run) == 0) continue;
    changed = editor.TakeChangedSpan();
    if (after_key) after_key(changed);
  }
}

}  // namespace detail

}  // namespace fmtinput
