// A small form: several fields on one screen. Up and Down move between the
// fields, Enter goes on to the next one, and Enter on the last field
// finishes; the values are printed once the terminal is handed back.
//
// Only the field being edited is live (EditField); the others are drawn with
// DrawField, in their inactive colours, exactly as the editor would show
// their values, so the form looks whole while one field is edited.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fmtinput/console/terminal_console.h"
#include "fmtinput/editor/field.h"

namespace {

struct FormField {
  const char* label;
  int16_t row;
  fmtinput::Field field;
  // What the field opens with, UTF-8: its default, then what it showed
  // when the user left it (a field's text opens the same field again).
  std::string value;
};

constexpr int16_t kLabelColumn = 3;
constexpr int16_t kFieldColumn = 12;

// Draws every field but the one at `editing`, at its place.
void DrawOthers(fmtinput::Console& console, const std::vector<FormField>& form, size_t editing) {
  for (size_t i = 0; i < form.size(); ++i) {
    if (i == editing) continue;
    console.MoveCursor(form[i].row, kFieldColumn);
    fmtinput::DrawField(console, form[i].field, form[i].value);
  }
}

// Edits the form until Enter on the last field; the values are left in form.
void EditForm(fmtinput::Console& console, std::vector<FormField>& form) {
  using fmtinput::ExitKey;
  console.ClearScreen();
  console.MoveCursor(1, kLabelColumn);
  console.Print("Up/Down: move   Enter: next field (on the last one: done)");
  for (const FormField& f : form) {
    console.MoveCursor(f.row, kLabelColumn);
    console.Print(f.label);
  }
  size_t current = 0;
  for (;;) {
    DrawOthers(console, form, current);
    FormField& f = form[current];
    console.MoveCursor(f.row, kFieldColumn);
    const fmtinput::EditResult result = fmtinput::EditField(console, f.field, f.value);
    f.value = result.text;
    if (result.exit == ExitKey::kUp) {
      if (current > 0) --current;
    } else if (result.exit == ExitKey::kDown) {
      if (current + 1 < form.size()) ++current;
    } else if (current + 1 < form.size()) {
      ++current;  // Enter: on to the next field
    } else {
      // Enter on the last field: done. Redraw the field it was in like the
      // others, so that the screen left behind shows the form as filled in.
      console.MoveCursor(f.row, kFieldColumn);
      fmtinput::DrawField(console, f.field, f.value);
      return;
    }
  }
}

// A field of the form that the user leaves with Up, Down or Enter.
fmtinput::Field FormatField(const char* format) {
  using fmtinput::ExitKey;
  fmtinput::Field field;
  field.format = format;
  field.exit_keys = {ExitKey::kUp, ExitKey::kDown, ExitKey::kEnter};
  return field;
}

}  // namespace

int main() {
  std::vector<FormField> form = {
      {"Name", 3, FormatField("@@@@@@@@@@@@@@@@@@@@"), "Ada"},
      {"Phone", 4, FormatField("(999) 999-9999"), ""},
      {"Amount", 5, FormatField("99999.99"), "12.5"},
  };
  try {
    fmtinput::TerminalConsole console;
    EditForm(console, form);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "several_fields: %s\n", error.what());
    return 1;
  }
  for (const FormField& f : form) {
    std::printf("%s: %s\n", f.label, fmtinput::FieldData(f.field, f.value).c_str());
  }
  return 0;
}
