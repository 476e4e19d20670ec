/*
 * Checks what a PtyTerminal shows against a Screen model or a field's format, builds reproducible
 * random key input, and measures the program's CPU use. The comparing functions return a
 * description of what is wrong, and an empty string when all is well, so a test can print the
 * result as its failure message. Those taking a const PtyTerminal read only what libvterm has been
 * fed so far; a test must pump or wait for the output first. The CPU measurement and the hand-back
 * check pump the terminal themselves. Cells are compared by text and PC palette index, through the
 * same helpers in each check.
 */
#include "terminal_checks.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

::testing::AssertionResult OnlyTerminalConsoleControls(const std::string& bytes) {
  // Each pass starts at the first byte of a character or sequence. A branch that accepts a longer
  // sequence leaves i on its last byte, and the loop's own step moves past it.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r' || byte == '\n' || byte == '\b') continue;
    // Bytes from 0x80 up pass here, so UTF-8 text is accepted without being decoded. The
    // comparison needs the unsigned value: as a signed char such a byte would be negative and
    // count as a control.
    if (byte >= 0x20 && byte != 0x7F) continue;
    // ESC 7, ESC 8 and ESC D: the cursor saved and restored, and IND.
    if (byte == 0x1B && i + 1 < bytes.size() &&
        std::string_view("78D").find(bytes[i + 1]) != std::string_view::npos) {
      ++i;
      continue;
    }
    // An ESC as the very last byte fails here too, as do BEL and Tab.
    if (byte != 0x1B || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      return ::testing::AssertionFailure() << "control byte " << int{byte} << " at " << i;
    }
    // Parameter and intermediate bytes lie below 0x40, so the scan stops at the final byte. For
    // ESC [ 3 1 m starting at 0, end goes from 2 to 4, the m.
    size_t end = i + 2;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x40) ++end;
    // Reaching the end of the bytes means the sequence was cut off, which fails like an unlisted
    // final byte.
    if (end >= bytes.size() ||
        std::string_view("HABCDJmhlqc").find(bytes[end]) == std::string_view::npos) {
      return ::testing::AssertionFailure() << "unexpected sequence at " << i;
    }
    i = end;
  }
  return ::testing::AssertionSuccess();
}

