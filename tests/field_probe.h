// field_probe: a test-only program that runs one FormattedInput call on the
// terminal it is started in, with a value and a format from its command line,
// and then shows what the call returned. The robustness tests drive it on a
// pseudo-terminal for the fields the demonstration has no case for.
//
//   field_probe VALUE FORMAT ROW COLUMN
//
// VALUE and FORMAT are escaped so that any byte can be passed (EscapeBytes).
// The field is placed at (ROW, COLUMN); Enter and Tab end it, every other key
// edits it, and typed letters are kept as typed. Afterwards a report shows
// the exit code, the result's length and a hash of it, and the hex of its
// first bytes; the program then waits for one more key and ends.
//
// The drawing is RunFieldProbe, shared with the tests, so that a test can run
// the same call on the in-memory console and compare the two screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fmtinput/console/console.h"

namespace fmtinput {

struct ProbeCase {
  std::string value;
  std::string format;
  int16_t row = 12;
  int16_t column = 1;
};

// The bytes as one command-line word: \xNN (two lower-case hex digits) for
// every byte outside 0x21-0x7E and for the backslash; other bytes as they are.
std::string EscapeBytes(std::string_view bytes);

// The bytes an EscapeBytes word stands for (\\ is accepted for a backslash
// too); nullopt when the word holds a malformed escape.
std::optional<std::string> UnescapeBytes(std::string_view word);

// Clears the screen, writes a title line, runs FormattedInput at the probe's
// place and writes the report. The title and report go to rows 21-23 when the
// field is on rows 1-12, else to rows 1-3, so that they never overlap it.
// Returns the result of the call.
std::string RunFieldProbe(Console& console, const ProbeCase& probe);

}  // namespace fmtinput
