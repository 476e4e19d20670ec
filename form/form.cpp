#include "fmtinput/form/form.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fmtinput/console/screen.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"
#include "texts.h"

namespace fmtinput {

namespace {

// The texts of the two built-in rules.
constexpr const char* kRequired = N_("a value is required");
constexpr const char* kIncomplete = N_("every position must be filled");
// The public kFormHelp, marked for the catalogues.
constexpr std::string_view kFormHelpText =
    N_("Enter/Tab next  Up back  PgDn submit  Ins mode  Esc restore  Ctrl+X cancel");
static_assert(kFormHelpText == kFormHelp);

// The field's format as the editor takes it: characters, cut to the widest
// field.
std::u32string ScreenFormat(const Field& field) {
  return std::u32string(FieldFormat(Utf8ToFieldCharacters(field.format, "format")));
}

// The data of a field that shows `text` (UTF-8, as EditResult::text): what
// EditField returns for it.
std::string DataOf(const Field& field, const std::string& text) { return FieldData(field, text); }

// True when every placeholder of the field that can hold something but a
// space does hold something else.
bool IsComplete(const Field& field, const std::string& text) {
  const std::u32string format = ScreenFormat(field);
  const std::u32string cells = Utf8ToFieldCells(text, "text");
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsLiteralChar(format[i]) || format[i] == '~') continue;
    if (i >= cells.size() || cells[i] == ' ') return false;
  }
  return true;
}

// The field as it opens on what it showed, `text`: cell for cell, blanks
// and all, so that nothing closes up or is checked again.
Field ReentryField(Field field) {
  field.value_is_field_text = true;
  return field;
}

void Require(bool condition, const std::string& message) {
  if (!condition) throw std::invalid_argument(message);
}

// The field's texts, each checked for where it goes: the format and the
// value into the field's cells, the label beside it. The errors name the
// field.
void CheckTexts(const FormField& f) {
  const std::string which = "field '" + f.name + "' ";
  Utf8ToFieldCharacters(f.field.format, which + "format");
  Utf8ToFieldCells(f.value, which + "value");
  Utf8TextColumns(f.label, which + "label");
  try {
    DisplayText(f.field, f.value);
  } catch (const ValueRefused& error) {
    throw ValueRefused(error.character, error.position, which + "value");
  }
}

// Thrown out of the field being edited when the user cancels behind the
// notice of a screen too small for the form.
struct CancelledBehindNotice {};
// The same when the idle timeout passes behind it.
struct TimedOutBehindNotice {};

// The rows the fields are shown on. A form whose fields fit between its top
// row and its help or status line shows them on their own rows; one that
// does not scrolls them through the rows between a sign row at the top and
// one at the bottom, `offset` rows up.
struct View {
  int top = 1;     // the first row of the fields' area
  int bottom = 1;  // its last: above the help or status line below it
  bool scrolls = false;
  int first = 1;  // the rows that show fields
  int last = 1;
  int offset = 0;  // a field of row r shows on row r - offset
  int lowest = 0;  // the smallest offset and the largest
  int highest = 0;
};

// One run of a form: where the user is, what every field shows, the message
// on the status line, and what the key that ends the current field does.
class FormRun {
 public:
  FormRun(Console& console, const Form& form);
  FormResult Run();

 private:
  // What happens once the current field's editing has ended.
  enum class Next { kMove, kSubmit, kCancel };

  void Validate() const;
  int LineRow(int row, int rows) const;
  int LineRow(int row) const { return LineRow(row, console_.Rows()); }
  View ViewFor(int rows) const;
  bool FitsRows(int rows) const;
  int NeededRows() const;
  bool LayOutView();
  void Scroll(View& view, int from) const;
  bool TooSmall() const;
  bool WaitWhileTooSmall();
  void DrawNotice();
  std::vector<std::vector<Cell>> RowsAbove() const;
  void PutBack(const std::vector<std::vector<Cell>>& rows);
  void DrawAll();
  void DrawSigns();
  void BlankRows(int from, int to);
  int ShownRow(size_t index) const;
  void DrawInactive(size_t index);
  void ShowHint();
  void HideHint();
  void DrawLine(int row, const std::string& text, Colors colors);
  void ShowMessage(std::string message);
  int FieldColumn(size_t index) const;
  FieldPlace Resized(const std::string& text);
  Field CurrentField();
  bool MayEnd(const EditResult& result);
  bool Leave(const std::string& text, size_t to, bool blocking);
  bool Submit(const std::string& text);
  std::vector<bool> Asked(const std::string& current_text) const;
  size_t NextAsked(size_t from) const;
  size_t PreviousAsked(size_t from) const;
  FormResult Result(FormEnd end);
  FormResult TimedOut();

