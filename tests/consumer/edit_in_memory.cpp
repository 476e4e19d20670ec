// Edits fields on the in-memory console through the public API and checks
// what comes back. Exit status 0 when everything is as expected; otherwise 1,
// with each mismatch on stderr.
#include <cstdio>
#include <string>

#include <fmtinput/console/memory_console.h>
#include <fmtinput/editor/field.h>
#include <fmtinput/format/transforms.h>
#include <fmtinput/legacy/formatted_input.h>
#include <fmtinput/version.h>

namespace {

int failures = 0;

void Expect(const std::string& what, const std::string& got, const std::string& expected) {
  if (got == expected) return;
  std::fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", what.c_str(), got.c_str(),
               expected.c_str());
  ++failures;
}

}  // namespace

int main() {
  using namespace fmtinput;

  // A digit over the first one, then Enter.
  MemoryConsole console;
  console.PushKey(Key::Char(U'9'));
  console.PushKey(Key::Named(KeyCode::kEnter));
  Field phone;
  phone.format = "(999) 999-9999";
  phone.insert_mode = false;  // over the first digit, as FormattedInput types
  console.MoveCursor(3, 10);
  const EditResult result = EditField(console, phone, "5551234567");
  Expect("data", result.data, "9551234567");
  Expect("text", result.text, "(955) 123-4567");
  Expect("exit", std::to_string(static_cast<int>(result.exit)),
         std::to_string(static_cast<int>(ExitKey::kEnter)));
  Expect("screen", console.screen().RowText(3).substr(9, 14), "(955) 123-4567");

  // UTF-8 at the boundary, the field not being edited, and the other door.
  Field name;
  name.format = "@@@@@@";
  Expect("display", DisplayText(name, "Zoë"), "Zoë   ");
  Expect("display beyond code page 437", DisplayText(name, "Łódź"), "Łódź  ");
  Expect("a character two columns wide", DisplayText(name, "名"), "名    ");
  try {
    DisplayText(name, "\x07");
    Expect("a control character", "accepted", "EncodingError");
  } catch (const EncodingError&) {
  }
  std::string value = "409";
  int16_t case_mode = 1, exit_code = 0, up = 0, page_up = 0, down = 0, page_down = 0, enter = 1,
          tab = 0;
  console.PushKey(Key::Named(KeyCode::kEnter));
  const std::string data = FormattedInput(console, value, "before 999 integer", case_mode,
                                          exit_code, up, page_up, down, page_down, enter, tab);
  Expect("FormattedInput", data, "409");
  Expect("ApplyFormat", ApplyFormat("5551234567", "(999) 999-9999"), "(555) 123-4567");

  if (failures == 0) std::printf("fmtinput %s: all as expected\n", FMTINPUT_VERSION_STRING);
  return failures == 0 ? 0 : 1;
}
