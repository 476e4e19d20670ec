#include "fmtinput/legacy/key_string.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "fmtinput/legacy/cp437.h"

namespace fmtinput {

namespace {

// ---------------------------------------------------------------------------
// The PC's codes.

// The scan codes of a named key alone and with exactly one of Shift, Ctrl,
// Alt; 0 where the PC gives the combination no code of its own (the PC
// reports Shift+arrows as the plain arrow, which must not happen here).
struct PcCodes {
  KeyCode key;
  uint8_t plain, shift, ctrl, alt;
};
// clang-format off
constexpr PcCodes kPcCodes[] = {
    {KeyCode::kUp, scan::kUp, 0, 141, 152},        {KeyCode::kDown, scan::kDown, 0, 145, 160},
    {KeyCode::kRight, scan::kRight, 0, 116, 157},  {KeyCode::kLeft, scan::kLeft, 0, 115, 155},
    {KeyCode::kHome, scan::kHome, 0, 119, 151},    {KeyCode::kEnd, scan::kEnd, 0, 117, 159},
    {KeyCode::kIns, scan::kIns, 0, 146, 162},      {KeyCode::kDel, scan::kDel, 0, 147, 163},
    {KeyCode::kPgUp, scan::kPgUp, 0, 132, 153},    {KeyCode::kPgDn, scan::kPgDn, 0, 118, 161},
    {KeyCode::kBegin, 76, 0, 143, 0},              {KeyCode::kF1, 59, 84, 94, 104},
    {KeyCode::kF2, 60, 85, 95, 105},               {KeyCode::kF3, 61, 86, 96, 106},
    {KeyCode::kF4, 62, 87, 97, 107},               {KeyCode::kF5, 63, 88, 98, 108},
    {KeyCode::kF6, 64, 89, 99, 109},               {KeyCode::kF7, 65, 90, 100, 110},
    {KeyCode::kF8, 66, 91, 101, 111},              {KeyCode::kF9, 67, 92, 102, 112},
    {KeyCode::kF10, 68, 93, 103, 113},             {KeyCode::kF11, 133, 135, 137, 139},
    {KeyCode::kF12, 134, 136, 138, 140},
    // The keys that are control codes alone have PC codes with modifiers.
    {KeyCode::kEnter, 0, 0, 0, 28},                {KeyCode::kTab, 0, 15, 0, 165},
    {KeyCode::kBackspace, 0, 0, 0, 14},            {KeyCode::kEsc, 0, 0, 0, 1},
};
// clang-format on

constexpr uint8_t kCtrlSpaceCode = 3;  // NUL: the PC's Ctrl+2, never a lone zero byte

const PcCodes* PcCodesOf(KeyCode key) {
  for (const PcCodes& codes : kPcCodes) {
    if (codes.key == key) return &codes;
  }
  return nullptr;
}

uint8_t NamedScanCode(const Key& key) {
  const PcCodes* codes = PcCodesOf(key.code);
  if (codes == nullptr) return 0;
  switch (key.mods) {
    case Modifiers::kNone: return codes->plain;
    case Modifiers::kShift: return codes->shift;
    case Modifiers::kCtrl: return codes->ctrl;
    case Modifiers::kAlt: return codes->alt;
    default: return 0;
  }
}

// Alt+character: the PC scan code of the key that types the character on a
// US keyboard (Alt+Shift gives the same code as Alt), or 0. The first
// character of each entry is the one KeyOf gives back.
constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr uint8_t kLetterRowStart[] = {16, 30, 44};
constexpr std::string_view kDigits = "1234567890";
constexpr std::string_view kShiftedDigits = "!@#$%^&*()";
constexpr uint8_t kDigitStart = 120;
// clang-format off
constexpr std::pair<std::string_view, uint8_t> kSymbols[] = {
    {"-_", 130}, {"=+", 131}, {"[{", 26}, {"]}", 27}, {";:", 39}, {"'\"", 40},
    {"`~", 41},  {"\\|", 43}, {",<", 51}, {".>", 52}, {"/?", 53},
};
// clang-format on

uint8_t AltScanCode(char32_t character) {
  if (character < U' ' || character > U'~') return 0;
  char ch = static_cast<char>(character);
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + ('a' - 'A'));
  for (size_t row = 0; row < std::size(kLetterRows); ++row) {
    if (const size_t at = kLetterRows[row].find(ch); at != std::string_view::npos)
      return static_cast<uint8_t>(kLetterRowStart[row] + at);
  }
  if (const size_t at = kDigits.find(ch); at != std::string_view::npos)
    return static_cast<uint8_t>(kDigitStart + at);
  if (const size_t at = kShiftedDigits.find(ch); at != std::string_view::npos)
    return static_cast<uint8_t>(kDigitStart + at);
  for (const auto& [chars, code] : kSymbols) {
    if (chars.find(ch) != std::string_view::npos) return code;
  }
  return 0;  // Alt+Space and anything else: no code of its own
}

std::string Extended(uint8_t scan_code) { return ExtendedKey(static_cast<char>(scan_code)); }

std::string CharacterKeyString(const Key& key) {
  const char32_t c = key.character;
  if (key.mods == Modifiers::kNone) {
    const std::optional<uint8_t> byte = UnicodeToCp437(c);
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string();
  }
  if (key.mods == Modifiers::kCtrl) {
    if (c == U' ' || c == U'@') return Extended(kCtrlSpaceCode);
    if (const std::optional<uint8_t> byte = ControlByteOf(c)) {
      return std::string(1, static_cast<char>(*byte));
    }
    return Extended(0);
  }
  if (key.mods == Modifiers::kAlt) return Extended(AltScanCode(c));
  return Extended(0);
}

// The one-byte KeyStrings of the named keys that are control codes.
std::optional<char> ControlCode(const Key& key) {
  const bool plain = key.mods == Modifiers::kNone;
  switch (key.code) {
    case KeyCode::kEnter: return plain ? std::optional<char>(key::kEnter) : std::nullopt;
    case KeyCode::kTab: return plain ? std::optional<char>(key::kTab) : std::nullopt;
    case KeyCode::kEsc: return plain ? std::optional<char>(key::kEsc) : std::nullopt;
    case KeyCode::kBackspace:
      if (plain) return key::kBackspace;
      if (key.mods == Modifiers::kCtrl) return key::kCtrlBackspace;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// The way back.

// The key of every scan code, worked out once from the tables above.
std::array<Key, 256> KeysByScanCode() {
  std::array<Key, 256> keys{};
  for (size_t code = 0; code < keys.size(); ++code)
    keys[code] = Key::Unknown(static_cast<uint8_t>(code));
  keys[0] = Key::Unknown();
  keys[kCtrlSpaceCode] = Key::Ctrl(U' ');
  const auto set = [&keys](uint8_t code, Key key) {
    if (code != 0) keys[code] = key;
  };
  for (const PcCodes& codes : kPcCodes) {
    set(codes.plain, Key::Named(codes.key));
    set(codes.shift, Key::Named(codes.key, Modifiers::kShift));
    set(codes.ctrl, Key::Named(codes.key, Modifiers::kCtrl));
    set(codes.alt, Key::Named(codes.key, Modifiers::kAlt));
  }
  for (size_t row = 0; row < std::size(kLetterRows); ++row) {
    for (size_t at = 0; at < kLetterRows[row].size(); ++at) {
      set(static_cast<uint8_t>(kLetterRowStart[row] + at),
          Key::Alt(static_cast<unsigned char>(kLetterRows[row][at])));
    }
  }
  for (size_t at = 0; at < kDigits.size(); ++at) {
    set(static_cast<uint8_t>(kDigitStart + at), Key::Alt(static_cast<unsigned char>(kDigits[at])));
  }
  for (const auto& [chars, code] : kSymbols)
    set(code, Key::Alt(static_cast<unsigned char>(chars[0])));
  return keys;
}

Key KeyOfByte(uint8_t byte) {
  switch (byte) {
    case key::kBackspace: return Key::Named(KeyCode::kBackspace);
    case key::kCtrlBackspace: return Key::Named(KeyCode::kBackspace, Modifiers::kCtrl);
    case key::kTab: return Key::Named(KeyCode::kTab);
    case key::kEnter: return Key::Named(KeyCode::kEnter);
    case key::kEsc: return Key::Named(KeyCode::kEsc);
    case 0: return Key::Char(0);  // no keyboard sends it; kept so that it comes back
    default: break;
  }
  if (byte < 0x20) return ControlKey(byte);
  if (byte < 0x80) return Key::Char(byte);
  // 0xFF shows as a blank, yet it is typed as the no-break space.
  return Key::Char(byte == 0xFF ? U'\u00A0' : Cp437ToUnicode(byte));
}

}  // namespace

std::string KeyStringOf(const Key& key) {
  if (key.code == KeyCode::kUnknown) return Extended(static_cast<uint8_t>(key.character));
  if (key.code == KeyCode::kCharacter) return CharacterKeyString(key);
  if (const std::optional<char> byte = ControlCode(key)) return std::string(1, *byte);
  return Extended(NamedScanCode(key));
}

Key KeyOf(std::string_view key_string) {
  if (key_string.size() == 1) return KeyOfByte(static_cast<uint8_t>(key_string[0]));
  if (key_string.size() != 2 || key_string[0] != '\0') return Key::Unknown();
  static const std::array<Key, 256> kKeys = KeysByScanCode();
  return kKeys[static_cast<uint8_t>(key_string[1])];
}

}  // namespace fmtinput
