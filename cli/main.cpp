// formatted-input: masked prompts and forms for shell scripts. The interface
// is drawn on and read from the controlling terminal; only the result goes
// to standard output.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/output.h"
#include "cli/run.h"
#include "fmtinput/console/terminal_console.h"
#include "fmtinput/form/line_mode.h"

namespace {

using namespace fmtinput;
using namespace fmtinput::cli;

constexpr const char* kProgram = "formatted-input";

// The terminal's size; 0 x 0 when there is none or it does not say.
winsize TerminalSize(int tty) {
  winsize size{};
  if (tty < 0 || ioctl(tty, TIOCGWINSZ, &size) != 0) return {};
  return size;
}

// The screen the request is laid out for: the terminal's, but never less
// than 80x25, so that what fits the PC screen is always taken (a smaller
// terminal waits behind a notice until it is large enough).
int LayoutSize(int terminal, int least, int most) {
  return static_cast<int>(std::clamp<int>(terminal, least, most));
}

// The terminal console for the layout: inline, a region of the layout's
// rows (the fields, the help and the status line) as wide as its widest
// line, at the cursor's line, narrowing with the terminal down to the
// fields' width; full screen, the whole terminal, whatever its size. Either
// way the text around the fields is in the terminal's own colours (the
// form lets its cancel key through the notice of a terminal too small).
// Inline after text a script printed on the cursor's line, a single field on
// the first row goes right after it, as read -p's; a form, or a header, goes
// on the next line.
std::unique_ptr<Console> OpenConsole(int tty, Display display, const Layout& layout, bool form) {
  TerminalOptions options;
  options.default_colours = true;
  if (display == Display::kInline) {
    options.inline_region = true;
    options.rows = layout.status_row;
    // A terminal narrower than the help line but wide enough for the
    // fields gets the help cut to its width, not the notice.
    options.columns = InlineColumns(layout, TerminalSize(tty).ws_col);
    options.min_columns = layout.field_columns;
    const bool field_first = !form && !layout.places.empty() && layout.places.front().row == 1;
    options.inline_start = field_first ? InlineStart::kAfterText : InlineStart::kBelowText;
    options.first_row_columns = layout.field_columns;
  } else {
    options.screen_size = ScreenSize::kFollowTerminal;
  }
  return std::make_unique<TerminalConsole>(tty, tty, options);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The message may quote a field's name or the terminal's: made visible, as
// every message is.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, VisibleText(message).c_str());
  return exit_status::kUsage;
}

// The longest line of standard input taken as a default: far more than a
// field can hold, but a bound, so that input without newlines (</dev/zero)
// ends in a message instead of filling the memory.
constexpr size_t kMaxDefaultLine = 65536;

// Up to `count` lines of fd, without their newlines; a final line without
// one counts, and fewer come back at the end of the input (or at once when
// there is no input, descriptor 0 closed). Read a byte at a time, as
// read(1) reads a pipe, so that nothing past the last line taken is
// consumed: the rest of the input stays for the script. Returns false, with
// a message, on a line longer than kMaxDefaultLine or input that cannot be
// read.
bool ReadLines(int fd, size_t count, std::vector<std::string>& lines, std::string& error) {
  std::string line;
  bool pending = false;  // bytes of a line not yet ended
  while (lines.size() < count) {
    char byte = 0;
    const ssize_t got = read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || (got < 0 && errno == EBADF)) break;  // the end, or no input at all
    if (got < 0) {
      // Input that cannot be read (a directory, a device that fails) is no
      // empty input: a field would open, and submit, without its default.
      error = std::string("standard input: ") + std::strerror(errno);
      return false;
    }
    if (byte == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
      continue;
    }
    if (line.size() == kMaxDefaultLine) {
      error = "standard input, line " + std::to_string(lines.size() + 1) + ": longer than " +
              std::to_string(kMaxDefaultLine) + " bytes";
      return false;
    }
    line += byte;
    pending = true;
  }
  if (pending) lines.push_back(std::move(line));
  return true;
}

// When standard input is not a terminal, the defaults that the command line
// does not give come from its lines. Returns false, with a message, when
// one cannot be taken.
bool TakeDefaultsFromInput(Request& request, std::string& error) {
  const size_t wanted = DefaultLinesWanted(request);
  if (wanted == 0 || isatty(STDIN_FILENO)) return true;
  std::vector<std::string> lines;
  if (!ReadLines(STDIN_FILENO, wanted, lines, error)) return false;
  error = TakeDefaultLines(request, lines);
  return error.empty();
}

