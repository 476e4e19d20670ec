#include "bench/programs.h"

#include <algorithm>
#include <utility>

#include "fmtinput/console/keys.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/legacy/key_string.h"
#include "tests/field_probe.h"

namespace fmtinput::bench {

namespace {

std::string WideFormat() { return std::string(kWideLength, '9'); }

// The widest format: eight placeholders, a run of 16,000 literals, then a
// phone number pattern over and over to the end. The value fills all but
// the last ten placeholders, so that insert mode has room and re-packs
// everything behind the cursor. The same made `length` wide with a run of
// `literals`: the field the widest one's keys are compared with.
std::string LongFormat(size_t length = kMaxFieldLength, size_t literals = 16000) {
  std::string format = "99999999" + std::string(literals, '-');
  while (format.size() < length) format += "(999) 999-9999 ";
  format.resize(length);
  return format;
}

std::string LongValue(const std::string& format) {
  const auto placeholders =
      static_cast<size_t>(std::count_if(format.begin(), format.end(), [](char c) { return c >= '0' && c <= '9'; }));
  std::string value;
  for (size_t i = 0; i + 10 < placeholders; ++i) value.push_back(static_cast<char>('0' + i % 10));
  return value;
}

std::vector<std::string> Prefixed(const Programs& programs, std::vector<std::string> argv) {
  std::vector<std::string> all = programs.ours_prefix;
  all.insert(all.end(), argv.begin(), argv.end());
  return all;
}

Subject ProbeSubject(const Programs& programs, const std::string& name, const std::string& format,
                     const std::string& value) {
  return {name,
          Prefixed(programs, {programs.probe, EscapeBytes(value), EscapeBytes(format), std::to_string(kProbeRow),
                              std::to_string(kProbeColumn)}),
          [format, value] { return MakeProbeField(format, value, kProbeRow, kProbeColumn); }, "\tq"};
}

// Where each program puts its first field on the 80x25 screen: formatted-input
// inline from the top row (the field after the 12 columns of "Enter Data: ",
// the form's after its longest label "Phone:" and a space); whiptail and
// dialog in the middle of their centred boxes.
BoxLayout PromptLayout() { return {"Enter done", 1, 13, 1, ' '}; }
BoxLayout FormLayout() { return {"Enter/Tab next", 1, 8, 3, ' '}; }
BoxLayout WhiptailLayout() { return {"<Cancel>", 12, 13, 1, '_'}; }
BoxLayout InputboxLayout() { return {"<Cancel>", 12, 13, 1, ' '}; }
BoxLayout DialogFormLayout() { return {"<Cancel>", 10, 22, 3, ' '}; }
// bash's prompt, inline from the top row as formatted-input's is.
BoxLayout BashLayout() { return {"Enter Data:", 1, 13, 1, ' '}; }

// bash reading a line with readline, "Enter Data: " before it and `value`
// laid in. Its prompt is usable once readline has drawn the prompt and the
// value and put the cursor after them: readline has set the terminal up by
// then (it draws only once it is ready to read a key).
std::vector<std::string> BashRead(const std::string& value) {
  return {"bash", "--norc", "--noprofile", "-c", "read -e -i '" + value + "' -p 'Enter Data: ' v"};
}

Subject CliSubjects(const Programs& programs, std::string name, std::vector<std::string> args, const BoxLayout& layout,
                    std::string_view next) {
  std::vector<std::string> command{programs.cli};
  for (std::string& arg : args) command.push_back(std::move(arg));
  return {std::move(name), Prefixed(programs, std::move(command)),
          [layout, next = std::string(next)] { return MakeBoxFields(layout, next, std::string(kFormPrevious)); },
          std::string(1, key::kCtrlX)};
}

// formatted-input with one field of `format` holding the peers' value, the
// prompt before it: what the editor leaves after each key is what the
// screen shows. The command opens a field in insert mode, End going after
// the text; End is typed first, so that digits go in after the value as in
// the peers' boxes.
Subject CliField(const Programs& programs, std::string name, const std::string& format) {
  return {std::move(name),
          Prefixed(programs, {programs.cli, "--format", format, "--value", kInitialValue, "--prompt", "Enter Data: "}),
          [format] {
            return MakeProbeField(format, kInitialValue, kCliRow, kCliColumn, "Enter done", FieldEditing::kCommand);
          },
          std::string(1, key::kCtrlX),
          {std::string(kEndKey)}};
}

Subject PeerBox(std::string name, std::vector<std::string> argv, const BoxLayout& layout, std::string_view next) {
  return {std::move(name), std::move(argv),
          [layout, next = std::string(next)] { return MakeBoxFields(layout, next, std::string(kFormPrevious)); },
          "\x1b"};
}

// formatted-input --full-screen with `fields` fields of three digits,
// labelled so that the model can tell them apart.
Subject LabelledForm(const Programs& programs, std::string name, int fields) {
  std::vector<std::string> command{programs.cli, "--full-screen"};
  for (int i = 0; i < fields; ++i) {
    const std::string label = FieldLabel(i);
    command.emplace_back("--field");
    command.push_back(label.substr(0, label.size() - 1));  // the name: F0007
    command.push_back(label);
    command.emplace_back("999");
  }
  return {std::move(name), Prefixed(programs, std::move(command)),
          [fields] {
            return MakeLabelledForm(fields, "Enter/Tab next", std::string(kFormNext), std::string(kFormPrevious));
          },
          std::string(1, key::kCtrlX)};
}

}  // namespace

std::vector<std::string_view> FormMoves(std::string_view next) { return {next, next, kFormPrevious, kFormPrevious}; }

SubjectSet MakeSubjects(const Programs& programs) {
  const std::string long_format = LongFormat();
  // 18 literals, so that the 60-wide field ends in the same part of the
  // pattern, "(999", as the widest: in both the last placeholder is the
  // last cell, where a key typed in insert mode rings the bell.
  const std::string short_format = LongFormat(kWideLength, 18);
  // The peers' boxes are 60 wide, so that every line typed here fits.
  return {
      CliField(programs, "ours", kFreeFormat),
      CliField(programs, "formatted-input, phone mask", kPhoneFormat),
      ProbeSubject(programs, "field_probe", WideFormat(), kInitialValue),
      {"demo", Prefixed(programs, {programs.demo}), [] { return MakeCaseOne(); }, "\t"},
      ProbeSubject(programs, "long", long_format, LongValue(long_format)),
      {"whiptail",
       {"whiptail", "--inputbox", "Enter Data:", "8", "60", kInitialValue},
       [] { return MakePeerLine("<Cancel>", '_'); },
       "\x1b"},
      {"dialog",
       {"dialog", "--inputbox", "Enter Data:", "8", "60", kInitialValue},
       [] { return MakePeerLine("<Cancel>", ' '); },
       "\x1b"},
      {"floor",
       {"sh", "-c", "stty raw -echo && printf " + std::string(kEchoReady) + " && exec cat"},
       [] { return MakeEchoFloor(); },
       ""},
      CliSubjects(programs, "formatted-input", {"--format", kCliFormat, "--prompt", "Enter Data: "}, PromptLayout(),
                  {}),
      PeerBox("whiptail --inputbox \"\"", {"whiptail", "--inputbox", "Enter Data:", "8", "60", ""}, WhiptailLayout(),
              {}),
      PeerBox("dialog --inputbox \"\"", {"dialog", "--inputbox", "Enter Data:", "8", "60", ""}, InputboxLayout(), {}),
      CliSubjects(programs, "formatted-input form",
                  {"--field", "a", "Name:", kCliFormat, "--field", "b", "Phone:", kCliFormat, "--field", "c",
                   "Born:", kCliFormat},
                  FormLayout(), kFormNext),
      PeerBox("dialog --form", {"dialog", "--form", "Sign-up", "12", "60",     "3", "Name:", "1",  "1",  "",
                                "1",      "10",     "30",      "30", "Phone:", "2", "1",     "",   "2",  "10",
                                "30",     "30",     "Born:",   "3",  "1",      "",  "3",     "10", "30", "30"},
              DialogFormLayout(), kDialogFormNext),
      {"stub", {programs.stub}, [] { return MakeEchoFloor(); }, ""},
      {"bash read -e -i", BashRead(kInitialValue), [] { return MakePeerLine("Enter Data:", ' '); }, "\r"},
      {"bash read -e", BashRead(""), [] { return MakeBoxFields(BashLayout(), {}, std::string(kFormPrevious)); }, "\r"},
      ProbeSubject(programs, "short", short_format, LongValue(short_format)),
      LabelledForm(programs, "formatted-input --full-screen, " + std::to_string(kFewFields) + " fields", kFewFields),
      LabelledForm(programs, "formatted-input --full-screen, " + std::to_string(kManyFields) + " fields", kManyFields),
  };
}
}  // namespace fmtinput::bench