  Console& console_;
  const Form& form_;
  std::vector<int> label_columns_;    // the columns each label takes
  std::vector<std::string> texts_;    // what each field shows, UTF-8
  std::vector<std::string> opening_;  // each field's data when the form opened
  std::vector<bool> asked_;           // which fields are asked, as last judged
  std::vector<bool> drawn_asked_;     // which fields the screen shows as asked
  size_t conditions_ = 0;             // the fields up to the last one with a condition
  size_t current_;
  std::string message_;
  Next next_ = Next::kMove;
  size_t next_field_ = 0;
  View view_;
  int top_row_ = 1;  // the fields' rows, the highest and the lowest
  int bottom_row_ = 1;
  int needed_columns_ = 1;                // what the form showed whole when it opened
  std::vector<int> drawn_lines_;          // the help and status rows last drawn
  std::vector<int> notice_rows_;          // the notice's rows while it shows
  std::vector<std::vector<Cell>> above_;  // the rows above the fields, as last seen
  // Where the current field's hint was drawn, and its columns (0: none).
  int hint_row_ = 0;
  int hint_column_ = 0;
  int hint_columns_ = 0;
};

FormRun::FormRun(Console& console, const Form& form)
    : console_(console), form_(form), current_(form.first) {
  Validate();
  int widest = 1;
  top_row_ = form_.fields.front().row;
  bottom_row_ = top_row_;
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    if (form_.fields[i].when) conditions_ = i + 1;
  }
  for (const FormField& f : form_.fields) {
    label_columns_.push_back(Utf8TextColumns(f.label, "label"));
    texts_.push_back(DisplayText(f.field, f.value));
    opening_.push_back(DataOf(f.field, texts_.back()));
    int shown = static_cast<int>(ScreenFormat(f.field).size());
    if (f.field.width > 0) shown = std::min(shown, f.field.width);  // it scrolls within those
    const int width = label_columns_.back() + shown;
    widest = std::max(widest, f.column + width - 1);
    top_row_ = std::min(top_row_, f.row);
    bottom_row_ = std::max(bottom_row_, f.row);
  }
  asked_ = Asked(texts_[current_]);
  needed_columns_ = form_.min_columns > 0
                        ? form_.min_columns
                        : static_cast<int>(std::min<int>(widest, console_.Columns()));
}

void FormRun::Validate() const {
  Require(!form_.fields.empty(), "a form needs at least one field");
  Require(form_.first < form_.fields.size(), "the first field is beyond the form's fields");
  Require(form_.cancel_key.code != KeyCode::kUnknown, "the form needs a cancel key");
  Require(!form_.idle_timeout || form_.idle_timeout->count() > 0,
          "the idle timeout must be more than zero");
  Require(ExitKeyOf(form_.cancel_key) == ExitKey::kNone,
          "the cancel key must not be one of the keys that move between fields");
  // A line counted from the bottom may lie above the screen as it is now
  // (a terminal one row high): the form then waits behind its notice until
  // the screen is high enough, as for a screen too low for its fields.
  const auto rows = static_cast<int>(console_.Rows());
  const std::string range =
      " must be -" + std::to_string(Screen::kMaxRows) + " to " + std::to_string(rows);
  const auto line_in_range = [rows](int row) { return row >= -Screen::kMaxRows && row <= rows; };
  Require(line_in_range(form_.help_row), "the help row" + range);
  Require(line_in_range(form_.status_row), "the status row" + range);
  Utf8TextColumns(form_.help, "help");
  const int last_row = std::max(rows, form_.last_row);
  const std::string row_rule = ": the row must be 1-" + std::to_string(last_row);
  const std::string column_rule = ": the column must be 1-" + std::to_string(console_.Columns());
  std::set<std::string> names;
  for (const FormField& f : form_.fields) {
    const std::string which = "field '" + f.name + "'";
    Require(!f.name.empty(), "every field needs a name");
    Require(names.insert(f.name).second, which + " is named twice");
    CheckTexts(f);
    Require(f.row >= 1 && f.row <= last_row, which + row_rule);
    Require(f.column >= 1 && f.column <= console_.Columns(), which + column_rule);
    const std::u32string format = ScreenFormat(f.field);
    Require(std::any_of(format.begin(), format.end(), [](char32_t c) { return !IsLiteralChar(c); }),
            which + ": the format has no editable position");
  }
}

