// A line of a program's output made safe for the status line: what a
// --check command writes is shown as its message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fmtinput::cli {

// The text up to the first newline (all of it without one).
std::string FirstLine(std::string_view text);

// The first line of a command's output made safe for the status line:
// blanks and carriage returns at either end dropped, a tab as a space, other
// control characters in caret notation (ESC as ^[), bytes that are not
// UTF-8 and characters the screen cannot show as '?', and cut to
// kShownColumns terminal columns (a wide character counts two), the last
// three "..." when it was longer.
std::string ShowableLine(std::string_view output);
inline constexpr size_t kShownColumns = 60;

}  // namespace fmtinput::cli
