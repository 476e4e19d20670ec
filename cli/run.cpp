#include "cli/run.h"

#include <algorithm>
#include <cstdlib>

#include "fmtinput/console/cp437.h"
#include "fmtinput/editor/field.h"
#include "fmtinput/format/alphabet.h"

namespace fmtinput::cli {

namespace {

// Cells a UTF-8 text takes on the screen (one per character; the texts were
// checked when the command line was read).
int Width(const std::string& text) { return static_cast<int>(Utf8ToCp437(text).size()); }

int FormatWidth(const std::string& format) {
  return std::min<int>(Width(format), kMaxFieldLength);
}

// Thrown from inside EditField when the user presses the cancel key.
struct Cancelled {};

// A console that the runner draws on and reads keys from instead of the one
// the user sees: it keeps its own screen model and copies it onto that
// console before every wait, so that it sees every key before the editor
// does. The cancel key is not handed to the editor: it ends the run by
// throwing Cancelled, which EditField lets pass. The console seen only ever
// gets whole frames, so it still writes only what changed.
class CancelWatch final : public Console {
 public:
  explicit CancelWatch(Console& shown) : shown_(shown) {
    screen_ = shown.screen();
    SetColor(shown.Foreground(), shown.Background());
  }

  std::string PollKey() override {
    Show();
    return Checked(shown_.PollKey());
  }
  std::string WaitKey() override {
    Show();
    return Checked(shown_.WaitKey());
  }
  void Beep() override { shown_.Beep(); }
  void SleepSeconds(int16_t seconds) override {
    Show();
    shown_.SleepSeconds(seconds);
  }
  [[noreturn]] void EndProgram() override {
    Show();
    shown_.EndProgram();
    std::abort();  // EndProgram never returns
  }

  // Copies the model onto the console seen: the cells that differ, run by
  // run of one colour pair, then the cursor, then the colours of later
  // writing. A typed key changes a cell or two: the copy stays cheap when
  // keys come fast (a paste).
  void Show() {
    const Screen& seen = shown_.screen();
    for (int16_t row = 1; row <= Screen::kRows; ++row) {
      int16_t column = 1;
      while (column <= Screen::kColumns) {
        if (screen_.At(row, column) == seen.At(row, column)) {
          ++column;
          continue;
        }
        const Cell first = screen_.At(row, column);
        std::string run;
        int16_t end = column;
        for (; end <= Screen::kColumns; ++end) {
          const Cell& cell = screen_.At(row, end);
          if (cell.fg != first.fg || cell.bg != first.bg || cell == seen.At(row, end)) break;
          run.push_back(static_cast<char>(cell.ch));
        }
        shown_.SetColor(first.fg, first.bg);
        shown_.MoveCursor(row, column);
        shown_.PrintText(run);
        column = end;
      }
    }
    const CursorState& cursor = screen_.cursor;
    if (cursor.visible) {
      shown_.ShowCursorAt(cursor.row, cursor.column, cursor.start, cursor.stop);
    } else {
      shown_.MoveCursor(cursor.row, cursor.column);
      shown_.HideCursor();
    }
    shown_.SetColor(Foreground(), Background());
  }

 private:
  static std::string Checked(std::string key) {
    if (key.size() == 1 && key[0] == kCancelKey) throw Cancelled{};
    return key;
  }

