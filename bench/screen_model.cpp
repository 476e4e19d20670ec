#include "bench/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "bench/common.h"
#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/legacy/cp437_field.h"
#include "fmtinput/legacy/key_string.h"

namespace fmtinput::bench {

namespace {

int Digits(int number) { return number < 10 ? 1 : number < 100 ? 2 : 3; }

// The fewest bytes that move the cursor along a row: right by rewriting the
// cells in between (one byte each) or by CUF, left by BS or CUB.
int MoveCost(int from, int to) {
  const int distance = std::abs(to - from);
  if (distance == 0) return 0;
  const int csi = 3 + (distance == 1 ? 0 : Digits(distance));
  return std::min(distance, csi);
}

// Our demonstration's case 1: format "(999)-(99)-(9999) SS number" at row 11,
// column 20, overtype mode. Only the format's digits are placeholders. A
// digit overwrites the cell under the cursor and moves to the next
// placeholder (staying on the last); Backspace blanks the cell under the
// cursor and moves to the placeholder on its left (staying on the first).
// Written out here independently of the editor.
class OurCaseOne final : public LineModel {
 public:
  OurCaseOne() : text_(kFormat) {
    size_t next = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (IsPlaceholder(i)) {
        text_[i] = next < kInitialValue.size() ? kInitialValue[next] : ' ';
        ++next;
      }
    }
    cursor_ = NextPlaceholder(0, +1);
  }

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, "Test Formated Input") && Shows(term, Expected());
  }

  void Apply(std::string_view key) override {
    if (key == kBackspaceKey) {
      text_[cursor_] = ' ';
      cursor_ = NextPlaceholder(cursor_, -1);
    } else {
      text_[cursor_] = key[0];
      cursor_ = NextPlaceholder(cursor_, +1);
    }
  }

  View Expected() const override {
    const int cursor_col = kColumn + static_cast<int>(cursor_);
    return View{kRow, kColumn, text_, kRow, cursor_col};
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<OurCaseOne>(*this); }

 private:
  static constexpr std::string_view kFormat = "(999)-(99)-(9999) SS number";
  static constexpr int kRow = 11;
  static constexpr int kColumn = 20;

  static bool IsPlaceholder(size_t index) { return kFormat[index] >= '0' && kFormat[index] <= '9'; }

  // The nearest placeholder from `from` (0-based) in direction `step`, not
  // counting `from` itself; `from` when there is none.
  static size_t NextPlaceholder(size_t from, int step) {
    for (size_t i = from + static_cast<size_t>(step); i < kFormat.size(); i += static_cast<size_t>(step)) {
      if (IsPlaceholder(i)) return i;
    }
    return IsPlaceholder(from) ? from : NextPlaceholder(from, -step);
  }

  std::string text_;
  size_t cursor_ = 0;  // 0-based index into the field
};

// A field as the editor itself leaves it after each key (field_probe's, or
// formatted-input's one field): the cells up to the screen's right edge,
// and the cursor there, clamped to column 80.
class ProbeField final : public LineModel {
 public:
  ProbeField(std::string format, std::string value, int row, int column, std::string marker, FieldEditing editing)
      : format_(std::move(format)),
        value_(std::move(value)),
        marker_(std::move(marker)),
        editing_(editing),
        row_(row),
        column_(column),
        editor_(std::make_unique<FieldEditor>(
            CodePage437Editor(format_, PrefillField(value_, format_), CaseMode::kAsTyped, nullptr, Options(editing)))) {
    if (editing == FieldEditing::kCommand) editor_->HandleKey(Key::Named(KeyCode::kIns));
  }

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, marker_) && Shows(term, Expected());
  }

  void Apply(std::string_view key) override {
    history_.emplace_back(key);
    editor_->HandleKey(KeyOf(KeyString(key)));
  }

  // Only the cells that can be seen are made into bytes: the benchmark asks
  // after every read of the program's output, and a copy of the whole of the
  // widest field each time ran through 160 KB of memory on the machine the
  // program is measured on.
  View Expected() const override {
    const std::u32string_view text = editor_->field_text();
    const size_t visible = std::min(text.size(), static_cast<size_t>(80 - column_ + 1));
    const int cursor = std::clamp(column_ + editor_->cursor_pos() - 1, 1, 80);
    return View{row_, column_, CharactersToBytes(text.substr(0, visible)), row_, cursor};
  }

  std::unique_ptr<LineModel> Clone() const override {
    auto copy = std::make_unique<ProbeField>(format_, value_, row_, column_, marker_, editing_);
    for (const std::string& key : history_) copy->Apply(key);
    return copy;
  }

 private:
  // The KeyString the terminal backend makes of the bytes of a key.
  static std::string KeyString(std::string_view key) {
    if (key == kBackspaceKey) return "\b";
    if (key == kLeftKey) return ExtendedKey(scan::kLeft);
    if (key == kRightKey) return ExtendedKey(scan::kRight);
    if (key == kHomeKey) return ExtendedKey(scan::kHome);
    if (key == kEndKey) return ExtendedKey(scan::kEnd);
    if (key == kInsKey) return ExtendedKey(scan::kIns);
    if (key == kDelKey) return ExtendedKey(scan::kDel);
    return std::string(key);
  }

  // What EditField turns on for a field opened in insert mode, as the
  // command opens its fields (editor/field.cpp).
  static FieldOptions Options(FieldEditing editing) {
    FieldOptions options;
    if (editing == FieldEditing::kCommand) {
      options.end_after_text = true;
      options.insert_fills_last = true;
      options.backspace_before_cursor = true;
    }
    return options;
  }

  std::string format_;
  std::string value_;
  std::string marker_;
  FieldEditing editing_;
  int row_;
  int column_;
  std::unique_ptr<FieldEditor> editor_;
  std::vector<std::string> history_;
};

