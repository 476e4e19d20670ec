/*
 * Turns a Key into readable text such as Ctrl+Alt+Del. KeyName answers for unknown keys first,
 * then joins a modifier prefix to a name taken either from the character itself or from the table
 * of named keys. Nothing is kept between calls.
 */
#include "fmtinput/console/keys.h"

#include <optional>
#include <string_view>
#include <utility>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

// ---------------------------------------------------------------------------
// Names.

constexpr std::pair<KeyCode, std::string_view> kNames[] = {
    {KeyCode::kEnter, "Enter"}, {KeyCode::kTab, "Tab"},     {KeyCode::kBackspace, "Backspace"},
    {KeyCode::kEsc, "Esc"},     {KeyCode::kUp, "Up"},       {KeyCode::kDown, "Down"},
    {KeyCode::kLeft, "Left"},   {KeyCode::kRight, "Right"}, {KeyCode::kHome, "Home"},
    {KeyCode::kEnd, "End"},     {KeyCode::kPgUp, "PgUp"},   {KeyCode::kPgDn, "PgDn"},
    {KeyCode::kIns, "Ins"},     {KeyCode::kDel, "Del"},     {KeyCode::kBegin, "Begin"},
    {KeyCode::kF1, "F1"},       {KeyCode::kF2, "F2"},       {KeyCode::kF3, "F3"},
    {KeyCode::kF4, "F4"},       {KeyCode::kF5, "F5"},       {KeyCode::kF6, "F6"},
    {KeyCode::kF7, "F7"},       {KeyCode::kF8, "F8"},       {KeyCode::kF9, "F9"},
    {KeyCode::kF10, "F10"},     {KeyCode::kF11, "F11"},     {KeyCode::kF12, "F12"},
};

// The order of the tests fixes the order of the text: kCtrl | kAlt gives "Ctrl+Alt+", and no
// modifiers give an empty prefix.
std::string ModifierPrefix(Modifiers mods) {
  std::string prefix;
  if (HasModifiers(mods, Modifiers::kCtrl)) prefix += "Ctrl+";
  if (HasModifiers(mods, Modifiers::kAlt)) prefix += "Alt+";
  if (HasModifiers(mods, Modifiers::kShift)) prefix += "Shift+";
  if (HasModifiers(mods, Modifiers::kMeta)) prefix += "Meta+";
  return prefix;
}

std::string CharacterName(char32_t c, Modifiers mods) {
  if (c == U' ') return "Space";
  // With a modifier a letter is named as printed on the key.
  if (mods != Modifiers::kNone && c >= U'a' && c <= U'z') c -= U'a' - U'A';
  // Control characters and unprintable ones fall through to their code point, so 0x85 reads
  // U+0085.
  if (c > U' ' && IsPrintable(c)) return EncodeUtf8(std::u32string(1, c));
  return CodePointName(c);
}

}  // namespace

std::string KeyName(const Key& key) {
  // Returns before the prefix is built, so modifiers on an unknown key are not shown. Here
  // character holds a code, with 0 for none.
  if (key.code == KeyCode::kUnknown) {
    if (key.character == 0) return "Unknown";
    return "Unknown (code " + std::to_string(key.character) + ")";
  }
  const std::string prefix = ModifierPrefix(key.mods);
  if (key.code == KeyCode::kCharacter) return prefix + CharacterName(key.character, key.mods);
  for (const auto& [code, name] : kNames) {
    if (code == key.code) return prefix + std::string(name);
  }
  // Reached only by a code that has no entry in kNames.
  return prefix + "Unknown";
}

}  // namespace fmtinput
