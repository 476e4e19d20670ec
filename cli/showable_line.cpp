#include "showable_line.h"

#include <string>
#include <vector>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput::cli {

namespace {

// A character the status line can show: a printable one (the console
// draws a wide one in two cells).
bool Showable(char32_t c) { return IsPrintable(c); }

// How one character of a command's output is shown.
std::string Shown(char32_t c) {
  if (c == '\t') return " ";
  if (c < 0x20) return std::string{'^', static_cast<char>(c + 0x40)};
  if (c == 0x7F) return "^?";
  if (!Showable(c)) return "?";
  std::string text;
  AppendUtf8(text, c);
  return text;
}

std::vector<std::string> ShownCharacters(std::string_view text) {
  std::vector<std::string> shown;
  for (Utf8Reader reader(text); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    shown.push_back(piece.broken ? std::string("?") : Shown(piece.character));
  }
  return shown;
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

std::string ShowableLine(std::string_view output) {
  const std::vector<std::string> shown = ShownCharacters(TrimBlanks(FirstLine(output)));
  std::vector<int> widths;
  size_t columns = 0;
  for (const std::string& piece : shown) {
    widths.push_back(Utf8TextColumns(piece));  // every piece can be shown
    columns += static_cast<size_t>(widths.back());
  }
  if (columns <= kShownColumns) {
    std::string text;
    for (const std::string& piece : shown) text += piece;
    return text;
  }
  // Cut so that the text and the "..." fit in kShownColumns columns.
  std::string text;
  size_t used = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (used + static_cast<size_t>(widths[i]) > kShownColumns - 3) break;
    used += static_cast<size_t>(widths[i]);
    text += shown[i];
  }
  return text + "...";
}

}  // namespace fmtinput::cli
