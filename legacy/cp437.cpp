#include "fmtinput/legacy/cp437.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace fmtinput {

namespace {

// The glyphs of the control codes 0x00-0x1F, as the PC's character ROM draws
// them (0x00 itself draws nothing).
// clang-format off
constexpr std::array<char16_t, 32> kLowGlyphs = {
    u'\u0000', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};
// clang-format on

constexpr char32_t kHouse = U'\u2302';  // the glyph of 0x7F

// The upper half, 0x80-0xFF: accented letters, currency, box drawing, shades,
// Greek and mathematics.
// clang-format off
constexpr std::array<char16_t, 128> kHighGlyphs = {
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};
// clang-format on

// Characters that are typed for a code page 437 letter without being its
// table glyph (the code page's Greek and mathematical signs served for both).
// clang-format off
constexpr std::pair<char32_t, uint8_t> kLookAlikes[] = {
    {U'\u03B2', 0xE1},  // beta, drawn like sharp s
    {U'\u03BC', 0xE6},  // Greek mu, beside the micro sign
    {U'\u2126', 0xEA},  // ohm sign, beside capital omega
    {U'\u2211', 0xE4},  // n-ary summation, beside capital sigma
    {U'\u2208', 0xEE},  // element of, beside epsilon
    {U'\u03D5', 0xED},  // phi symbol, beside small phi
    {U'\u2205', 0xED},  // empty set, drawn like phi
};
// clang-format on

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte == 0x00 || byte == 0xFF) return U' ';  // both show as a blank cell
  if (byte < 0x20) return kLowGlyphs[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return kHouse;
  return kHighGlyphs[byte - 0x80u];
}

std::optional<uint8_t> UnicodeToCp437(char32_t code) {
  if (code < 0x80) return static_cast<uint8_t>(code);
  for (size_t i = 0; i < kHighGlyphs.size(); ++i) {
    if (kHighGlyphs[i] == code) return static_cast<uint8_t>(0x80 + i);
  }
  for (const auto& [look_alike, byte] : kLookAlikes) {
    if (look_alike == code) return byte;
  }
  return std::nullopt;
}

}  // namespace fmtinput

namespace fmtinput {

std::string Utf8ToCp437Lossy(std::string_view utf8, bool& dropped) {
  std::string out;
  out.reserve(utf8.size());
  for (Utf8Reader reader(utf8); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    const std::optional<uint8_t> cp437 =
        piece.broken ? std::nullopt : UnicodeToCp437(piece.character);
    if (cp437) {
      out.push_back(static_cast<char>(*cp437));
    } else {
      dropped = true;
    }
  }
  return out;
}

}  // namespace fmtinput
