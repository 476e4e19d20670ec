// A request run on the controlling terminal, as formatted-input runs it and
// the Python module does: laid out for the terminal's size, drawn inline or
// on the whole terminal, the terminal handed back before this returns.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "request.h"

namespace fmtinput::cli {

// How the run went: the outcome, or why it could not ask (a message for
// the user: no terminal, a form that does not fit, a terminal that cannot
// be used, a process not in the terminal's foreground).
struct TerminalRun {
  std::optional<Outcome> outcome;
  std::string error;
};

// Runs the request on /dev/tty. `before_asking`, when given, runs once the
// terminal is there and the request laid out, before anything is drawn
// (formatted-input takes standard input's defaults there); a message it
// returns ends the run with that error.
TerminalRun RunOnTerminal(Request& request,
                          const std::function<std::string(Request&)>& before_asking = {});

}  // namespace fmtinput::cli
