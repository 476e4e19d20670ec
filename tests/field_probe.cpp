/*
 * Turns arbitrary bytes into one printable word and back, and runs a single FormattedInput call on
 * whichever console it is handed. RunFieldProbe draws the title, lets the field run until it ends,
 * then writes the report on the two rows below the title. The report carries both a hash of the
 * whole result and the hex of its start, so a difference past the shown bytes still changes the
 * screen.
 */
#include "field_probe.h"

#include "fmtinput/legacy/formatted_input.h"
#include "fmtinput/legacy/legacy_console.h"

namespace fmtinput {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kResultBytesShown = 32;  // 64 hex digits fit on a row with the label

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    // Where char is signed, bytes from 0x80 up are negative, and without this cast the shift would
    // index before kHexDigits.
    const auto byte = static_cast<unsigned char>(ch);
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 15]);
  }
  return out;
}

// FNV-1a over the whole result, so that a long result is compared whole.
uint32_t Hash(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (char ch : bytes) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
  std::string word;
  for (char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte > 0x20 && byte < 0x7F && ch != '\\') {
      word.push_back(ch);
    } else {
      word += "\\x";
      word.push_back(kHexDigits[byte >> 4]);
      word.push_back(kHexDigits[byte & 15]);
    }
  }
  return word;
}

std::optional<std::string> UnescapeBytes(std::string_view word) {
  std::string bytes;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '\\') {
      bytes.push_back(word[i]);
      continue;
    }
    if (i + 1 < word.size() && word[i + 1] == '\\') {
      bytes.push_back('\\');
      ++i;
      continue;
    }
    // An escape needs three more characters after the backslash. For \x41 at i = 0 the size is 4,
    // so i + 3 = 3 passes; the digits give 4 * 16 + 1 = 65, and i += 3 plus the loop's ++i moves
    // past it.
    if (i + 3 >= word.size() || word[i + 1] != 'x') return std::nullopt;
    const int high = HexValue(word[i + 2]);
    const int low = HexValue(word[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
    i += 3;
  }
  return bytes;
}

std::string RunFieldProbe(Console& core, const ProbeCase& probe) {
  LegacyConsole console(core);
  // A field on row 12 puts the title on 21 and the report on 22 and 23; one on row 13 moves them
  // to 1, 2 and 3.
  const int16_t first_row = probe.row <= 12 ? 21 : 1;
  console.SetColor(7, 0);
  console.ClearScreen();
  console.MoveCursor(first_row, 1);
  console.PrintText("field probe: Enter or Tab ends the field");

  std::string value = probe.value;
  int16_t case_mode = 0;
  int16_t exit_code = 0;
  int16_t up = 0, page_up = 0, down = 0, page_down = 0, enter = 1, tab = 1;
  console.MoveCursor(probe.row, probe.column);
  std::string result = FormattedInput(core, value, probe.format, case_mode, exit_code, up, page_up,
                                      down, page_down, enter, tab);

  console.MoveCursor(static_cast<int16_t>(first_row + 1), 1);
  console.PrintText("exit " + std::to_string(exit_code) + " length " +
                    std::to_string(result.size()) + " hash " + std::to_string(Hash(result)));
  console.MoveCursor(static_cast<int16_t>(first_row + 2), 1);
  console.PrintText("result " + Hex(std::string_view(result).substr(0, kResultBytesShown)));
  return result;
}

}  // namespace fmtinput
