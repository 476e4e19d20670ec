#include "fmtinput/editor/field_session.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "field_text.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// Screen column of a field position (1-based). Worked out in int: the
// console clamps to the screen anyway.
int CellColumn(int field_column, int position) { return field_column + position - 1; }

// The cells of `span` of the field at `place`, as far as the screen shows
// them: a field wider than the screen is clipped by the console anyway, and
// converting only what is seen keeps a key of the widest field cheap. A mask
// draws the masked text alone: the field's own characters never reach the
// console.
void DrawCells(Console& console, FieldPlace place, const FieldEditor& editor, char32_t mask,
               TextSpan span) {
  // The field starts where the console puts a cursor moved to the place,
  // clamped onto the screen, and shows as many cells as fit from there.
  const int start = std::clamp(place.column, 1, console.Columns());
  const int seen_columns = console.Columns() - start + 1;
  const auto seen = static_cast<size_t>(seen_columns);
  if (span.Empty() || span.begin >= seen) return;
  console.MoveCursor(place.row, start + static_cast<int>(span.begin));
  const size_t count = std::min(span.end, seen) - span.begin;
  const std::u32string_view text =
      std::u32string_view(editor.field_text()).substr(span.begin, count);
  // Every cell shows in one cell of the screen (the field's character set
  // says as what): no round trip through UTF-8 and no width look-up per
  // cell at every key.
  const std::u32string_view format = std::u32string_view(editor.format()).substr(span.begin);
  std::u32string cells = mask != 0 ? detail::MaskedText(text, format, mask) : std::u32string(text);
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
    return screen == now.Id() && row == at_row && writes == now.RowWrites(static_cast<int>(at_row));
  }
};

// A block cursor in insert mode, an underline in overtype mode; `first`
// is the first position shown.
void ShowFieldCursor(Console& console, FieldPlace place, const FieldEditor& editor, int first = 1) {
  console.ShowCursorAt(place.row, CellColumn(place.column, editor.cursor_pos() - first + 1),
                       editor.insert_mode() ? CursorShape::kBlock : CursorShape::kUnderline);
}

constexpr char32_t kHiddenLeft = U'\u2039';   // ‹
constexpr char32_t kHiddenRight = U'\u203A';  // ›

// The first position of a window `view` columns wide on a field of
// `length` positions that shows the cursor, moved from `first` no more
// than it must: the cursor stays off the edge marks.
int WindowStart(int first, int cursor, int length, int view) {
  first = std::clamp(first, 1, length - view + 1);
  const auto low = [](int f) { return f + (f > 1 ? 1 : 0); };
  const auto high = [&](int f) {
    const int last = f + view - 1;
    return last - (last < length ? 1 : 0);
  };
  if (cursor < low(first)) first = std::max(1, cursor - 1);
  if (cursor > high(first)) first = std::min(length - view + 1, cursor - view + 2);
  return first;
}