// The screen row of a help or status line on a screen of `rows`: counted
// from the bottom when negative; 0 when it is not drawn or lies off the
// screen.
int FormRun::LineRow(int row, int rows) const {
  const int resolved = row < 0 ? rows + 1 + row : row;
  return static_cast<int>(resolved >= 1 && resolved <= rows ? resolved : 0);
}

// The rows the fields may take on a screen of `rows`, not yet scrolled.
View FormRun::ViewFor(int rows) const {
  View view;
  view.top = top_row_;
  view.bottom = rows;
  // A line off the screen takes no row; one above the fields takes none of
  // theirs.
  for (const int line : {LineRow(form_.help_row, rows), LineRow(form_.status_row, rows)}) {
    if (line >= view.top) view.bottom = std::min(view.bottom, line - 1);
  }
  view.scrolls = bottom_row_ > view.bottom;
  view.first = view.scrolls ? view.top + 1 : view.top;
  view.last = view.scrolls ? view.bottom - 1 : view.bottom;
  return view;
}

// A screen of `rows` has a row for a field (and, scrolled, the rows of the
// signs above and below it).
bool FormRun::FitsRows(int rows) const {
  const View view = ViewFor(rows);
  return view.bottom >= view.top && (!view.scrolls || view.last >= view.first);
}

// The fewest rows that show the form; the console's largest when none does.
int FormRun::NeededRows() const {
  for (int rows = 1; rows < Screen::kMaxRows; ++rows) {
    if (FitsRows(rows)) return rows;
  }
  return Screen::kMaxRows;
}

// Works out the view for the console's size, the current field in it;
// true when the fields shown moved.
bool FormRun::LayOutView() {
  const View before = view_;
  View view = ViewFor(console_.Rows());
  if (view.scrolls) Scroll(view, before.scrolls ? before.offset : view.top - view.first);
  view_ = view;
  return view.scrolls != before.scrolls || view.offset != before.offset ||
         view.first != before.first || view.last != before.last;
}

// Sets the scrolled view's offset: `from` where it was, moved as little as
// brings the current field into view, within what the fields' rows allow.
void FormRun::Scroll(View& view, int from) const {
  view.lowest = view.top - view.first;
  view.highest = std::max(view.lowest, bottom_row_ - view.last);
  const int row = form_.fields[current_].row;
  view.offset = from;
  if (row - view.offset < view.first) view.offset = row - view.first;
  if (row - view.offset > view.last) view.offset = row - view.last;
  view.offset = std::clamp(view.offset, view.lowest, view.highest);
}

// Too small: no row to show a field on, or narrower than the form showed
// whole when it opened.
bool FormRun::TooSmall() const {
  return !FitsRows(console_.Rows()) || console_.Columns() < needed_columns_;
}

// The screen row that field `index` shows on; 0 when scrolled out of view.
int FormRun::ShownRow(size_t index) const {
  const int row = form_.fields[index].row - view_.offset;
  return static_cast<int>(row >= view_.first && row <= view_.last ? row : 0);
}

int FormRun::FieldColumn(size_t index) const {
  const int column = form_.fields[index].column + label_columns_[index];
  return static_cast<int>(std::min(column, static_cast<int>(console_.Columns())));
}

void FormRun::BlankRows(int from, int to) {
  console_.SetColor(form_.text.foreground, form_.text.background);
  for (int row = std::max<int>(from, 1); row <= std::min(to, console_.screen().Rows()); ++row) {
    console_.MoveCursor(row, 1);
    console_.Print(std::string(static_cast<size_t>(console_.Columns()), ' '));
  }
}

void FormRun::DrawLine(int row, const std::string& text, Colors colors) {
  if (row == 0) return;
  BlankRows(row, row);
  console_.SetColor(colors.foreground, colors.background);
  console_.MoveCursor(row, 1);
  console_.Print(text);
}

