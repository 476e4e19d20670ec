// The line mode: a form or a field asked a line at a time, with no cursor
// movement, colour or redraw, for a screen reader, a terminal that cannot
// move the cursor (TERM=dumb, a serial console, an editor's shell buffer)
// and anyone who asks for it. Each field is asked on a line of its own:
//
//   Phone, 10 digits as (999) 999-9999:
//
// its label, what it takes said in words, its default (Enter keeps it); the
// user types a line with the terminal's own line editing, and the line is
// laid into the field as a default value is (EditField): a character the
// field cannot take is refused with its message, then every rule runs, and
// a refusal prints its message and asks again. The end of the input
// (Ctrl+D on an empty line) cancels.
//
//   fmtinput::TerminalLines lines(tty, tty);
//   fmtinput::FormResult result = fmtinput::RunFormLines(lines, form);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fmtinput/editor/field.h"
#include "fmtinput/form/form.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Where the line mode writes its lines and reads the user's.
class LineIo {
 public:
  virtual ~LineIo() = default;
  // Writes text (UTF-8) as it is: the line mode ends its lines with '\n'
  // itself, and a question without one, so that the answer follows it.
  virtual void Write(std::string_view text) = 0;
  // One line typed, without its newline; nullopt at the end of the input.
  // `secret`: the characters typed are not echoed.
  virtual std::optional<std::string> ReadLine(bool secret) = 0;
};

// Lines on a terminal (or any descriptors): written to out_fd, read from
// in_fd in the terminal's own (cooked) line editing. For a secret line the
// echo is turned off while it is read, and back on before the call returns
// (a SIGINT, SIGTERM, SIGHUP or SIGQUIT meanwhile puts it back too, then
// ends the program as the signal would). Throws std::system_error when
// writing fails.
class TerminalLines : public LineIo {
 public:
  TerminalLines(int in_fd, int out_fd);
  void Write(std::string_view text) override;
  std::optional<std::string> ReadLine(bool secret) override;

 private:
  int in_fd_;
  int out_fd_;
};

// What the field takes, in words: "10 digits as (999) 999-9999", "5
// letters", "Y or N", "a number as -9,999.99", "one of the 3 choices",
// "up to 20 characters". The format is named after "as" when it has
// literals the user does not type.
std::string DescribeField(const Field& field);

// The field's question: the label without its trailing spaces and colon,
// ", ", the description, then its default when it has one (" [Enter
// keeps 5551234567]"; a secret field's not shown), and ": ". An empty
// label gives the description with a capital.
std::string LineQuestion(std::string_view label, const Field& field, std::string_view value);

// Runs the form a line at a time: every field asked in order (a field
// whose FormField::when does not hold is passed over, as RunForm does),
// each until the line typed passes the field and its rules. A choice
// field lists its choices, numbered, each on a line, and takes a number or
// a choice's text. The form's help text, rows, colours and timeout are not
// used. The end of the input cancels (FormEnd::kCancelled, the values as
// they were then). Throws as RunForm does for a bad form.
FormResult RunFormLines(LineIo& io, const Form& form);

// Asks one field a line at a time, after `prompt` (UTF-8), as RunFormLines
// asks a form's. The result's exit is ExitKey::kEnter, or kNone with no
// input left (nothing typed then, the value as given). Throws as EditField.
EditResult EditFieldLines(LineIo& io, const Field& field, std::string_view value = {},
                          std::string_view prompt = {});

}  // namespace fmtinput

#pragma GCC visibility pop
