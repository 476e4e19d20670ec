// Running a Request on a console: where its fields go on the screen, and the
// run itself, a form of the form layer (a single field is a form of one).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fmtinput/console/console.h"
#include "fmtinput/console/screen.h"
#include "fmtinput/form/form.h"
#include "fmtinput/form/line_mode.h"
#include "request.h"
#include "texts.h"

namespace fmtinput::cli {

// Where one field goes: its label from label_column, the field itself from
// field_column, on `row`.
struct Place {
  int row = 1;
  int label_column = 1;
  int field_column = 1;

  friend bool operator==(const Place&, const Place&) = default;
};

struct Layout {
  std::vector<Place> places;  // one per field, in order
  int help_row = 1;           // the keys' help; 0: not drawn (--no-help)
  int status_row = 1;         // the message of a rule that failed
  // The columns the interface needs: its widest field, or the help line
  // when that is wider (up to the screen's width).
  int columns = 1;
  // The columns the fields need, labels included: a terminal this wide
  // shows every field; the help line is cut to it.
  int field_columns = 1;
  int header_row = 0;  // the header's row, from the fields' left column; 0: none

  friend bool operator==(const Layout&, const Layout&) = default;
};

// The request does not fit the screen; what() says which field and why.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The places of the request's fields when drawn as `display` on a screen of
// rows x columns. Full screen: the fields on rows 2, 3, ... from column 3,
// a form's fields lined up one column after its longest label, a single
// field straight after its prompt; the help and the status line on the last
// two rows. Inline: the same from row 1, column 1, the help and the status
// line below the last field. A header goes on the first row (full screen:
// the top row, above the fields' row 2; inline: the fields move down one);
// without the help (request.help false) the status line takes its place.
// Full screen, fields beyond the help line's row scroll (the form does it).
// Throws LayoutError when a label and its field, or the header, are wider
// than the screen, or, inline, there are more fields than rows.
Layout LayOut(const Request& request, Display display, int rows = Screen::kDefaultRows,
              int columns = Screen::kDefaultColumns);

// The columns to draw inline on a terminal `terminal_columns` wide (0 when
// it does not say): the layout's columns, fewer when the terminal is
// narrower, but never fewer than the fields need (then the console waits
// for a wider terminal).
int InlineColumns(const Layout& layout, int terminal_columns);

// The help line of a single field: only the keys that do something there.
inline constexpr const char* kSingleFieldHelp =
    N_("Enter done  Ins mode  Esc restore  Ctrl+X cancel");

// The form that runs the request at the layout's places: labels padded so
// that the fields start at their field_column, the request's rules and
// options, the help line for one field or for a form.
Form ToForm(const Request& request, const Layout& layout);

// Runs the request as a form on the console, then clears the help and the
// status line (the fields stay, showing their values) and answers how it
// ended: every field's data in field order and its text, the field as it
// shows (a default that opens the same field). What the console throws
// passes through.
Outcome RunRequest(Console& console, const Request& request, const Layout& layout);

// Runs the request in the line mode (fmtinput/form/line_mode.h): the
// header on a line, then each field asked on a line of its own. What the
// lines throw passes through.
Outcome RunRequestLines(LineIo& io, const Request& request);

// Whether the request is asked in the line mode: --accessible,
// FORMATTED_INPUT_ACCESSIBLE=1, or TERM=dumb (a terminal that cannot move
// the cursor), unset or empty (a terminal not named, whose sequences are
// not known), given those two variables' values (nullptr: not set).
bool WantsLineMode(const Request& request, const char* accessible, const char* term);

}  // namespace fmtinput::cli
