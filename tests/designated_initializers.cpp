// Every aggregate of the public headers, made with a designated initializer
// that names one member and leaves out the rest, as a caller writes it:
// docs/example_check.sh compiles this with -Wall -Wextra -Werror under GCC
// and Clang, so that a member added without a default (which GCC warns
// about, -Wmissing-field-initializers) fails here, not in a user's build.
// A new public struct gets a line.
#include <fmtinput/console/console.h>
#include <fmtinput/console/keys.h>
#include <fmtinput/console/screen.h>
#include <fmtinput/console/terminal_console.h>
#include <fmtinput/editor/field.h>
#include <fmtinput/editor/field_editor.h>
#include <fmtinput/editor/field_session.h>
#include <fmtinput/form/field_kinds.h>
#include <fmtinput/form/form.h>
#include <fmtinput/form/rules.h>
#include <fmtinput/unicode/unicode.h>

namespace {

using namespace fmtinput;

[[maybe_unused]] void EveryAggregate() {
  [[maybe_unused]] const Colors colors{.foreground = NamedColor::kBlue};
  [[maybe_unused]] const FieldPlace place{.row = 2};
  [[maybe_unused]] const FieldSessionOptions session{.pastes_whole = true};
  [[maybe_unused]] const FieldKind::State state{.cursor = 1};
  [[maybe_unused]] const FieldKind kind{.hint = "hint"};
  [[maybe_unused]] const Field field{.format = "999"};
  [[maybe_unused]] const Field field_late{.secret = U'*'};
  [[maybe_unused]] const EditResult edited{.data = "1"};
  [[maybe_unused]] const FieldOptions options{.digits_only = true};
  [[maybe_unused]] const TextSpan span{.end = 1};
  [[maybe_unused]] const NumberSpec number{.decimals = 2};
  [[maybe_unused]] const FormField form_field{.name = "a"};
  [[maybe_unused]] const FormField form_field_late{.complete = true};
  [[maybe_unused]] const Form form{.fields = {{.name = "a", .field = {.format = "9"}}}};
  [[maybe_unused]] const Form form_late{.idle_timeout = std::chrono::seconds(1)};
  [[maybe_unused]] const FormResult result{.current = 1};
  [[maybe_unused]] const FormLayout layout{.top = 2};
  [[maybe_unused]] const Key key{.character = U'a'};
  [[maybe_unused]] const TerminalOptions terminal{.inline_region = true};
  [[maybe_unused]] const TerminalOptions terminal_late{.keys_behind_notice = {Key::Ctrl('x')}};
  [[maybe_unused]] const Cell cell{.ch = U'x'};
  [[maybe_unused]] const CursorState cursor{.visible = true};
  [[maybe_unused]] const Console::Input input{.kind = Console::Input::Kind::kPaste};
  [[maybe_unused]] const Utf8Piece piece{.size = 1};
  [[maybe_unused]] const FieldRule rule{.accepts = [](std::string_view) { return true; }};
  [[maybe_unused]] const FormField form_field_rules{.rules = {rule}};
  [[maybe_unused]] const DatePart part{.digits = 2};
  [[maybe_unused]] const DateLayout date{.digits = 8};
  [[maybe_unused]] const Decimal decimal{.negative = true};
  [[maybe_unused]] const NumberRange range{.max_text = "9"};
}

}  // namespace
