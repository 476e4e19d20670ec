// Draws the README's picture of a form on screen: runs formatted-input's
// three-field form on a pseudo-terminal read by libvterm (the tests'
// terminal), types into it, and writes what the terminal shows as SVG, a
// rectangle for each run of cells on a colour other than the terminal's
// own and a text for each character, with the cursor.
//
//   form_picture FORMATTED_INPUT OUT.svg
//
// scripts/form-picture.sh builds it and writes docs/form.svg.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "testing/pty_terminal.h"

namespace {

using fmtinput::PtyTerminal;

constexpr int kRows = 11;
constexpr int kColumns = 80;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kMargin = 8;

// The terminal's own colours: a dark theme.
constexpr const char* kDefaultForeground = "#d0d0d0";
constexpr const char* kDefaultBackground = "#1c1c1c";

// The 16 PC colours, by palette index.
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

const char* Colour(int index, const char* otherwise) {
  return index >= 0 && index < 16 ? kPalette[static_cast<size_t>(index)] : otherwise;
}

struct Colours {
  const char* fg;
  const char* bg;
};

Colours CellColours(const PtyTerminal::CellInfo& cell) {
  Colours colours{Colour(cell.fg_index, kDefaultForeground),
                  Colour(cell.bg_index, kDefaultBackground)};
  if (cell.reverse) std::swap(colours.fg, colours.bg);
  return colours;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

int X(int column) { return kMargin + (column - 1) * kCellWidth; }
int Y(int row) { return kMargin + (row - 1) * kCellHeight; }

std::string Svg(const PtyTerminal& term) {
  const int width = 2 * kMargin + kColumns * kCellWidth;
  const int height = 2 * kMargin + kRows * kCellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" rx=\"6\" fill=\"" + std::string(kDefaultBackground) +
         "\"/>\n";
  // Backgrounds, a run of cells of one colour at a time.
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns;) {
      const std::string bg = CellColours(term.Cell(row, column)).bg;
      int end = column;
      while (end + 1 <= kColumns && CellColours(term.Cell(row, end + 1)).bg == bg) ++end;
      if (bg != kDefaultBackground) {
        svg += "<rect x=\"" + std::to_string(X(column)) + "\" y=\"" + std::to_string(Y(row)) +
               "\" width=\"" + std::to_string((end - column + 1) * kCellWidth) + "\" height=\"" +
               std::to_string(kCellHeight) + "\" fill=\"" + bg + "\"/>\n";
      }
      column = end + 1;
    }
  }
  // The cursor, under the text: a block, or an underline.
  if (term.CursorVisible()) {
    const int tall = term.CursorShape() == 2 ? 3 : kCellHeight;
    svg += "<rect x=\"" + std::to_string(X(term.CursorCol())) + "\" y=\"" +
           std::to_string(Y(term.CursorRow()) + kCellHeight - tall) + "\" width=\"" +
           std::to_string(kCellWidth) + "\" height=\"" + std::to_string(tall) + "\" fill=\"" +
           kDefaultForeground + "\"/>\n";
  }
  svg += "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"15\">\n";
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const PtyTerminal::CellInfo cell = term.Cell(row, column);
      if (cell.chars.empty() || cell.chars == U" ") continue;
      svg += "<text x=\"" + std::to_string(X(column)) + "\" y=\"" +
             std::to_string(Y(row) + kCellHeight - 5) + "\" fill=\"" + CellColours(cell).fg +
             "\">" + Escaped(fmtinput::Utf8(cell.chars)) + "</text>\n";
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: form_picture FORMATTED_INPUT OUT.svg\n");
    return 2;
  }
  PtyTerminal term(kRows, kColumns);
  // The README's form, run by a script after some output of its own.
  term.Spawn({"/bin/sh", "-c", R"(printf '$ ./sign-up.sh\nSign-up for the newsletter\n\n'
"$FI" --output shell --required \
    --field name 'Name:' '@@@@@@@@@@@@@@@@@@@@' \
    --field phone 'Phone:' '(999) 999-9999' --complete \
    --field born 'Born (DD/MM/YYYY):' '39/19/2999' --digits-only > /dev/null)"},
             {"FI=" + std::string(argv[1])});
  if (!term.WaitForText(7, "Enter/Tab next")) {
    std::fprintf(stderr, "form_picture: the form did not show:\n%s", term.ScreenText().c_str());
    return 1;
  }
  // The name typed, three digits of the phone number, then Enter: the
  // phone rule's message shows, the cursor stays in the field.
  term.Send("Ann Lee\r555\r");
  if (!term.WaitForText(8, "every position must be filled") || !term.WaitForQuiet()) {
    std::fprintf(stderr, "form_picture: no message:\n%s", term.ScreenText().c_str());
    return 1;
  }
  const std::string svg = Svg(term);
  term.Send("\x18");
  term.WaitExit();
  std::ofstream out(argv[2], std::ios::binary);
  out << svg;
  return out ? 0 : 1;
}
