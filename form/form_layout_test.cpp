// LayOutForm: a form written as names, labels and formats, laid out as the
// command lays out its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/form/form.h"
#include "testing/screen_rows.h"

namespace fmtinput {
namespace {

using enum NamedColor;

// Leaves row and column alone, since LayOutForm is what sets them.
FormField Named(std::string name, std::string label, std::string format) {
  FormField field;
  field.name = std::move(name);
  field.label = std::move(label);
  field.field.format = std::move(format);
  return field;
}

// The labels differ in bytes, characters and columns: "名前:" is 7 bytes, 3 characters and 5
// columns, so padding counted in anything but columns would leave the fields out of line.
Form SignUp() {
  Form form;
  form.fields = {Named("name", "名前:", "@@@@@@@@"), Named("size", "Größe:", "999"),
                 Named("price", "Preis (€):", "9999.99")};
  return form;
}

TEST(LayOutForm, LabelsInAColumnByWidthAndOneFieldARow) {
  Form form = SignUp();
  LayOutForm(form, {.top = 3, .left = 2});
  // "Preis (€):" is the widest, 10 columns; every field from 2 + 10 + 1.
  const std::vector<std::string> labels = {"名前:      ", "Größe:     ", "Preis (€): "};
  for (size_t i = 0; i < form.fields.size(); ++i) {
    SCOPED_TRACE(form.fields[i].name);
    EXPECT_EQ(form.fields[i].label, labels[i]);
    EXPECT_EQ(form.fields[i].row, 3 + static_cast<int>(i));
    EXPECT_EQ(form.fields[i].column, 2);
  }
  // Negative rows count from the bottom: on the 10-row console below, -2 is row 10 + 1 - 2 = 9,
  // where the help is looked for.
  EXPECT_EQ(form.help_row, -2);
  EXPECT_EQ(form.status_row, -1);
  EXPECT_EQ(form.last_row, 5);

  MemoryConsole console(10, 80);
  console.PushKey(Key::Ctrl('x'));
  std::vector<int> first_cells;  // the column of each field's first cell
  // One key is queued, so this runs once and adds one column for each of the three rows.
  console.OnKeyRead([&](const MemoryConsole& c) {
    for (int row = 3; row <= 5; ++row) {
      // A field's cells, active or not, have a background other than black, so the scan stops at
      // the first of them; a row without a field would give 81.
      int column = 1;
      while (column <= 80 && c.screen().At(row, column).bg == kBlack) ++column;
      first_cells.push_back(column);
    }
  });
  RunForm(console, form);
  EXPECT_EQ(first_cells, (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(Row(console, 9), kFormHelp);
}

TEST(LayOutForm, TheLinesBelowTheFieldsAndWithoutTheHelp) {
  // Three fields from row 2 end on row 4, so the lines below them start on row 5. Without the help
  // its row is 0 and the status line moves up into its place.
  const struct {
    const char* what = "";
    FormLayout layout;
    int help_row = 0;
    int status_row = 0;
  } cases[] = {
      {"below", {.top = 2, .lines_below_fields = true}, 5, 6},
      {"below, no help", {.top = 2, .help = false, .lines_below_fields = true}, 0, 5},
      {"at the bottom, no help", {.top = 2, .help = false}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form form = SignUp();
    LayOutForm(form, c.layout);
    EXPECT_EQ(form.help_row, c.help_row);
    EXPECT_EQ(form.status_row, c.status_row);
  }
}

TEST(LayOutForm, AGapOfNoneRunsAFieldStraightOnAndEmptyLabelsTakeNoGap) {
  Form prompt;
  prompt.fields = {Named("value", "Phone: ", "(999) 999-9999")};
  LayOutForm(prompt, {.gap = 0});
  EXPECT_EQ(prompt.fields[0].label, "Phone: ");
  Form bare;
  bare.fields = {Named("a", "", "999"), Named("b", "", "999")};
  // The default gap applies here, yet with no label to set off the fields nothing is added.
  LayOutForm(bare);
  EXPECT_EQ(bare.fields[1].label, "");
  Form bad;
  // A control character in a label is refused by the layout itself, before any form runs.
  bad.fields = {Named("a", "A\x01", "999")};
  EXPECT_THROW(LayOutForm(bad), EncodingError);
}

}  // namespace
}  // namespace fmtinput
