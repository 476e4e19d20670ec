#include "terminal_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "fmtinput/console/terminal_console.h"
#include "fmtinput/form/line_mode.h"
#include "run.h"
#include "texts.h"

namespace fmtinput::cli {

namespace {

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

constexpr const char* kNotInTheForeground =
    N_("not in the terminal's foreground (run under timeout(1)? use --timeout or timeout "
       "--foreground)");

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

// What stops a run before anything is asked, in either mode: no terminal,
// a wrapper that keeps us in the background, or the caller's own step
// before asking; "" when the run may go on.
std::string BeforeAsking(Request& request, int tty, int tty_errno,
                         const std::function<std::string(Request&)>& before_asking) {
  if (tty < 0)
    return std::string(Tr("no terminal to ask on: /dev/tty: ")) + std::strerror(tty_errno);
  if (UnderAWrapperInTheBackground(tty)) return Tr(kNotInTheForeground);
  return before_asking ? before_asking(request) : std::string();
}

// The request in the line mode on tty (its open's errno when it is -1):
// lines of text only, the terminal left in its own line editing.
TerminalRun RunLines(Request& request, int tty, int tty_errno,
                     const std::function<std::string(Request&)>& before_asking) {
  TerminalRun run;
  run.error = BeforeAsking(request, tty, tty_errno, before_asking);
  if (!run.error.empty()) return run;
  try {
    TerminalLines lines(tty, tty);
    run.outcome = RunRequestLines(lines, request);
  } catch (const std::exception& error) {
    run.error = error.what();
  }
  return run;
}

}  // namespace

TerminalRun RunOnTerminal(Request& request,
                          const std::function<std::string(Request&)>& before_asking) {
  TerminalRun run;
  const Display display = request.display;
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  const int tty_errno = errno;
  // Closed on every way out, after the console has handed the terminal back.
  const std::unique_ptr<int, void (*)(int*)> closing(new int(tty), [](int* fd) {
    if (*fd >= 0) close(*fd);
    delete fd;
  });
  if (WantsLineMode(request, std::getenv("FORMATTED_INPUT_ACCESSIBLE"), std::getenv("TERM"))) {
    return RunLines(request, tty, tty_errno, before_asking);
  }
  const winsize size = TerminalSize(tty);
  Layout layout;
  try {
    // The size the screen keeps of it (Screen::ClampRows): no more cells
    // than a screen holds.
    const int columns = LayoutSize(size.ws_col, Screen::kDefaultColumns, Screen::kMaxColumns);
    const int rows =
        LayoutSize(size.ws_row, Screen::kDefaultRows, Screen::ClampRows(Screen::kMaxRows, columns));
    layout = LayOut(request, display, rows, columns);
  } catch (const LayoutError& error) {
    run.error = error.what();
    return run;
  }
  run.error = BeforeAsking(request, tty, tty_errno, before_asking);
  if (!run.error.empty()) return run;
  try {
    const std::unique_ptr<Console> console = OpenConsole(tty, display, layout, request.form);
    run.outcome = RunRequest(*console, request, layout);
  } catch (const std::exception& error) {
    run.error = error.what();
  }
  return run;
}

}  // namespace fmtinput::cli
