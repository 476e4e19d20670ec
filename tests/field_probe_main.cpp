// field_probe VALUE FORMAT ROW COLUMN: see field_probe.h.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "field_probe.h"
#include "fmtinput/console/terminal_console.h"
#include "fmtinput/legacy/legacy_console.h"

namespace {

std::optional<int16_t> Number(const char* text, int low, int high) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  // Rejects text with no digits, anything left over such as the x in 12x, and values out of range.
  // The range is checked on the long, before narrowing; strtol clamps an overflowing number to the
  // limits of long, so that fails here too.
  if (end == text || *end != '\0' || number < low || number > high) return std::nullopt;
  return static_cast<int16_t>(number);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fmtinput;
  if (argc != 5) {
    std::fprintf(stderr, "usage: field_probe VALUE FORMAT ROW COLUMN\n");
    return 2;
  }
  const auto value = UnescapeBytes(argv[1]);
  const auto format = UnescapeBytes(argv[2]);
  const auto row = Number(argv[3], 1, Screen::kDefaultRows);
  const auto column = Number(argv[4], 1, Screen::kDefaultColumns);
  // This tests whether each optional holds something, so an empty VALUE or FORMAT is accepted.
  if (!value || !format || !row || !column) {
    std::fprintf(stderr, "field_probe: bad argument\n");
    return 2;
  }
  try {
    // FormattedInput's screen: the PC's 80x25, whatever the terminal's size.
    TerminalConsole console({.screen_size = ScreenSize::kFixed});
    RunFieldProbe(console, ProbeCase{*value, *format, *row, *column});
    LegacyConsole legacy(console);
    legacy.WaitKey();  // the report stays up until one more key
    legacy.EndProgram();
  } catch (const TerminalError& error) {
    // The console was declared inside the try block, so it is already destroyed when this message
    // is written.
    std::fprintf(stderr, "field_probe: %s\n", error.what());
    return 1;
  }
}
