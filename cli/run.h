// Running a Request on a console: where its fields go on the screen, and the
// runner that edits them into an Outcome.
//
// FormRunner is the seam for the form layer: a runner gets the console, the
// request and the places of its fields, and answers how the run ended and
// with which values. FieldSequence is the stand-in used until the form layer
// is there: it edits the fields one after another.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/request.h"
#include "fmtinput/console/console.h"
#include "fmtinput/console/screen.h"

namespace fmtinput::cli {

// The key that cancels a run (status 1): Ctrl+D, the end of input, as it
// ends read in a shell. Esc stays with the field, where it restores.
inline constexpr char kCancelKey = 4;

// Where one field goes: its label from label_column, the field itself from
// field_column, on `row`.
struct Place {
  int16_t row = 1;
  int16_t label_column = 1;
  int16_t field_column = 1;

  friend bool operator==(const Place&, const Place&) = default;
};

struct Layout {
  std::vector<Place> places;  // one per field, in order
  int16_t status_row = 1;     // the keys' help, or a field's message

  friend bool operator==(const Layout&, const Layout&) = default;
};

// The request does not fit the screen; what() says which field and why.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The places of the request's fields when drawn as `display` on a screen of
// rows x columns. Full screen: the fields on rows 2, 3, ... from column 3,
// a form's fields lined up one column after its longest label, a single
// field straight after its prompt; the status line on the last row. Inline:
// the same from row 1, column 1, the status line below the last field.
// Throws LayoutError when a label and its field are wider than the screen,
// or there are more fields than rows.
Layout LayOut(const Request& request, Display display, int16_t rows = Screen::kRows,
              int16_t columns = Screen::kColumns);

// The text of the status line when no field has a message.
std::string HelpLine(const Request& request);

// The message of the first rule the field breaks, empty when it keeps them.
// text is the field as shown (EditResult::text), data its value.
std::string BrokenRule(const FieldRequest& field, const std::string& data, const std::string& text);

class FormRunner {
 public:
  virtual ~FormRunner() = default;
  // Draws the request's fields at their places on console and lets the user
  // edit them until the form is submitted (every rule kept) or cancelled.
  // What the console throws passes through.
  virtual Outcome Run(Console& console, const Request& request, const Layout& layout) = 0;
};

// The fields one after another: each opened with its default value, Enter
// (Tab, Down in a form) goes on to the next, Enter on the last submits; a
// field that breaks a rule is opened again with its message on the status
// line. Ctrl+D cancels. Every field not being edited is shown in its
// inactive colours, its label in the console's first colours.
class FieldSequence final : public FormRunner {
 public:
  Outcome Run(Console& console, const Request& request, const Layout& layout) override;
};

}  // namespace fmtinput::cli