// A peer's input box: a line of text, the cursor after its last character,
// digits appended and Backspace taking the last one away. The rest of the
// line is drawn with `fill` (whiptail '_', dialog blank). The line is found
// in the first frame where the initial value stands followed by `fill`.
class PeerLine final : public LineModel {
 public:
  PeerLine(std::string marker, char fill) : marker_(std::move(marker)), fill_(fill), value_(kInitialValue) {}

  bool FirstFrameShown(const PtyTerminal& term) override {
    if (!ScreenContains(term, marker_)) return false;
    const std::string needle = value_ + fill_;
    for (int row = 1; row <= term.rows(); ++row) {
      const size_t at = CellText(term, row, 1, static_cast<size_t>(term.cols())).find(needle);
      if (at == std::string::npos) continue;
      row_ = row;
      col_ = static_cast<int>(at) + 1;
      if (Shows(term, Expected())) return true;
    }
    return false;
  }

  void Apply(std::string_view key) override {
    if (key != kBackspaceKey) {
      value_ += key;
    } else if (!value_.empty()) {
      value_.pop_back();
    }
  }

  View Expected() const override {
    return View{row_, col_, value_ + fill_, row_, col_ + static_cast<int>(value_.size())};
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<PeerLine>(*this); }

 private:
  std::string marker_;
  char fill_;
  std::string value_;
  int row_ = 0;
  int col_ = 0;
};

// `cat` on a raw pty: every byte typed comes back as it is. A key counts as
// shown once all bytes typed so far are back.
class EchoFloor final : public LineModel {
 public:
  bool FirstFrameShown(const PtyTerminal& term) override {
    base_ = term.BytesReceived();
    return ScreenContains(term, kReady);
  }
  void Apply(std::string_view key) override { typed_ += key.size(); }
  View Expected() const override { return View{}; }
  bool ShownOn(const PtyTerminal& term) const override { return term.BytesReceived() >= base_ + typed_; }
  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<EchoFloor>(*this); }

  static constexpr std::string_view kReady = kEchoReady;

 private:
  size_t base_ = 0;
  size_t typed_ = 0;
};

// Empty fields one below the other, each `fill` where nothing is typed, as
// formatted-input, `--inputbox ""` and `dialog --form` draw them: digits go
// in at the cursor, `next` and `previous` move to the neighbouring field,
// whose cursor then stands on its first cell (all three programs do so). The
// first frame is complete once `marker` is on the screen and the cursor is
// visible in the first field. Every field is checked on every key, so a move
// that disturbs the field left is noticed too.
class BoxFields final : public LineModel {
 public:
  using Layout = BoxLayout;
  BoxFields(Layout layout, std::string next, std::string previous)
      : layout_(std::move(layout)),
        next_(std::move(next)),
        previous_(std::move(previous)),
        values_(static_cast<size_t>(layout_.fields)) {}

  bool FirstFrameShown(const PtyTerminal& term) override {
    return ScreenContains(term, layout_.marker) && ShownOn(term);
  }

  void Apply(std::string_view key) override {
    if (!next_.empty() && key == next_) {
      current_ = std::min(current_ + 1, layout_.fields - 1);
      cursor_ = 0;
    } else if (!previous_.empty() && key == previous_) {
      current_ = std::max(current_ - 1, 0);
      cursor_ = 0;
    } else {
      // The benchmark types at the end of a field's value only.
      values_[static_cast<size_t>(current_)] += key;
      ++cursor_;
    }
  }

  View Expected() const override { return FieldView(current_); }

  bool ShownOn(const PtyTerminal& term) const override {
    for (int field = 0; field < layout_.fields; ++field) {
      const View view = FieldView(field);
      if (CellText(term, view.row, view.col, view.text.size()) != view.text) return false;
    }
    return Shows(term, Expected());
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<BoxFields>(*this); }

 private:
  View FieldView(int field) const {
    const int row = layout_.row + field;
    const std::string& value = values_[static_cast<size_t>(field)];
    return View{row, layout_.column, value + layout_.fill, layout_.row + current_, layout_.column + cursor_};
  }

