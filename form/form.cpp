#include "fmtinput/form/form.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "fmtinput/console/cp437.h"
#include "fmtinput/console/screen.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// The texts of the two built-in rules.
constexpr const char* kRequired = "a value is required";
constexpr const char* kIncomplete = "every position must be filled";

// The field's format as the editor takes it: characters, cut to the widest
// field.
std::u32string ScreenFormat(const Field& field) {
  return std::u32string(FieldFormat(Utf8ToFieldCharacters(field.format, "format")));
}

// The data of a field that shows `text` (UTF-8, as EditResult::text): what
// EditField returns for it.
std::string DataOf(const Field& field, const std::string& text) {
  return EncodeUtf8(FieldResult(Utf8ToFieldCharacters(text, "text"), ScreenFormat(field)));
}

// True when every placeholder of the field that can hold something but a
// space does hold something else.
bool IsComplete(const Field& field, const std::string& text) {
  const std::u32string format = ScreenFormat(field);
  const std::u32string cells = Utf8ToFieldCharacters(text, "text");
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsLiteralChar(format[i]) || format[i] == '~') continue;
    if (i >= cells.size() || cells[i] == ' ') return false;
  }
  return true;
}

// The value that opens the field on `text` again, cell for cell: the
// characters of its placeholders in order, which the prefill lays back where
// they stood (blanks included, so nothing closes up). A decimal format
// aligns its value on the point instead, so there it is the data.
std::string ReentryValue(const Field& field, const std::string& text) {
  const std::u32string format = ScreenFormat(field);
  if (IsDecimalFormat(format)) return DataOf(field, text);
  const std::u32string cells = Utf8ToFieldCharacters(text, "text");
  std::u32string value;
  for (size_t i = 0; i < format.size() && i < cells.size(); ++i) {
    if (!IsLiteralChar(format[i])) value.push_back(cells[i]);
  }
  return EncodeUtf8(value);
}

bool InPalette(Colors colors) {
  const auto in = [](int16_t index) { return index >= 0 && index <= 15; };
  return in(colors.foreground) && in(colors.background);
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
  Utf8ToFieldCharacters(f.value, which + "value");
  Utf8TextColumns(f.label, which + "label");
}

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
  void DrawAll();
  void DrawInactive(size_t index);
  void DrawLine(int16_t row, const std::string& text, Colors colors);
  void ShowMessage(std::string message);
  int16_t FieldColumn(size_t index) const;
  Field CurrentField();
  bool MayEnd(const EditResult& result);
  bool Leave(const std::string& text, size_t to, bool blocking);
  bool Submit(const std::string& text);
  FormResult Result(FormEnd end) const;

  Console& console_;
  const Form& form_;
  std::vector<int> label_columns_;    // the columns each label takes
  std::vector<std::string> texts_;    // what each field shows, UTF-8
  std::vector<std::string> opening_;  // each field's data when the form opened
  size_t current_;
  std::string message_;
  Next next_ = Next::kMove;
  size_t next_field_ = 0;
};

FormRun::FormRun(Console& console, const Form& form)
    : console_(console), form_(form), current_(form.first) {
  Validate();
  for (const FormField& f : form_.fields) {
    label_columns_.push_back(Utf8TextColumns(f.label, "label"));
    texts_.push_back(DisplayText(f.field, f.value));
    opening_.push_back(DataOf(f.field, texts_.back()));
  }
}

void FormRun::Validate() const {
  Require(!form_.fields.empty(), "a form needs at least one field");
  Require(form_.first < form_.fields.size(), "the first field is beyond the form's fields");
  Require(form_.cancel_key.code != KeyCode::kUnknown, "the form needs a cancel key");
  Require(ExitKeyOf(form_.cancel_key) == ExitKey::kNone,
          "the cancel key must not be one of the keys that move between fields");
  const int16_t rows = console_.Rows();
  const std::string row_range = "1-" + std::to_string(rows);
  Require(form_.help_row >= 0 && form_.help_row <= rows,
          "the help row must be 0-" + std::to_string(rows));
  Require(form_.status_row >= 0 && form_.status_row <= rows,
          "the status row must be 0-" + std::to_string(rows));
  Require(InPalette(form_.text) && InPalette(form_.message),
          "form colours must be palette indices 0-15");
  Utf8TextColumns(form_.help, "help");
  const std::string row_rule = ": the row must be " + row_range;
  const std::string column_rule = ": the column must be 1-" + std::to_string(console_.Columns());
  std::set<std::string> names;
  for (const FormField& f : form_.fields) {
    const std::string which = "field '" + f.name + "'";
    Require(!f.name.empty(), "every field needs a name");
    Require(names.insert(f.name).second, which + " is named twice");
    CheckTexts(f);
    Require(f.row >= 1 && f.row <= rows, which + row_rule);
    Require(f.column >= 1 && f.column <= console_.Columns(), which + column_rule);
    const std::u32string format = ScreenFormat(f.field);
    Require(std::any_of(format.begin(), format.end(), [](char32_t c) { return !IsLiteralChar(c); }),
            which + ": the format has no editable position");
    Require(InPalette(f.field.active) && InPalette(f.field.inactive),
            which + ": colours must be palette indices 0-15");
  }
}