namespace {

using namespace std::string_view_literals;

// An erased cell reads as a space, so it equals a cell where a blank was written.
std::string CellText(const PtyTerminal::CellInfo& cell) {
  return cell.chars.empty() ? std::string(" ") : Utf8(cell.chars);
}

// Gives text such as 'X' 4/1, foreground before background; -1 is the default colour and -2 one
// outside the palette.
std::string Describe(const PtyTerminal::CellInfo& cell) {
  return "'" + CellText(cell) + "' " + std::to_string(cell.fg_index) + "/" +
         std::to_string(cell.bg_index);
}

// Sequences a terminal sends for keys, answers to queries and pastes, whole
// and broken off; NUL-safe.
const std::vector<std::string_view>& Sequences() {
  // The sv suffix takes the length from the literal, so the lone NUL entry is one byte long rather
  // than empty. In the last entry the literal is split because a hex escape would otherwise take
  // the c as another digit.
  static const std::vector<std::string_view> kSequences = {
      "\x1b[A"sv,
      "\x1b[B"sv,
      "\x1b[C"sv,
      "\x1b[D"sv,
      "\x1bOA"sv,
      "\x1bOD"sv,
      "\x1b[H"sv,
      "\x1b[F"sv,
      "\x1b[1~"sv,
      "\x1b[4~"sv,
      "\x1b[7~"sv,
      "\x1b[8~"sv,
      "\x1bOH"sv,
      "\x1bOF"sv,
      "\x1b[2~"sv,
      "\x1b[3~"sv,
      "\x1b[5~"sv,
      "\x1b[6~"sv,
      "\x1b[1;5D"sv,
      "\x1b[1;2C"sv,
      "\x1b[3;5~"sv,
      "\x1b[1;3A"sv,
      "\x1bOP"sv,
      "\x1b[15~"sv,
      "\x1b[24~"sv,
      "\x1b[[A"sv,
      "\x1b[Z"sv,
      "\x1b[3$"sv,
      "\x1b[2^"sv,
      "\x1bOa"sv,
      "\x1bOp"sv,
      "\x1bOj"sv,
      "\x1b[200~pasted\x1b[201~"sv,
      "\x1b[?1;2c"sv,
      "\x1b[>41;354;0c"sv,
      "\x1b[<0;12;5M"sv,
      "\x1b[M !!"sv,
      "\x1b[I"sv,
      "\x1b[O"sv,
      "\x1b[97;5u"sv,
      "\x1b]0;title\x07"sv,
      "\x1b]11;rgb:00/00/00\x1b\\"sv,
      "\x1bP1$r0m\x1b\\"sv,
      "\x1b_Gi=1\x1b\\"sv,
      "\x1b"sv,
      "\x1b\x1b"sv,
      "\x1bx"sv,
      "\x1b\x7f"sv,
      "\x1b["sv,
      "\x1bO"sv,
      "\x1b[1;5"sv,
      "\x1b[["sv,
      "\x1b]"sv,
      "\xc3\xa9"sv,
      "\xe2\x96\x91"sv,
      "\xf0\x9f\x98\x80"sv,
      "\xc3"sv,
      "\xe2\x82"sv,
      "\xed\xa0\x80"sv,
      "\xc0\xaf"sv,
      "\x7f"sv,
      "\x08"sv,
      "\0"sv,
      "\x1b[2J\x1b[31m"sv,
      "\x1b[?1049h"sv,
      "\x1b"
      "c"sv,
  };
  return kSequences;
}

// The format characters a field shows as themselves: the letters, the space
// and these punctuation marks. Written out here rather than taken from the
// format code, so that a fault there shows on screen as a field fault.
bool ShowsItself(char ch) {
  // Digits and # are not listed, so positions with them count as places for input, where the
  // cursor may stand.
  static constexpr std::string_view kPunctuation = "()-/\\[]{}:<>.=+;,? ";
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         kPunctuation.find(ch) != std::string_view::npos;
}

bool Forbidden(unsigned char byte) {
  // Enter and Tab end the field; Ctrl+C, Ctrl+Z and Ctrl+\ raise signals.
  return byte == '\r' || byte == '\t' || byte == 0x03 || byte == 0x1A || byte == 0x1C;
}

}  // namespace

std::string ScreenDifference(const PtyTerminal& term, const Screen& model) {
  std::string differences;
  for (int row = 1; row <= Screen::kDefaultRows; ++row) {
    for (int col = 1; col <= Screen::kDefaultColumns; ++col) {
      const Cell& want = model.At(row, col);
      const PtyTerminal::CellInfo got = term.Cell(row, col);
      std::string glyph;
      // A model cell holding 0 is compared as a space; the right half of a wide character leaves
      // the glyph empty.
      if (!want.IsContinuation()) AppendUtf8(glyph, want.ch == 0 ? U' ' : want.ch);
      // libvterm keeps no colours of its own for a wide character's right
      // half: only that it is one.
      if (want.IsContinuation() && got.continuation) continue;
      if (!want.IsContinuation() && CellText(got) == glyph &&
          got.fg_index == PcPaletteIndex(want.fg) && got.bg_index == PcPaletteIndex(want.bg))
        continue;
      // Keeps the message readable when the whole screen differs; the cursor is then not compared.
      if (differences.size() > 2000) return differences + "...\n";
      differences += "(" + std::to_string(row) + "," + std::to_string(col) + ") shows " +
                     Describe(got) + ", want '" + glyph + "' " +
                     std::to_string(PcPaletteIndex(want.fg)) + "/" +
                     std::to_string(PcPaletteIndex(want.bg)) + "\n";
    }
  }
  // The place is compared only when both cursors are shown. A model column of 81, past the last
  // cell, matches a terminal cursor resting on 80.
  const CursorState& cursor = model.cursor;
  if (term.CursorVisible() != cursor.visible) {
    differences += std::string("cursor ") + (term.CursorVisible() ? "shown" : "hidden") +
                   ", want " + (cursor.visible ? "shown" : "hidden") + "\n";
  } else if (cursor.visible && (term.CursorRow() != cursor.row ||
                                term.CursorCol() != std::min<int>(cursor.column, 80))) {
    differences += "cursor at " + std::to_string(term.CursorRow()) + "," +
                   std::to_string(term.CursorCol()) + ", want " + std::to_string(cursor.row) + "," +
                   std::to_string(cursor.column) + "\n";
  }
  return differences;
}

