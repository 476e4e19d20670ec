// What the screen should show: the edit line a program's keys should leave
// on its terminal, modelled apart from the program, and the fewest bytes a
// change of it can cost.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "testing/pty_terminal.h"

namespace fmtinput::bench {

// The edit line's cells as expected on screen, and the cursor.
struct View {
  int row = 0;
  int col = 0;
  std::string text;
  int cursor_row = 0;
  int cursor_col = 0;
  bool operator==(const View&) const = default;
};

// The cells from (row, col) on as ASCII: an erased cell is a space, any
// other character '?'.
std::string CellText(const PtyTerminal& term, int row, int col, size_t count);

// True when the terminal shows the view: its text, and a visible cursor where
// the view has it.
bool Shows(const PtyTerminal& term, const View& view);

// True when some row of the screen contains `text` (ASCII).
bool ScreenContains(const PtyTerminal& term, std::string_view text);

// The fewest bytes that take a terminal from `before` to `after` on the edit
// line: the changed cells written as one run and the cursor moved there and
// on.
int LowerBound(const View& before, const View& after);

// A program's edit line as its keys should leave it.
class LineModel {
 public:
  virtual ~LineModel() = default;
  // True once the first frame is complete on screen; finds the edit line.
  virtual bool FirstFrameShown(const PtyTerminal& term) = 0;
  // Applies one key, as the terminal sends it, to the model.
  virtual void Apply(std::string_view key) = 0;
  // What the screen should show now.
  virtual View Expected() const = 0;
  // True when the terminal shows what the model expects.
  virtual bool ShownOn(const PtyTerminal& term) const { return Shows(term, Expected()); }
  virtual std::unique_ptr<LineModel> Clone() const = 0;
};

// Empty fields one below the other (MakeBoxFields): where the first is and
// what marks a complete first frame.
struct BoxLayout {
  std::string marker;
  int row = 0;     // of the first field; the others follow, a row each
  int column = 0;  // of every field's first cell
  int fields = 1;
  char fill = ' ';
};

// What the shell prints once the pty is raw and cat is about to start
// (MakeEchoFloor's program waits for it).
inline constexpr std::string_view kEchoReady = "raw";

// The models, one for each kind of program (screen_model.cpp says how each
// behaves): our demonstration's case 1; a field as the editor leaves it
// (field_probe's, and formatted-input's one field with a value); a peer's input box holding the initial value; `cat` on
// a raw pty; and empty fields as formatted-input and the peers' empty boxes draw them, `next` and `previous` the keys
// that move between them.
std::unique_ptr<LineModel> MakeCaseOne();
// How a field's editor is opened: as FormattedInput and field_probe open it
// (overtype, End to the last position), or as formatted-input does (insert
// mode, End after the text, the last position filled in insert mode).
enum class FieldEditing { kPlain, kCommand };
// `marker`: text on the screen once the first frame is complete (field_probe's
// "field probe", formatted-input's help line).
std::unique_ptr<LineModel> MakeProbeField(const std::string& format, const std::string& value, int row, int column,
                                          const std::string& marker = "field probe",
                                          FieldEditing editing = FieldEditing::kPlain);
std::unique_ptr<LineModel> MakePeerLine(const std::string& marker, char fill);
std::unique_ptr<LineModel> MakeEchoFloor();
std::unique_ptr<LineModel> MakeBoxFields(const BoxLayout& layout, const std::string& next, const std::string& previous);
// A form of `fields` fields labelled FieldLabel(0), FieldLabel(1), ...,
// however it lays them out and scrolls: a key is shown once the cursor is
// visible on the row of the current field's label. `marker`: the text of a
// complete first frame.
std::unique_ptr<LineModel> MakeLabelledForm(int fields, const std::string& marker, const std::string& next,
                                            const std::string& previous);
// The label of field `index` of such a form: "F0007:".
std::string FieldLabel(int index);

}  // namespace fmtinput::bench