// The window of the field from position `first`, `view` columns, with its
// edge marks; a wide cluster cut by an edge shows blank.
void DrawWindow(Console& console, FieldPlace place, const FieldEditor& editor, char32_t mask,
                int first, int view) {
  const int length = editor.field_length();
  const auto from = static_cast<size_t>(first - 1);
  const auto count = static_cast<size_t>(view);
  const std::u32string_view text = std::u32string_view(editor.field_text()).substr(from, count);
  const std::u32string_view format = std::u32string_view(editor.format()).substr(from);
  std::u32string cells = mask != 0 ? detail::MaskedText(text, format, mask) : std::u32string(text);
  editor.characters().ShowCells(cells);
  if (cells.front() == kWideRightHalf) cells.front() = U' ';
  if (first > 1) {
    cells.front() = kHiddenLeft;
    if (cells.size() > 1 && cells[1] == kWideRightHalf) cells[1] = U' ';
  }
  if (first + view - 1 < length) {
    const size_t last = cells.size() - 1;
    if (cells[last] == kWideRightHalf || editor.characters().CellsOf(cells[last]) == 2) {
      if (cells[last] == kWideRightHalf) cells[last - 1] = U' ';
    }
    cells[last] = kHiddenRight;
  }
  console.MoveCursor(place.row, std::clamp(place.column, 1, console.Columns()));
  console.PrintCells(cells);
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

// A key, or a paste or a resize, as the session reads. A blocking wait
// instead of polling in a loop: the same keys, but no CPU burnt while the
// user thinks.
Console::Input ReadInput(Console& console, bool pastes_whole, const KeyFilter* filter) {
  if (!pastes_whole) return {Console::Input::Kind::kKey, ReadTakenKey(console, filter)};
  return console.ReadInput();
}

// The cycle's reads: ReadInput's without a limit; with one, each wait
// limited (nullopt when it passed), a paste typed as its keys when keys are
// wanted, as ReadKey would hand them out.
class CycleReader {
 public:
  CycleReader(Console& console, bool pastes_whole, const KeyFilter* filter,
              std::optional<std::chrono::milliseconds> idle)
      : console_(console), pastes_whole_(pastes_whole), filter_(filter), idle_(idle) {}

  std::optional<Console::Input> Next() {
    if (carried_) {
      const Console::Input input{Console::Input::Kind::kKey, *carried_};
      carried_.reset();
      return input;
    }
    if (!idle_) return ReadInput(console_, pastes_whole_, filter_);
    for (;;) {
      if (!pasted_.empty()) {
        const Key key = pasted_.front();
        pasted_.pop_front();
        return Console::Input{Console::Input::Kind::kKey, key};
      }
      std::optional<Console::Input> input = console_.ReadInputFor(*idle_);
      if (!input || input->kind != Console::Input::Kind::kPaste || pastes_whole_) {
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
      if (!key || pastes_whole_ || Taken(filter_, *key)) return key;
    }
  }

  // Puts a key taken with NextInRun back: Next hands it out first.
  void Carry(const Key& key) { carried_ = key; }

 private:
  Console& console_;
  bool pastes_whole_;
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

// One Run: the reader and what is known of the field on screen.
class FieldSession::Cycle {
 public:
  explicit Cycle(FieldSession& session)
      : s_(session),
        reader_(session.console_, session.options_.pastes_whole, session.options_.key_filter,
                session.options_.idle_timeout) {}

  // Brings the field on screen up to date and shows the cursor, then waits
  // for an input; the cursor is hidden before it acts, and a new size has
  // moved the field where the caller wants it. nullopt: the idle time
  // passed.
  std::optional<Console::Input> DrawAndRead() {
    Draw();
    const int rows = s_.console_.Rows();
    const int columns = s_.console_.Columns();
    std::optional<Console::Input> read = reader_.Next();
    s_.console_.HideCursor();
    if (!read) return read;  // the idle time passed
    // A reader of keys alone learns of a new size with the next key, which
    // then acts as ever.
    const bool resized = read->kind == Console::Input::Kind::kResize ||
                         rows != s_.console_.Rows() || columns != s_.console_.Columns();
    if (resized && s_.options_.place_after_resize) {
      s_.options_.place = s_.options_.place_after_resize(s_.options_.place);
    }
    return read;
  }

  // Acts on an input; returns the key when it ends the session.
  std::optional<Key> Take(const Console::Input& input) {
    switch (input.kind) {
      case Console::Input::Kind::kResize: return std::nullopt;  // drawn again where it is now
      case Console::Input::Kind::kPaste: TakePaste(input); return std::nullopt;
      case Console::Input::Kind::kKey: break;
    }
    const KeyRole role = RoleOf(input.key);
    if (role == KeyRole::kEnd) return input.key;
    if (role == KeyRole::kEdit) TakeKeys(input.key);
    return std::nullopt;
  }

 private:
  // Every cycle leaves the field on screen as drawing it whole would. Only
  // the cells the editor changed are drawn, unless the field's row was
  // written by anyone else since the last draw (a callback, a key hook, a
  // resize: the screen counts every row's writes), which then draws it
  // whole.
  void Draw() {
    Console& console = s_.console_;
    const FieldPlace place = s_.options_.place;
    changed_.Add(s_.editor_.TakeChangedSpan());
    const Screen& screen = console.screen();
    const int at_row = std::clamp(place.row, 1, console.Rows());
    if (!drawn_ || !drawn_->StillShown(screen, at_row)) {
      changed_ = {0, s_.editor_.field_text().size()};
    }
    const int length = s_.editor_.field_length();
    const int start = std::clamp(place.column, 1, console.Columns());
    int view = console.Columns() - start + 1;
    if (s_.options_.width > 0) view = std::min(view, s_.options_.width);
    if (s_.options_.scrolls && length > view && view >= kLeastFieldWindow) {
      first_ = WindowStart(first_, s_.editor_.cursor_pos(), length, view);
      DrawWindow(console, place, s_.editor_, s_.options_.mask, first_, view);
    } else {
      first_ = 1;
      DrawCells(console, place, s_.editor_, s_.options_.mask, changed_);
    }
    drawn_ = DrawnRow{screen.Id(), at_row, screen.RowWrites(static_cast<int>(at_row))};
    changed_ = {};
    ShowFieldCursor(console, place, s_.editor_, first_);
  }

  KeyRole RoleOf(const Key& key) const {
    if (s_.options_.role_of) return s_.options_.role_of(key);
    return ExitKeyOf(key) != ExitKey::kNone ? KeyRole::kEnd : KeyRole::kEdit;
  }

  // One bell at most for the whole paste.
  void TakePaste(const Console::Input& paste) {
    if (!s_.options_.take_paste || !s_.options_.take_paste(paste)) {
      LayPaste(s_.console_, s_.editor_, paste);
    }
    Changed();
  }

  // The key, and the keys at hand behind it (typed ahead, or pasted as
  // keys), go to the editor as one run, and the field is drawn once after
  // it: on a long field a run of inserts or Dels moves the text once, not
  // once a key. A key that ends the session is put back for the next
  // cycle, which takes it as if read then.
  void TakeKeys(const Key& first) {
    run_.assign(1, first);
    while (s_.options_.keys_in_runs) {
      const std::optional<Key> key = reader_.NextInRun();
      if (!key) break;
      const KeyRole next = RoleOf(*key);
      if (next == KeyRole::kEnd) {
        reader_.Carry(*key);
        break;
      }
      if (next == KeyRole::kEdit) run_.push_back(*key);
    }
    if (s_.editor_.HandleKeys(run_) != 0) Changed();
  }

  // What the editor changed, told to the caller; the next Draw draws it.
  void Changed() {
    changed_ = s_.editor_.TakeChangedSpan();
    if (s_.options_.after_change) s_.options_.after_change(changed_);
  }

  FieldSession& s_;
  CycleReader reader_;
  TextSpan changed_;
  std::optional<DrawnRow> drawn_;
  int first_ = 1;         // the first position a scrolled field shows
  std::vector<Key> run_;  // keys at hand taken together (keys_in_runs)
};

FieldSession::FieldSession(Console& console, FieldEditor& editor, FieldSessionOptions options)
    : console_(console), editor_(editor), options_(std::move(options)) {}

std::optional<Key> FieldSession::Run() {
  Cycle cycle(*this);
  for (;;) {
    const std::optional<Console::Input> read = cycle.DrawAndRead();
    if (!read) return std::nullopt;  // the idle time passed
    if (const std::optional<Key> end = cycle.Take(*read)) return end;
  }
}

}  // namespace fmtinput