void FormRun::DrawInactive(size_t index) {
  const int row = ShownRow(index);
  if (row == 0) return;
  console_.MoveCursor(row, FieldColumn(index));
  if (!asked_[index]) {
    const ColorScope colors(console_);
    console_.SetColor(form_.text.foreground, form_.text.background);
    const Field& field = form_.fields[index].field;
    size_t blank = ScreenFormat(field).size();
    if (field.width > 0) blank = std::min(blank, static_cast<size_t>(field.width));
    console_.Print(std::string(blank, ' '));
    return;
  }
  DrawField(console_, ReentryField(form_.fields[index].field), texts_[index]);
}

// The current field's hint (a choice field's choices) after it, one column
// between: as many of its parts (split at " | ") as the row has room for.
void FormRun::ShowHint() {
  HideHint();
  const Field& field = form_.fields[current_].field;
  const int row = ShownRow(current_);
  if (!field.kind || field.kind->hint.empty() || row == 0) return;
  const int column = FieldColumn(current_) + static_cast<int>(ScreenFormat(field).size()) + 1;
  const int room = console_.Columns() - column + 1;
  const std::string& hint = field.kind->hint;
  std::string shown;
  for (size_t at = 0; at < hint.size();) {
    size_t end = hint.find(" | ", at);
    end = end == std::string::npos ? hint.size() : end + 3;
    std::string wider = shown + hint.substr(at, end - at);
    while (!wider.empty() && (wider.back() == ' ' || wider.back() == '|')) wider.pop_back();
    if (Utf8TextColumns(wider, "hint") > room) break;
    shown = hint.substr(0, end);
    at = end;
  }
  while (!shown.empty() && (shown.back() == ' ' || shown.back() == '|')) shown.pop_back();
  if (shown.empty()) return;
  const ColorScope colors(console_);
  console_.SetColor(form_.text.foreground, form_.text.background);
  console_.MoveCursor(row, static_cast<int>(column));
  console_.Print(shown);
  hint_row_ = row;
  hint_column_ = static_cast<int>(column);
  hint_columns_ = Utf8TextColumns(shown, "hint");
}

void FormRun::HideHint() {
  if (hint_columns_ == 0) return;
  const ColorScope colors(console_);
  console_.SetColor(form_.text.foreground, form_.text.background);
  console_.MoveCursor(hint_row_, hint_column_);
  console_.Print(std::string(static_cast<size_t>(hint_columns_), ' '));
  hint_columns_ = 0;
}

// The signs of fields scrolled out of view, at the left of the sign rows.
void FormRun::DrawSigns() {
  if (!view_.scrolls) return;
  console_.SetColor(form_.text.foreground, form_.text.background);
  if (view_.offset > view_.lowest) {
    console_.MoveCursor(view_.top, 1);
    console_.Print(Tr("↑ more above"));
  }
  if (view_.offset < view_.highest) {
    console_.MoveCursor(view_.bottom, 1);
    console_.Print(Tr("↓ more below"));
  }
}

void FormRun::DrawAll() {
  drawn_asked_ = asked_;
  // What the caller drew above the fields (a title), as it was when the
  // screen last showed the form: put back after a notice, which takes the
  // whole screen (a resize that brings one has cut the model already).
  above_ = RowsAbove();
  // Lines drawn before on rows that are no longer theirs (a resize) go.
  const std::vector<int> lines = {LineRow(form_.help_row), LineRow(form_.status_row)};
  for (const int row : drawn_lines_) {
    if (row != 0 && std::find(lines.begin(), lines.end(), row) == lines.end()) BlankRows(row, row);
  }
  if (view_.scrolls) BlankRows(view_.top, view_.bottom);
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    const int row = ShownRow(i);
    if (row == 0) continue;
    console_.SetColor(form_.text.foreground, form_.text.background);
    console_.MoveCursor(row, form_.fields[i].column);
    console_.Print(form_.fields[i].label);
    DrawInactive(i);
  }
  DrawSigns();
  hint_columns_ = 0;  // the rows were drawn afresh
  ShowHint();
  // The help of the library's own is the user's language's; a caller's, as given.
  DrawLine(lines[0], form_.help == kFormHelp ? std::string(Tr(kFormHelp)) : form_.help, form_.text);
  DrawLine(lines[1], message_, form_.message);
  drawn_lines_ = lines;
  std::vector<int> transient;
  for (const int row : lines) {
    if (row != 0) transient.push_back(row);
  }
  console_.SetTransientRows(std::move(transient));
}