std::string RowCells(const PtyTerminal& term, int row, int first, int last) {
  std::string cells;
  for (int col = first; col <= last; ++col) {
    const PtyTerminal::CellInfo cell = term.Cell(row, col);
    cells += CellText(cell);
    // Adding 2 makes the lowest index, -2, the letter A: another colour is A, the default B,
    // palette 0 is C and palette 15 is R.
    cells += static_cast<char>('A' + cell.fg_index + 2);
    cells += static_cast<char>('A' + cell.bg_index + 2);
  }
  return cells;
}

// Two snapshots are equal when characters, palette indices and cursor agree; bold, reverse and
// blinking are not recorded.
std::string Snapshot(const PtyTerminal& term) {
  std::string shot;
  for (int row = 1; row <= Screen::kDefaultRows; ++row) shot += RowCells(term, row) + "\n";
  // A hidden cursor has neither a place nor a shape that anyone sees.
  if (!term.CursorVisible()) return shot + "cursor hidden";
  return shot + "cursor " + std::to_string(term.CursorRow()) + "," +
         std::to_string(term.CursorCol()) + " shown " + std::to_string(term.CursorShape());
}

// The same seed gives the same bytes everywhere, since the standard fixes mt19937's output and the
// plain remainder avoids library-dependent distributions. count is the number of pieces, not
// bytes: a piece may be a whole sequence, or vanish in the filter below.
std::string RandomTyping(uint32_t seed, int count) {
  std::mt19937 random(seed);
  const auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // Out of 20, 7 are printable, 2 digits, 2 control bytes, 1 a high byte, 1 a random CSI
    // sequence and 7 a listed sequence.
    const uint32_t kind = below(20);
    if (kind < 7) {
      bytes.push_back(static_cast<char>(0x20 + below(95)));  // printable
    } else if (kind < 9) {
      bytes.push_back(static_cast<char>('0' + below(10)));
    } else if (kind < 11) {
      bytes.push_back(static_cast<char>(below(32)));  // a control byte
    } else if (kind < 12) {
      bytes.push_back(static_cast<char>(0x80 + below(128)));  // a stray high byte
    } else if (kind < 13) {
      // A CSI sequence of the grammar with random parameters and final.
      bytes += "\x1b[";
      for (uint32_t n = below(6); n > 0; --n) bytes.push_back(static_cast<char>(0x30 + below(16)));
      if (below(4) == 0) bytes.push_back(static_cast<char>(0x20 + below(16)));
      // Finals run from 0x40 to 0x7E; below(63) stops short of DEL.
      bytes.push_back(static_cast<char>(0x40 + below(63)));
    } else {
      const auto& sequences = Sequences();
      bytes += sequences[below(static_cast<uint32_t>(sequences.size()))];
    }
  }
  // Filtering comes after everything is joined, so it covers every kind of piece. It must also
  // precede the search for SS3 M, because dropping a byte can create one: ESC O, carriage return,
  // M becomes ESC O M.
  std::string typed;
  for (char ch : bytes) {
    if (!Forbidden(static_cast<unsigned char>(ch))) typed.push_back(ch);
  }
  // SS3 M is the keypad's Enter; make it SS3 N, which is no key.
  for (size_t at = typed.find("\x1bOM"); at != std::string::npos; at = typed.find("\x1bOM", at)) {
    typed[at + 2] = 'N';
  }
  return typed;
}

