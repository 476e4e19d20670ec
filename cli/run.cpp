#include "run.h"

#include <algorithm>

#include "checks.h"
#include "fmtinput/editor/field.h"
#include "fmtinput/editor/field_session.h"
#include "fmtinput/form/rules.h"
#include "fmtinput/unicode/unicode.h"
#include "texts.h"

namespace fmtinput::cli {

namespace {

// Columns a UTF-8 text takes on the screen (a wide character two; the texts
// were checked when the command line was read).
int Width(const std::string& text) { return Utf8TextColumns(text); }

// The header in the colours of the form's labels; it stays when the run
// ends, as the fields do.
void DrawHeader(Console& console, const Request& request, const Layout& layout, Colors text) {
  if (layout.header_row == 0 || layout.places.empty()) return;
  const ColorScope colors(console);
  console.SetColor(text.foreground, text.background);
  console.MoveCursor(layout.header_row, layout.places[0].label_column);
  console.Print(request.header);
}

// The rows of the interface: the header's and the help's (0: none), the
// first field's and the status line's.
struct Rows {
  int header = 0, first = 1, help = 0, status = 1;
};

Rows RowsOf(const Request& request, bool full, int rows) {
  const bool header = !request.header.empty();
  const int count = static_cast<int>(request.fields.size());
  Rows at;
  at.header = header ? 1 : 0;
  at.first = full || header ? 2 : 1;
  if (full) {
    at.status = rows;
    at.help = request.help ? rows - 1 : 0;
  } else {
    at.help = request.help ? at.first + count : 0;
    at.status = at.first + count + (request.help ? 1 : 0);
  }
  // Full screen, fields that do not fit scroll (see RunForm); inline, the
  // region must fit the terminal.
  const int below_fields = request.help ? at.help : at.status;
  if (!full && (at.first + count > below_fields || at.status > rows)) {
    throw LayoutError(
        std::to_string(count) + " fields" + (header ? ", the header" : "") +
        (request.help ? " and the two lines of help and messages" : " and the line of messages") +
        " do not fit on " + std::to_string(rows) + " rows");
  }
  return at;
}

// The column the header ends on, drawn from `left` (0 without one); throws
// LayoutError when that is beyond the screen's `columns`.
int HeaderEnd(const Request& request, int left, int columns) {
  if (request.header.empty()) return 0;
  const int end = left + Width(request.header) - 1;
  if (end > columns) {
    throw LayoutError("--header: the header would end at column " + std::to_string(end) +
                      "; the screen has " + std::to_string(columns));
  }
  return end;
}

// How the form layer lays the request out (one layout for the command and
// the library): a form's fields one column after its longest label, a
// prompt running straight into its field, as read -p does.
FormLayout FormLayoutOf(const Request& request, int top, int left, bool help) {
  FormLayout layout;
  layout.top = static_cast<int>(top);
  layout.left = static_cast<int>(left);
  layout.gap = request.form ? 1 : 0;
  layout.help = help;
  return layout;
}

}  // namespace

Layout LayOut(const Request& request, Display display, int rows, int columns) {
  const bool full = display == Display::kFullScreen;
  const int left = full ? 3 : 1;
  const Rows at = RowsOf(request, full, rows);
  Form laid;
  for (const FieldRequest& field : request.fields) {
    FormField place;
    place.name = field.name;
    place.label = field.label;
    laid.fields.push_back(std::move(place));
  }
  LayOutForm(laid, FormLayoutOf(request, at.first, left, request.help));
  Layout layout;
  layout.header_row = static_cast<int>(at.header);
  layout.help_row = static_cast<int>(at.help);
  layout.status_row = static_cast<int>(at.status);
  // As wide as the help shown, in the user's language.
  const std::string help =
      request.form ? std::string(LibraryTr(kFormHelp)) : std::string(Tr(kSingleFieldHelp));
  // Without the help row the interface keeps the help's width all the same:
  // the rules' messages need that room.
  int widest = std::max(std::min<int>(Width(help), columns), HeaderEnd(request, left, columns));
  int widest_field = 1;
  for (size_t i = 0; i < request.fields.size(); ++i) {
    const FieldRequest& field = request.fields[i];
    const FormField& place = laid.fields[i];
    const int field_column = place.column + Width(place.label);
    // The whole format, not the part of it a field can hold: the message
    // names where the field given would really end.
    int end = field_column + Width(field.format) - 1;
    // A --width narrower than the field: the field ends there, scrolling.
    if (field.width > 0) end = std::min(end, field_column + field.width - 1);
    // A field longer than the room up to the right edge scrolls in a window
    // of that room (EditField's), which takes kLeastFieldWindow columns at
    // least.
    if (end > columns && field_column + kLeastFieldWindow - 1 <= columns) end = columns;
    if (end > columns) {
      const std::string which = request.form ? "--field " + field.name : std::string("--format");
      const char* const what = field.label.empty() ? "the field"
                               : request.form      ? "the label and the field"
                                                   : "the prompt and the field";
      std::string message = which;
      message += ": ";
      message += what;
      message += " would end at column " + std::to_string(end);
      message += "; the screen has " + std::to_string(columns);
      throw LayoutError(message);
    }
    layout.places.push_back({place.row, place.column, static_cast<int>(field_column)});
    widest = std::max(widest, end);
    widest_field = std::max(widest_field, end);
  }
  // The message of a check (a --check command's line among them) runs
  // longer than the built-in rules': a request with checks takes the
  // screen's width, so that its status line is not cut to the help line's.
  const auto checked = [](const FieldRequest& field) { return HasChecks(field.rules); };
  if (std::any_of(request.fields.begin(), request.fields.end(), checked)) widest = columns;
  layout.columns = static_cast<int>(widest);
  layout.field_columns = static_cast<int>(widest_field);
  return layout;
}

int InlineColumns(const Layout& layout, int terminal_columns) {
  if (terminal_columns <= 0 || terminal_columns >= layout.columns) return layout.columns;
  return static_cast<int>(std::max<int>(terminal_columns, layout.field_columns));
}

Form ToForm(const Request& request, const Layout& layout) {
  Form form;
  for (size_t i = 0; i < request.fields.size(); ++i) {
    const FieldRequest& wanted = request.fields[i];
    FormField field;
    field.name = wanted.name;
    field.label = wanted.label;
    field.field = ToField(wanted);
    // Every field in one colour, the cursor marking the one being edited
    // (as dialog's forms do): moving to the next field then sends only the
    // cursor's move, where a colour of its own for the field left would
    // rewrite every cell of both fields.
    field.field.inactive = field.field.active;
    field.value = wanted.value;
    field.required = wanted.rules.required;
    field.complete = wanted.rules.complete;
    field.rules = MakeFieldRules(wanted);
    field.check = MakeCommandCheck(wanted);
    if (const std::optional<AskWhen>& when = wanted.when) {
      field.when = when->matches ? WhenMatches(when->field, *when->matches)
                                 : WhenEquals(when->field, when->equals.value_or(""));
    }
    form.fields.push_back(std::move(field));
  }
  // Laid out as LayOut placed them. The help and status lines go on the
  // last two rows of the screen, whatever its size (inline the region's
  // rows, help_row and status_row; without the help the last row only);
  // the fields' rows may lie beyond a screen that is lower, and scroll.
  if (!layout.places.empty()) {
    const Place& first = layout.places.front();
    LayOutForm(form, FormLayoutOf(request, first.row, first.label_column, layout.help_row != 0));
  }
  // The help is of no use once the program has ended; the fields stay.
  form.clear_lines = true;
  // A terminal narrowed below the fields shows the notice until widened.
  form.min_columns = layout.field_columns;
  // Everything but the fields in the terminal's own colours (the console
  // writes 7 on 0 as those): no blocks of black on a light-themed terminal.
  form.text = {NamedColor::kWhite, NamedColor::kBlack};
  form.message = {NamedColor::kWhite, NamedColor::kBlack};
  if (!request.form) form.help = Tr(kSingleFieldHelp);
  form.idle_timeout = request.timeout;
  form.idle_timeout_submits = request.timeout_submits;
  return form;
}

namespace {

// How the form ended, as the command reports it.
Outcome OutcomeOf(const Form& form, const FormResult& result) {
  Outcome outcome;
  if (result.end == FormEnd::kTimedOut) outcome.end = Outcome::End::kTimedOut;
  if (result.end != FormEnd::kSubmitted) return outcome;
  outcome.end = Outcome::End::kSubmitted;
  outcome.skipped = result.skipped;
  for (const FormField& field : form.fields) {
    const auto data = result.values.find(field.name);
    const auto text = result.texts.find(field.name);
    outcome.data.push_back(data == result.values.end() ? std::string() : data->second);
    // The field as it shows, which the field takes back as a default.
    outcome.text.push_back(text == result.texts.end() ? std::string() : text->second);
  }
  return outcome;
}

}  // namespace

Outcome RunRequest(Console& console, const Request& request, const Layout& layout) {
  const Form form = ToForm(request, layout);
  DrawHeader(console, request, layout, form.text);
  return OutcomeOf(form, RunForm(console, form));
}

bool WantsLineMode(const Request& request, const char* accessible, const char* term) {
  if (request.accessible) return true;
  if (accessible != nullptr && std::string_view(accessible) == "1") return true;
  // Without a TERM that names the terminal its sequences are not known.
  return term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
}

Outcome RunRequestLines(LineIo& io, const Request& request) {
  // No places: the line mode asks the fields in order, wherever they are.
  const Form form = ToForm(request, Layout{});
  if (!request.header.empty()) io.Write(request.header + "\n");
  return OutcomeOf(form, RunFormLines(io, form));
}

}  // namespace fmtinput::cli