// The whole screen says what the form needs, wrapped at spaces to the width.
void FormRun::DrawNotice() {
  console_.SetColor(form_.text.foreground, form_.text.background);
  console_.ClearScreen();
  hint_columns_ = 0;
  // It names what the screen lacks: columns, rows or both.
  std::vector<std::string> wanted;
  if (console_.Columns() < needed_columns_) {
    const auto columns = static_cast<unsigned long>(needed_columns_);
    wanted.push_back(Fill(TrPlural("{count} column", "{count} columns", columns),
                          {{"count", std::to_string(columns)}}));
  }
  if (!FitsRows(console_.Rows())) {
    const auto rows = static_cast<unsigned long>(NeededRows());
    wanted.push_back(
        Fill(TrPlural("{count} row", "{count} rows", rows), {{"count", std::to_string(rows)}}));
  }
  const std::string needs = wanted.size() == 2 ? Fill(Tr("{columns} and {rows}"),
                                                      {{"columns", wanted[0]}, {"rows", wanted[1]}})
                                               : wanted.front();
  const std::string text =
      Fill(Tr("This form needs a larger screen ({needs} at least). {key} cancels."),
           {{"needs", needs}, {"key", KeyName(form_.cancel_key)}});
  const auto width = static_cast<size_t>(console_.Columns());
  std::vector<int> rows;
  size_t at = 0;
  for (int row = 1; row <= console_.screen().Rows() && at < text.size(); ++row) {
    size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      const size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
      // A word longer than the row is cut between two characters, never
      // inside one (a translation's letters may take more than a byte).
      while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    console_.MoveCursor(row, 1);
    console_.Print(text.substr(at, end - at));
    rows.push_back(row);
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  console_.HideCursor();
  console_.SetTransientRows(rows);
  notice_rows_ = std::move(rows);
  drawn_lines_.clear();
}

// While the screen is too small: the notice, waiting for a resize; every
// key but the cancel key is dropped. False when the user cancels.
bool FormRun::WaitWhileTooSmall() {
  if (!TooSmall()) return true;
  while (TooSmall()) {
    DrawNotice();
    const std::optional<Console::Input> read =
        form_.idle_timeout ? console_.ReadInputFor(*form_.idle_timeout) : console_.ReadInput();
    if (!read) throw TimedOutBehindNotice{};
    const Console::Input& input = *read;
    if (input.kind == Console::Input::Kind::kKey && input.key == form_.cancel_key) return false;
    LayOutView();
  }
  // The notice took the whole screen: none of it may stay.
  console_.SetColor(form_.text.foreground, form_.text.background);
  console_.ClearScreen();
  notice_rows_.clear();
  PutBack(above_);
  DrawAll();
  return true;
}

// The cells of the rows above the fields' area.
std::vector<std::vector<Cell>> FormRun::RowsAbove() const {
  std::vector<std::vector<Cell>> rows;
  const Screen& screen = console_.screen();
  for (int row = 1; row < top_row_ && row <= screen.Rows(); ++row) {
    rows.emplace_back(&screen.At(row, 1), &screen.At(row, 1) + screen.Columns());
  }
  return rows;
}

// Draws saved rows again, as far as the screen holds them.
void FormRun::PutBack(const std::vector<std::vector<Cell>>& rows) {
  const ColorScope colors(console_);
  for (size_t r = 0; r < rows.size() && r < static_cast<size_t>(console_.Rows()); ++r) {
    const auto row = static_cast<int>(r + 1);
    for (size_t c = 0; c < rows[r].size() && c < static_cast<size_t>(console_.Columns()); ++c) {
      const Cell& cell = rows[r][c];
      if (cell.IsContinuation()) continue;
      std::string glyph;
      AppendUtf8(glyph, cell.ch);
      console_.SetColor(cell.fg, cell.bg);
      console_.MoveCursor(row, static_cast<int>(c + 1));
      console_.Print(glyph);
    }
  }
}

// The console has a new size: the form laid out on it again, the current
// field kept in view, its text kept (and the user's cancel taken behind a
// notice).
FieldPlace FormRun::Resized(const std::string& text) {
  texts_[current_] = text;
  LayOutView();
  // What was drawn for the old size may lie anywhere: the form's area and
  // its lines are drawn afresh.
  BlankRows(view_.top, static_cast<int>(console_.Rows()));
  if (!WaitWhileTooSmall()) throw CancelledBehindNotice{};
  DrawAll();
  return {ShownRow(current_), FieldColumn(current_)};
}

void FormRun::ShowMessage(std::string message) {
  if (message == message_) return;
  message_ = std::move(message);
  DrawLine(LineRow(form_.status_row), message_, form_.message);
}

// Leaving the current field for `to`. A good value takes the message away.
// A failing one keeps the user in the field with its message when the move
// is `blocking`; moving back up is not, and leaves the status line as it is
// (a message already there stays, no new one nags).
bool FormRun::Leave(const std::string& text, size_t to, bool blocking) {
  std::optional<std::string> error = CheckFormField(form_.fields[current_], text);
  if (!error) {
    ShowMessage("");
  } else if (blocking) {
    ShowMessage(std::move(*error));
    return false;
  }
  next_ = Next::kMove;
  next_field_ = to;
  return true;
}

// Which fields are asked while the current one shows `current_text`: in
// form order, each judged on the data of the asked fields before it.
std::vector<bool> FormRun::Asked(const std::string& current_text) const {
  std::vector<bool> asked(form_.fields.size(), true);
  // The values are read by the conditions alone: none is made past the last
  // field that has one (in a form without conditions, none at all), so that a
  // move in a form of a thousand fields costs what it does in one of ten.
  std::map<std::string, std::string> values;
  for (size_t i = 0; i < conditions_; ++i) {
    const FormField& f = form_.fields[i];
    if (f.when && !f.when(values)) {
      asked[i] = false;
      continue;
    }
    values[f.name] = DataOf(f.field, i == current_ ? current_text : texts_[i]);
  }
  return asked;
}

// The first asked field from `from` on; fields.size() when there is none.
size_t FormRun::NextAsked(size_t from) const {
  while (from < asked_.size() && !asked_[from]) ++from;
  return from;
}

// The last asked field before `from`; `from` when there is none.
size_t FormRun::PreviousAsked(size_t from) const {
  for (size_t i = from; i-- > 0;) {
    if (asked_[i]) return i;
  }
  return from;
}

bool FormRun::Submit(const std::string& text) {
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    if (!asked_[i]) continue;
    std::optional<std::string> error =
        CheckFormField(form_.fields[i], i == current_ ? text : texts_[i]);
    if (!error) continue;
    ShowMessage(std::move(*error));
    if (i == current_) return false;  // the user stays, the field as it is
    next_ = Next::kMove;
    next_field_ = i;
    return true;
  }
  ShowMessage("");
  next_ = Next::kSubmit;
  return true;
}