  Layout layout_;
  std::string next_;
  std::string previous_;
  std::vector<std::string> values_;
  int current_ = 0;
  int cursor_ = 0;  // within the current field, 0-based
};

// A form whose fields are told apart by their labels (FieldLabel): the
// cursor must stand, visible, on the row that shows the current field's
// label, after it. Where the form puts its rows and how it scrolls is its
// own business; a move that lands on the wrong field, or a frame that
// leaves the label off the cursor's row, is noticed.
class LabelledForm final : public LineModel {
 public:
  LabelledForm(int fields, std::string marker, std::string next, std::string previous)
      : fields_(fields), marker_(std::move(marker)), next_(std::move(next)), previous_(std::move(previous)) {}

  bool FirstFrameShown(const PtyTerminal& term) override { return ScreenContains(term, marker_) && ShownOn(term); }

  void Apply(std::string_view key) override {
    if (key == next_) current_ = std::min(current_ + 1, fields_ - 1);
    if (key == previous_) current_ = std::max(current_ - 1, 0);
  }

  View Expected() const override { return View{}; }

  bool ShownOn(const PtyTerminal& term) const override {
    if (!term.CursorVisible()) return false;
    const int row = term.CursorRow();
    const std::string text = CellText(term, row, 1, static_cast<size_t>(term.cols()));
    const size_t at = text.find(FieldLabel(current_));
    return at != std::string::npos && static_cast<int>(at) + 1 < term.CursorCol();
  }

  std::unique_ptr<LineModel> Clone() const override { return std::make_unique<LabelledForm>(*this); }

 private:
  int fields_;
  std::string marker_;
  std::string next_;
  std::string previous_;
  int current_ = 0;
};

}  // namespace

std::string FieldLabel(int index) {
  char label[16];
  std::snprintf(label, sizeof label, "F%04d:", index);
  return label;
}

// The cells from (row, col) on as ASCII: an erased cell is a space, any
// other character '?'. RowText would give UTF-8, whose byte offsets are not
// columns once a box-drawing character stands on the row.
std::string CellText(const PtyTerminal& term, int row, int col, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && col + static_cast<int>(i) <= term.cols(); ++i) {
    const PtyTerminal::CellInfo cell = term.Cell(row, col + static_cast<int>(i));
    if (cell.chars.empty()) {
      text.push_back(' ');
    } else if (cell.chars.size() == 1 && cell.chars[0] < 0x80) {
      text.push_back(static_cast<char>(cell.chars[0]));
    } else {
      text.push_back('?');
    }
  }
  return text;
}

// True when the terminal shows the view: its text, and a visible cursor where
// the view has it.
bool Shows(const PtyTerminal& term, const View& view) {
  return term.CursorVisible() && term.CursorRow() == view.cursor_row && term.CursorCol() == view.cursor_col &&
         CellText(term, view.row, view.col, view.text.size()) == view.text;
}

// True when some row of the screen contains `text` (ASCII).
bool ScreenContains(const PtyTerminal& term, std::string_view text) {
  for (int row = 1; row <= term.rows(); ++row) {
    if (CellText(term, row, 1, static_cast<size_t>(term.cols())).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The fewest bytes that take a terminal from `before` to `after` on the edit
// line: the changed cells written as one run (a cell between two changed
// ones costs a byte either way) and the cursor moved there and on.
int LowerBound(const View& before, const View& after) {
  int cost = 0;
  int cursor = before.cursor_col;
  const size_t width = std::min(before.text.size(), after.text.size());
  std::optional<size_t> first;
  size_t last = 0;
  for (size_t i = 0; i < width; ++i) {
    if (before.text[i] == after.text[i]) continue;
    if (!first) first = i;
    last = i;
  }
  if (first) {
    const int from = after.col + static_cast<int>(*first);
    const int to = after.col + static_cast<int>(last);
    cost += MoveCost(cursor, from) + (to - from + 1);
    cursor = to + 1;
  }
  return cost + MoveCost(cursor, after.cursor_col);
}

std::unique_ptr<LineModel> MakeCaseOne() { return std::make_unique<OurCaseOne>(); }

std::unique_ptr<LineModel> MakeProbeField(const std::string& format, const std::string& value, int row, int column,
                                          const std::string& marker, FieldEditing editing) {
  return std::make_unique<ProbeField>(format, value, row, column, marker, editing);
}

std::unique_ptr<LineModel> MakePeerLine(const std::string& marker, char fill) {
  return std::make_unique<PeerLine>(marker, fill);
}

std::unique_ptr<LineModel> MakeEchoFloor() { return std::make_unique<EchoFloor>(); }

std::unique_ptr<LineModel> MakeBoxFields(const BoxLayout& layout, const std::string& next,
                                         const std::string& previous) {
  return std::make_unique<BoxFields>(layout, next, previous);
}

std::unique_ptr<LineModel> MakeLabelledForm(int fields, const std::string& marker, const std::string& next,
                                            const std::string& previous) {
  return std::make_unique<LabelledForm>(fields, marker, next, previous);
}

}  // namespace fmtinput::bench
