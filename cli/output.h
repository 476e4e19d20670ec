// What formatted-input prints: on standard output the result when the user
// submits, on standard error messages that may quote what it was given.
#pragma once

#include <string>
#include <string_view>

#include "request.h"

namespace fmtinput::cli {

// text as one shell word in single quotes, which the shell takes literally
// whatever it holds ($, backticks, backslashes, newlines, any byte but NUL);
// each ' inside becomes '\''.
std::string ShellQuote(std::string_view text);

// True when name can be a shell variable: an ASCII letter or _, then
// letters, digits and _.
bool IsShellName(std::string_view name);

// True when name is a variable that a shell keeps for itself: one it will
// not let a script set (UID, BASH_VERSINFO, zsh's status), one it sets
// again by itself so that what eval set cannot be read back (_, SECONDS,
// RANDOM, LINENO), or one that changes how the shell and the commands after
// it work (PATH, IFS, HOME, LANG). Case matters, as it does to the shells.
bool IsShellSpecialName(std::string_view name);

// text (UTF-8) as a JSON string with its quotes: ", \ and the control
// characters escaped (\n, \t, ... or \u00XX), everything else as it is.
std::string JsonString(std::string_view text);

// text as a message on a terminal may quote it: every character that the
// terminal would act on instead of showing (C0 and C1 controls, DEL,
// bidirectional and other format characters, unassigned code points) as
// \xHH (below 0x80) or \uHHHH / \UHHHHHHHH, and every byte that is no
// well-formed UTF-8 as \xHH; the rest, backslashes included, as it is. So a
// mistyped argument can neither switch the terminal's modes nor hide
// itself in the message that names it.
std::string VisibleText(std::string_view text);

// The output for a submitted outcome, each field's data (or, with
// request.formatted, its text as shown):
//   kLines  one value a line, in field order;
//   kShell  NAME='value' lines, safe to eval;
//   kJson   one object {"NAME":"value",...} in field order, on one line.
// A cancelled outcome prints nothing.
std::string FormatOutcome(const Request& request, const Outcome& outcome);

}  // namespace fmtinput::cli