// Decides, when the user presses a key that would end the current field,
// whether it may end and what comes next. Refusing keeps the field open.
bool FormRun::MayEnd(const EditResult& result) {
  if (result.end_key) {  // the cancel key: no rule is asked
    next_ = Next::kCancel;
    return true;
  }
  // The current field's answer may open or close the fields after it.
  asked_ = Asked(result.text);
  const size_t previous = PreviousAsked(current_);
  const size_t next = NextAsked(current_ + 1);
  const size_t first = NextAsked(0);
  const bool more = next < form_.fields.size();
  switch (result.exit) {
    case ExitKey::kUp: return previous != current_ && Leave(result.text, previous, false);
    case ExitKey::kPgUp: return first != current_ && Leave(result.text, first, false);
    case ExitKey::kDown:
    case ExitKey::kTab: return more && Leave(result.text, next, true);
    case ExitKey::kEnter: return more ? Leave(result.text, next, true) : Submit(result.text);
    case ExitKey::kPgDn: return Submit(result.text);
    case ExitKey::kNone: break;
  }
  return false;
}

Field FormRun::CurrentField() {
  Field field = ReentryField(form_.fields[current_].field);
  field.exit_keys = ExitKeys::All();
  field.end_keys = {form_.cancel_key};
  field.may_end = [this](const EditResult& result) { return MayEnd(result); };
  field.on_resize = [this](const std::string& text) { return Resized(text); };
  field.idle_timeout = form_.idle_timeout;
  // The rules that refuse keys as they are typed, with the field's own.
  std::vector<std::function<bool(std::string_view)>> accepts;
  if (field.accepts) accepts.push_back(field.accepts);
  for (const FieldRule& rule : form_.fields[current_].rules) {
    if (rule.accepts) accepts.push_back(rule.accepts);
  }
  if (!accepts.empty()) {
    field.accepts = [accepts = std::move(accepts)](std::string_view text) {
      return std::all_of(accepts.begin(), accepts.end(),
                         [text](const auto& accept) { return accept(text); });
    };
  }
  return field;
}