  Console& shown_;
};

// Writes text (UTF-8) at (row, column) in the console's current colours,
// cut at the screen's edge.
void Print(Console& console, int16_t row, int16_t column, const std::string& text) {
  console.MoveCursor(row, column);
  console.PrintText(Utf8ToCp437(text));
}

// The status line: text, then blanks to the end of the row.
void ShowStatus(Console& console, int16_t row, const std::string& text) {
  console.MoveCursor(row, 1);
  console.PrintText(std::string(Screen::kColumns, ' '));
  Print(console, row, 1, text);
}

// A field left with a value: shown as it was last drawn, in the inactive
// colours.
void ShowLeft(Console& console, const Field& field, const Place& place, const std::string& text) {
  const int16_t foreground = console.Foreground();
  const int16_t background = console.Background();
  console.SetColor(field.inactive.foreground, field.inactive.background);
  Print(console, place.row, place.field_column, text);
  console.SetColor(foreground, background);
}

}  // namespace

Layout LayOut(const Request& request, Display display, int16_t rows, int16_t columns) {
  const bool full = display == Display::kFullScreen;
  const int first_row = full ? 2 : 1;
  const int left = full ? 3 : 1;
  int label_width = 0;
  for (const FieldRequest& field : request.fields) label_width = std::max(label_width, Width(field.label));
  // A form's fields line up one column after the longest label; a prompt
  // runs straight into its field, as read -p does.
  const int field_column = left + label_width + (request.form && label_width > 0 ? 1 : 0);

  const int status_row = full ? rows : first_row + static_cast<int>(request.fields.size());
  if (first_row + static_cast<int>(request.fields.size()) > status_row || status_row > rows) {
    throw LayoutError(std::to_string(request.fields.size()) + " fields do not fit on " +
                      std::to_string(rows) + " rows");
  }
  Layout layout;
  layout.status_row = static_cast<int16_t>(status_row);
  int row = first_row;
  for (const FieldRequest& field : request.fields) {
    const int end = field_column + FormatWidth(field.format) - 1;
    if (end > columns) {
      const std::string which = request.form ? "--field " + field.name : std::string("--format");
      throw LayoutError(which + ": the " + (request.form ? "label" : "prompt") +
                        " and the field would end at column " + std::to_string(end) +
                        "; the screen has " + std::to_string(columns));
    }
    layout.places.push_back({static_cast<int16_t>(row), static_cast<int16_t>(left),
                             static_cast<int16_t>(field_column)});
    ++row;
  }
  return layout;
}

std::string HelpLine(const Request& request) {
  if (request.form) return "Enter: next field, on the last: done   Esc: restore   Ctrl+D: cancel";
  return "Enter: done   Esc: restore   Ctrl+D: cancel";
}

std::string BrokenRule(const FieldRequest& field, const std::string& data, const std::string& text) {
  if (field.rules.required && data.empty()) return "A value is needed here";
  if (field.rules.complete) {
    const std::string format = Utf8ToCp437(field.format);
    const std::string shown = Utf8ToCp437(text);
    for (size_t i = 0; i < format.size() && i < shown.size(); ++i) {
      // A '~' position takes nothing but the space: it is filled by it.
      const bool placeholder = !IsLiteral({&format[i], 1}) && format[i] != '~';
      if (placeholder && shown[i] == ' ') return "Every position of this field must be filled";
    }
  }
  return {};
}

Outcome FieldSequence::Run(Console& console, const Request& request, const Layout& layout) {
  CancelWatch watch(console);
  watch.ClearScreen();
  std::vector<Field> fields;
  for (size_t i = 0; i < request.fields.size(); ++i) {
    const FieldRequest& wanted = request.fields[i];
    const Place& place = layout.places[i];
    Field field = ToField(wanted);
    if (request.form) field.exit_keys = {ExitKey::kEnter, ExitKey::kTab, ExitKey::kDown};
    Print(watch, place.row, place.label_column, wanted.label);
    if (request.form) {
      watch.MoveCursor(place.row, place.field_column);
      DrawField(watch, field, wanted.value);
    }
    fields.push_back(std::move(field));
  }
  const std::string help = HelpLine(request);
  ShowStatus(watch, layout.status_row, help);

  Outcome outcome;
  try {
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string value = request.fields[i].value;
      for (;;) {
        watch.MoveCursor(layout.places[i].row, layout.places[i].field_column);
        const EditResult result = EditField(watch, fields[i], value);
        const std::string broken = BrokenRule(request.fields[i], result.data, result.text);
        if (broken.empty()) {
          outcome.data.push_back(result.data);
          outcome.text.push_back(result.text);
          if (request.form) ShowLeft(watch, fields[i], layout.places[i], result.text);
          ShowStatus(watch, layout.status_row, help);
          break;
        }
        // Opened again on what the user typed, the message shown until the
        // field is left with a good value. Reopened from the data, a blank
        // before the first character typed is lost (the data is trimmed);
        // the form layer keeps the field's text instead.
        ShowStatus(watch, layout.status_row, broken);
        watch.Beep();
        value = result.data;
      }
    }
    outcome.end = Outcome::End::kSubmitted;
  } catch (const Cancelled&) {
    outcome = Outcome{};
  }
  // The help is of no use once the program has ended; the fields stay.
  ShowStatus(watch, layout.status_row, "");
  watch.Show();
  return outcome;
}

}  // namespace fmtinput::cli