std::string FieldFault(const PtyTerminal& term, std::string_view format, int row, int column) {
  // A field running off the right edge is checked only as far as it shows: 10 characters from
  // column 75 would end at 84, so last is 80.
  const int last =
      std::min<int>(column + static_cast<int>(format.size()) - 1, Screen::kDefaultColumns);
  for (int col = column; col <= last; ++col) {
    const PtyTerminal::CellInfo cell = term.Cell(row, col);
    const std::string_view format_char = format.substr(static_cast<size_t>(col - column), 1);
    if (cell.fg_index != 0 || cell.bg_index != 7)
      return "field cell " + std::to_string(col) + " is " + Describe(cell);
    // Only literals are compared; what stands in an input position depends on what was typed.
    if (ShowsItself(format_char[0]) && CellText(cell) != format_char) {
      return "literal at column " + std::to_string(col) + " shows " + Describe(cell);
    }
  }
  if (!term.CursorVisible()) return "cursor hidden";
  // Besides reporting a stray cursor, this keeps the index into format below within its bounds.
  if (term.CursorRow() != row || term.CursorCol() < column || term.CursorCol() > last) {
    return "cursor at " + std::to_string(term.CursorRow()) + "," + std::to_string(term.CursorCol());
  }
  const bool clipped = column + static_cast<int>(format.size()) - 1 > Screen::kDefaultColumns;
  // Past the screen's edge the cursor stops at column 80, whatever is there.
  if (!(clipped && term.CursorCol() == Screen::kDefaultColumns) &&
      ShowsItself(format[static_cast<size_t>(term.CursorCol() - column)])) {
    return "cursor on the literal at column " + std::to_string(term.CursorCol());
  }
  return {};
}

std::string FieldTextShown(const PtyTerminal& term, std::string_view format, int row, int column) {
  const int last =
      std::min<int>(column + static_cast<int>(format.size()) - 1, Screen::kDefaultColumns);
  std::string text;
  for (int col = column; col <= last; ++col) {
    const std::string cell = CellText(term.Cell(row, col));
    // One byte per column keeps the text aligned with format, so a character of several UTF-8
    // bytes becomes a question mark.
    text.push_back(cell.size() == 1 ? cell[0] : '?');
  }
  return text;
}

long CpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return -1;
  // The command name may hold spaces and parentheses: count from the last ')'.
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(line.substr(name_end + 1));
  std::string field;
  long utime = 0;
  long stime = 0;
  // The first field after the name is number 3, the state; 14 and 15 are the user and system time
  // in clock ticks.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stol(field);
    if (number == 15) stime = std::stol(field);
  }
  return utime + stime;
}

long CpuPercentOverASecond(PtyTerminal& term) {
  const long start = CpuTicks(term.pid());
  // The predicate never holds, so this pumps for the full second and the program is not held up by
  // a full pty.
  term.WaitFor([] { return false; }, 1000);
  const long end = CpuTicks(term.pid());
  if (start < 0 || end < 0) return -1;
  // With 100 ticks a second, 5 ticks used give 5 percent; several busy threads can exceed 100.
  return (end - start) * 100 / sysconf(_SC_CLK_TCK);
}

// before must be taken before the program changes the modes. They can still be read after it ends,
// as the terminal keeps the slave side open.
void ExpectHandedBack(PtyTerminal& term, const termios& before, int cursor_row) {
  const termios now = term.SlaveTermios();
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
  EXPECT_EQ(std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc), 0);
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.CursorShape(), 1) << "the default shape (libvterm's block)";
  EXPECT_EQ(term.CursorRow(), cursor_row);
  EXPECT_EQ(term.CursorCol(), 1);
  EXPECT_FALSE(term.AltScreen());
  // Written as a shell's next prompt would be, so the new cells take whatever colours the program
  // left set. It comes after the cursor checks because it moves the cursor.
  term.Display("$ ");
  EXPECT_EQ(term.Cell(cursor_row, 1).fg_index, PtyTerminal::kDefaultColour) << "colours reset";
  EXPECT_EQ(term.Cell(cursor_row, 1).bg_index, PtyTerminal::kDefaultColour) << "colours reset";
}

}  // namespace fmtinput