// The descriptor the result goes to must be open for writing; checked
// before anything is drawn, so that a user never fills in a form whose
// result is lost. Returns false, with a message, when it is not.
bool CanWriteTo(int fd, std::string& error) {
  const int flags = fcntl(fd, F_GETFL);
  // Descriptor 1 is where the result goes unless --output-fd says another:
  // named as what the user gave, or left as it was.
  const std::string which = fd == STDOUT_FILENO ? std::string("standard output (descriptor 1)")
                                                : "--output-fd " + std::to_string(fd) +
                                                      ": descriptor " + std::to_string(fd);
  if (flags < 0) {
    error = which + " is not open (" + std::strerror(errno) + ")";
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    error = which + " is open for reading only";
    return false;
  }
  return true;
}

constexpr const char* kNotInTheForeground =
    "not in the terminal's foreground (run under timeout(1)? use --timeout or timeout "
    "--foreground)";

// True when this process is not in the terminal's foreground process group
// and that group is its parent's own, as timeout(1) makes one for the
// command it runs: nobody ever brings such a group to the foreground, and
// the terminal console would wait for that, stopped, until killed. A job
// started in the background with & is a group of its own, led by itself or
// the first of its pipeline, whose parent is the shell: it waits until the
// user brings it to the foreground, as job control expects.
bool UnderAWrapperInTheBackground(int tty) {
  const pid_t foreground = tcgetpgrp(tty);
  const pid_t group = getpgrp();
  return foreground > 0 && foreground != group && group == getppid();
}

// The exit status of an outcome, its result written first.
int Report(const Request& request, const Outcome& outcome) {
  if (!WriteAll(request.output_fd, FormatOutcome(request, outcome))) {
    return Fail(std::string("cannot write the result: ") + std::strerror(errno));
  }
  switch (outcome.end) {
    case Outcome::End::kSubmitted: return exit_status::kSubmitted;
    case Outcome::End::kTimedOut: return exit_status::kTimedOut;
    case Outcome::End::kCancelled: break;
  }
  return exit_status::kCancelled;
}

// Runs the request in the line mode on the controlling terminal, tty (its
// open's errno when it is -1): lines of text only, the terminal left in its
// own line editing.
int RunLines(Request& request, int tty, int tty_errno) {
  if (tty < 0) {
    return Fail(std::string("no terminal to ask on: /dev/tty: ") + std::strerror(tty_errno));
  }
  if (UnderAWrapperInTheBackground(tty)) {
    close(tty);
    return Fail(kNotInTheForeground);
  }
  std::string input_error;
  if (!TakeDefaultsFromInput(request, input_error)) {
    close(tty);
    return Fail(input_error);
  }
  Outcome outcome;
  try {
    TerminalLines lines(tty, tty);
    outcome = RunRequestLines(lines, request);
  } catch (const std::exception& error) {
    close(tty);
    return Fail(error.what());
  }
  close(tty);
  return Report(request, outcome);
}

// Runs the request on the controlling terminal. The console hands the
// terminal back when it goes out of scope, before anything is printed.
// Standard input is read only once the terminal is there to ask on, so that
// a run that cannot ask takes none of it.
int Run(Request& request) {
  std::string fd_error;
  if (!CanWriteTo(request.output_fd, fd_error)) return Fail(fd_error);
  const Display display = request.display;
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  const int tty_errno = errno;
  if (WantsLineMode(request, std::getenv("FORMATTED_INPUT_ACCESSIBLE"), std::getenv("TERM"))) {
    return RunLines(request, tty, tty_errno);
  }
  const winsize size = TerminalSize(tty);
  Layout layout;
  try {
    layout =
        LayOut(request, display, LayoutSize(size.ws_row, Screen::kDefaultRows, Screen::kMaxRows),
               LayoutSize(size.ws_col, Screen::kDefaultColumns, Screen::kMaxColumns));
  } catch (const LayoutError& error) {
    if (tty >= 0) close(tty);
    return Fail(error.what());
  }
  if (tty < 0) {
    return Fail(std::string("no terminal to ask on: /dev/tty: ") + std::strerror(tty_errno));
  }
  if (UnderAWrapperInTheBackground(tty)) {
    close(tty);
    return Fail(kNotInTheForeground);
  }
  std::string input_error;
  if (!TakeDefaultsFromInput(request, input_error)) {
    close(tty);
    return Fail(input_error);
  }
  Outcome outcome;
  try {
    const std::unique_ptr<Console> console = OpenConsole(tty, display, layout, request.form);
    outcome = RunRequest(*console, request, layout);
  } catch (const TerminalError& error) {
    close(tty);
    return Fail(error.what());
  } catch (const std::exception& error) {
    close(tty);
    return Fail(error.what());
  }
  close(tty);
  return Report(request, outcome);
}

}  // namespace

int main(int argc, char** argv) {
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (!parsed.request) {
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    return parsed.status;
  }
  Request request = *parsed.request;
  return Run(request);
}