FormResult FormRun::Result(FormEnd end) {
  HideHint();
  // Cancelled behind the notice: it says nothing once the form is over.
  for (const int row : notice_rows_) BlankRows(row, row);
  if (form_.clear_lines) {
    for (const int row : drawn_lines_) {
      if (row != 0) BlankRows(row, row);
    }
  }
  console_.SetTransientRows({});
  FormResult result;
  result.end = end;
  result.current = current_;
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    const FormField& f = form_.fields[i];
    if (!asked_[i]) {
      result.skipped.push_back(f.name);
      continue;
    }
    std::string data = DataOf(f.field, texts_[i]);
    if (data != opening_[i]) result.changed.push_back(f.name);
    result.values[f.name] = std::move(data);
    result.texts[f.name] = texts_[i];
  }
  return result;
}

// The idle timeout passed: the form ends as timed out, or, when it submits
// then, as submitted if every field passes its rules.
FormResult FormRun::TimedOut() {
  if (!form_.idle_timeout_submits) return Result(FormEnd::kTimedOut);
  asked_ = Asked(texts_[current_]);
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    if (asked_[i] && CheckFormField(form_.fields[i], texts_[i])) return Result(FormEnd::kTimedOut);
  }
  return Result(FormEnd::kSubmitted);
}

// While a form runs, its cancel key passes the console's own notice of a
// terminal too small (a fixed screen on a smaller terminal, an inline region
// on a narrower one) as it passes the form's: the user can always leave.
// What the console let through before is let through again afterwards.
class CancelKeyBehindNotice {
 public:
  CancelKeyBehindNotice(Console& console, const Key& cancel)
      : console_(console), before_(console.KeysBehindNotice()) {
    std::vector<Key> keys = before_;
    if (std::find(keys.begin(), keys.end(), cancel) == keys.end()) keys.push_back(cancel);
    console_.SetKeysBehindNotice(std::move(keys));
  }
  CancelKeyBehindNotice(const CancelKeyBehindNotice&) = delete;
  CancelKeyBehindNotice& operator=(const CancelKeyBehindNotice&) = delete;
  ~CancelKeyBehindNotice() { console_.SetKeysBehindNotice(std::move(before_)); }

 private:
  Console& console_;
  std::vector<Key> before_;
};

FormResult FormRun::Run() {
  const ColorScope colors(console_);
  const CancelKeyBehindNotice cancel(console_, form_.cancel_key);
  LayOutView();
  try {
    if (!WaitWhileTooSmall()) return Result(FormEnd::kCancelled);
  } catch (const TimedOutBehindNotice&) {
    return TimedOut();
  }
  // The user starts in the first asked field from Form::first; a form
  // with none asked has nothing to ask and is submitted as it is.
  current_ = NextAsked(current_);
  if (current_ == form_.fields.size()) {
    current_ = form_.first;
    return Result(FormEnd::kSubmitted);
  }
  DrawAll();
  for (;;) {
    // A move that scrolls draws the fields in their new places.
    if (LayOutView()) DrawAll();
    ShowHint();
    console_.MoveCursor(ShownRow(current_), FieldColumn(current_));
    EditResult edited;
    try {
      edited = EditField(console_, CurrentField(), texts_[current_]);
    } catch (const CancelledBehindNotice&) {
      return Result(FormEnd::kCancelled);
    } catch (const TimedOutBehindNotice&) {
      return TimedOut();
    }
    texts_[current_] = edited.text;
    HideHint();
    // Every field again when this answer opened or closed some (only the
    // cells that changed reach the terminal); otherwise the field left
    // alone, so that a move costs the same in a form of any length.
    // Past the last field with a condition every field is always asked.
    std::vector<bool> asked = Asked(texts_[current_]);
    const auto judged = static_cast<std::ptrdiff_t>(conditions_);
    // Compared with what the screen shows: MayEnd has judged them already.
    const bool opened_or_closed =
        !std::equal(asked.begin(), asked.begin() + judged, drawn_asked_.begin());
    asked_ = std::move(asked);
    if (opened_or_closed) {
      for (size_t i = 0; i < form_.fields.size(); ++i) DrawInactive(i);
      drawn_asked_ = asked_;
    } else {
      DrawInactive(current_);
    }
    if (edited.timed_out) return TimedOut();
    switch (next_) {
      case Next::kMove: current_ = next_field_; break;
      case Next::kSubmit: return Result(FormEnd::kSubmitted);
      case Next::kCancel: return Result(FormEnd::kCancelled);
    }
  }
}

}  // namespace