int16_t FormRun::FieldColumn(size_t index) const {
  const int column = form_.fields[index].column + label_columns_[index];
  return static_cast<int16_t>(std::min(column, static_cast<int>(console_.Columns())));
}

void FormRun::DrawLine(int16_t row, const std::string& text, Colors colors) {
  if (row == 0) return;
  console_.SetColor(form_.text.foreground, form_.text.background);
  console_.MoveCursor(row, 1);
  console_.PrintText(std::string(static_cast<size_t>(console_.Columns()), ' '));
  console_.SetColor(colors.foreground, colors.background);
  console_.MoveCursor(row, 1);
  console_.Print(text);
}

void FormRun::DrawInactive(size_t index) {
  const FormField& f = form_.fields[index];
  console_.MoveCursor(f.row, FieldColumn(index));
  DrawField(console_, f.field, ReentryValue(f.field, texts_[index]));
}

void FormRun::DrawAll() {
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    const FormField& f = form_.fields[i];
    console_.SetColor(form_.text.foreground, form_.text.background);
    console_.MoveCursor(f.row, f.column);
    console_.Print(f.label);
    DrawInactive(i);
  }
  DrawLine(form_.help_row, form_.help, form_.text);
  DrawLine(form_.status_row, "", form_.message);
}

void FormRun::ShowMessage(std::string message) {
  if (message == message_) return;
  message_ = std::move(message);
  DrawLine(form_.status_row, message_, form_.message);
}

// Leaving the current field for `to`. A good value takes the message away.
// A failing one keeps the user in the field with its message when the move
// is `blocking`; moving back up is not, and leaves the status line as it is
// (a message already there stays, no new one nags).
bool FormRun::Leave(const std::string& text, size_t to, bool blocking) {
  std::string error = CheckFormField(form_.fields[current_], text);
  if (error.empty()) {
    ShowMessage("");
  } else if (blocking) {
    ShowMessage(std::move(error));
    return false;
  }
  next_ = Next::kMove;
  next_field_ = to;
  return true;
}

bool FormRun::Submit(const std::string& text) {
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    std::string error = CheckFormField(form_.fields[i], i == current_ ? text : texts_[i]);
    if (error.empty()) continue;
    ShowMessage(std::move(error));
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
  const size_t last = form_.fields.size() - 1;
  switch (result.exit) {
    case ExitKey::kUp: return current_ > 0 && Leave(result.text, current_ - 1, false);
    case ExitKey::kPgUp: return current_ > 0 && Leave(result.text, 0, false);
    case ExitKey::kDown:
    case ExitKey::kTab: return current_ < last && Leave(result.text, current_ + 1, true);
    case ExitKey::kEnter:
      return current_ < last ? Leave(result.text, current_ + 1, true) : Submit(result.text);
    case ExitKey::kPgDn: return Submit(result.text);
    case ExitKey::kNone: break;
  }
  return false;
}

Field FormRun::CurrentField() {
  Field field = form_.fields[current_].field;
  field.exit_keys = ExitKeys::All();
  field.end_keys = {form_.cancel_key};
  field.may_end = [this](const EditResult& result) { return MayEnd(result); };
  return field;
}

FormResult FormRun::Result(FormEnd end) const {
  FormResult result;
  result.end = end;
  result.current = current_;
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    const FormField& f = form_.fields[i];
    std::string data = DataOf(f.field, texts_[i]);
    if (data != opening_[i]) result.changed.push_back(f.name);
    result.values[f.name] = std::move(data);
  }
  return result;
}

FormResult FormRun::Run() {
  const ColorScope colors(console_);
  DrawAll();
  for (;;) {
    const FormField& f = form_.fields[current_];
    console_.MoveCursor(f.row, FieldColumn(current_));
    const EditResult edited =
        EditField(console_, CurrentField(), ReentryValue(f.field, texts_[current_]));
    texts_[current_] = edited.text;
    DrawInactive(current_);
    switch (next_) {
      case Next::kMove: current_ = next_field_; break;
      case Next::kSubmit: return Result(FormEnd::kSubmitted);
      case Next::kCancel: return Result(FormEnd::kCancelled);
    }
  }
}

}  // namespace

std::string FormMessage(const FormField& field, const std::string& error) {
  std::string title = field.label;
  while (!title.empty() && (title.back() == ' ' || title.back() == ':')) title.pop_back();
  title.erase(0, title.find_first_not_of(' '));
  return title.empty() ? error : title + ": " + error;
}

std::string CheckFormField(const FormField& field, const std::string& text) {
  const std::string data = DataOf(field.field, text);
  if (data.empty()) return field.required ? FormMessage(field, kRequired) : std::string();
  if (field.complete && !IsComplete(field.field, text)) return FormMessage(field, kIncomplete);
  if (field.check) {
    const std::string error = field.check(data);
    // The caller's text goes to the status line: it must be one that can be
    // shown there.
    if (!error.empty()) Utf8TextColumns(error, "field '" + field.name + "' check");
    if (!error.empty()) return FormMessage(field, error);
  }
  return {};
}

FormResult RunForm(Console& console, const Form& form) { return FormRun(console, form).Run(); }

}  // namespace fmtinput
