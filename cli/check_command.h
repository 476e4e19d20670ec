// A script's own check (--check): a command run apart from the terminal,
// its exit status the verdict and its first line of output the message.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "showable_line.h"

namespace fmtinput::cli {

inline constexpr std::chrono::milliseconds kCheckTimeout{5000};
// How long a check's processes have between SIGTERM and SIGKILL.
inline constexpr std::chrono::milliseconds kCheckGrace{200};

// Runs `/bin/sh -c command` with the value on its standard input (followed
// by a newline) and in FORMATTED_INPUT_VALUE, the field's name in
// FORMATTED_INPUT_NAME. It runs apart from the terminal: in a session of its
// own (no controlling terminal), its standard input, output and error pipes,
// no other descriptor of this process open, every signal at its default and
// none blocked. Returns "" when it exits with status 0; otherwise the first
// line it wrote to standard output, or to standard error when that line is
// blank, as ShowableLine makes it; a generic text naming the status when it
// wrote nothing. No process of its group outlives the call: when the
// command exits, what it left in its process group (a process started in
// the background) is ended, SIGTERM first and SIGKILL kCheckGrace later;
// one still running after `timeout` is ended so with its group and
// refuses the value, saying so; and a signal that ends this program while
// the check runs ends the group first (on top of what the signal did
// before: the terminal console's hand-back, or its default). For a secret field
// (`quote_value` false) a line that holds the value, as it was written or
// as shown, is not shown: kSecretShown stands for it. Never throws.
std::string RunCheckCommand(const std::string& command, const std::string& value,
                            const std::string& name,
                            std::chrono::milliseconds timeout = kCheckTimeout,
                            bool quote_value = true);
inline constexpr const char* kSecretShown = "refused (the check's message holds the value)";

// ---------------------------------------------------------------------------
// The command line's side
// ---------------------------------------------------------------------------

}  // namespace fmtinput::cli