void LayOutForm(Form& form, const FormLayout& layout) {
  int widest = 0;
  std::vector<int> widths;
  for (const FormField& f : form.fields) {
    widths.push_back(Utf8TextColumns(f.label, "field '" + f.name + "' label"));
    widest = std::max(widest, widths.back());
  }
  const int column = widest + (widest > 0 ? layout.gap : 0);
  int row = layout.top;
  for (size_t i = 0; i < form.fields.size(); ++i) {
    FormField& f = form.fields[i];
    f.label.append(static_cast<size_t>(column - widths[i]), ' ');
    f.row = static_cast<int>(row++);
    f.column = layout.left;
  }
  const auto count = static_cast<int>(form.fields.size());
  form.last_row = static_cast<int>(form.fields.empty() ? 0 : layout.top + count - 1);
  if (layout.lines_below_fields) {
    form.help_row = layout.help ? static_cast<int>(layout.top + count) : 0;
    form.status_row = static_cast<int>(layout.top + count + (layout.help ? 1 : 0));
  } else {
    form.help_row = layout.help ? -2 : 0;
    form.status_row = -1;
  }
}

namespace {

const std::string& Named(const std::map<std::string, std::string>& by_name,
                         const std::string& name) {
  const auto found = by_name.find(name);
  if (found == by_name.end()) {
    throw std::out_of_range("the form has no field named '" + name + "'");
  }
  return found->second;
}

}  // namespace

const std::string& FormResult::Value(const std::string& name) const { return Named(values, name); }
const std::string& FormResult::Text(const std::string& name) const { return Named(texts, name); }

std::string FormMessage(const FormField& field, const std::string& error) {
  std::string title = field.label;
  while (!title.empty() && (title.back() == ' ' || title.back() == ':')) title.pop_back();
  title.erase(0, title.find_first_not_of(' '));
  return title.empty() ? error : title + ": " + error;
}

CheckResult CheckResult::Fail(std::string message) {
  if (message.empty()) throw std::invalid_argument("a failing check needs a message");
  CheckResult result;
  result.failed_ = true;
  result.message_ = std::move(message);
  return result;
}

FieldCheck CheckFromMessage(std::function<std::string(const std::string& data)> rule) {
  if (!rule) return {};
  return [rule = std::move(rule)](const std::string& data) {
    std::string error = rule(data);
    return error.empty() ? CheckResult::Pass() : CheckResult::Fail(std::move(error));
  };
}

std::optional<std::string> CheckFormField(const FormField& field, const std::string& text) {
  const std::string data = DataOf(field.field, text);
  if (data.empty()) {
    if (field.required) return FormMessage(field, Tr(kRequired));
    return std::nullopt;
  }
  if (field.complete && !IsComplete(field.field, text)) return FormMessage(field, Tr(kIncomplete));
  std::vector<const FieldCheck*> checks;
  for (const FieldRule& rule : field.rules) {
    if (rule.check) checks.push_back(&rule.check);
  }
  if (field.check) checks.push_back(&field.check);
  for (const FieldCheck* check : checks) {
    const CheckResult result = (*check)(data);
    if (result.passed()) continue;
    // The caller's text goes to the status line: it must be one that can be
    // shown there.
    Utf8TextColumns(result.message(), "field '" + field.name + "' check");
    return FormMessage(field, result.message());
  }
  return std::nullopt;
}

FormResult RunForm(Console& console, const Form& form) { return FormRun(console, form).Run(); }

}  // namespace fmtinput
