/*
 * Runs the shared field code on code page 437 text, where a character code is a byte widened to
 * char32_t rather than a Unicode value. CodePage437 supplies the rules: a Unicode character
 * becomes a byte code, AcceptKey decides whether a position takes it, and ShowCells turns codes
 * into glyphs for the screen. FieldResult and PrepareValue widen their byte arguments, call the
 * char32_t versions and narrow the result back. One shared rules object serves the editors made
 * here, and PasteBytes recognises such an editor by that object's address.
 */
#include "fmtinput/legacy/cp437_field.h"

#include <algorithm>
#include <optional>

#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fmtinput/legacy/cp437.h"

namespace fmtinput {

namespace {

class CodePage437 final : public FieldCharacters {
 public:
  std::optional<char32_t> CodeOf(char32_t character) const override {
    const std::optional<uint8_t> byte = UnicodeToCp437(character);
    if (!byte) return std::nullopt;
    return *byte;
  }

  bool FitsACell(char32_t /*code*/) const override { return true; }

  char32_t Accepted(char32_t format_char, char32_t code) const override {
    // Checked before narrowing to char, since code 0x141 would otherwise wrap to 0x41 and pass as
    // 'A'.
    if (code > 0xFF || format_char > 0xFF) return 0;
    const auto f = static_cast<char>(format_char);
    const auto k = static_cast<char>(code);
    return static_cast<char32_t>(AcceptKey(std::string_view(&f, 1), std::string_view(&k, 1)));
  }

  // Narrower than what Accepted takes: a free position accepts byte 200, yet 200 is no typed code.
  bool IsTypedCode(char32_t code) const override { return code >= 32 && code <= 126; }

  char32_t InCase(CaseMode case_mode, char32_t c) const override {
    if (case_mode == CaseMode::kUpper && c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (case_mode == CaseMode::kLower && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    return c;
  }

  // Goes through unsigned char so that byte 255 stays 255 where char is signed, instead of
  // widening to 0xFFFFFFFF.
  char32_t VacantMark() const override { return static_cast<unsigned char>(fmtinput::VacantMark); }

  // Every byte as its glyph, one cell each, control codes included.
  void ShowCells(std::u32string& cells) const override {
    for (char32_t& cell : cells)
      cell = Cp437ToUnicode(static_cast<uint8_t>(cell <= 0xFF ? cell : U'?'));
  }
};

}  // namespace

int16_t AcceptKey(std::string_view formatChar, std::string_view key) {
  if (formatChar.size() != 1 || key.size() != 1) return 0;
  const auto f = static_cast<unsigned char>(formatChar[0]);
  const auto k = static_cast<unsigned char>(key[0]);
  if (k < 128) return static_cast<int16_t>(AcceptCharacter(f, k));
  // Bytes 128-255 fit only positions outside the digit, '@', '*' and '~' classes: 200 is returned
  // for '#' and 0 for '9'.
  const bool free = !(f >= '0' && f <= '9') && f != '@' && f != '*' && f != '~';
  return static_cast<int16_t>(free ? k : 0);
}

const FieldCharacters& CodePage437Characters() {
  static const CodePage437 kCodePage437;
  return kCodePage437;
}

std::u32string BytesToCharacters(std::string_view bytes) {
  std::u32string characters(bytes.size(), U' ');
  std::transform(bytes.begin(), bytes.end(), characters.begin(),
                 [](char byte) { return static_cast<char32_t>(static_cast<unsigned char>(byte)); });
  return characters;
}

// Narrows codes without translating Unicode: 0xE9 becomes byte 0xE9, not the code page's é, and a
// code above 0xFF becomes '?'.
std::string CharactersToBytes(std::u32string_view characters) {
  std::string bytes(characters.size(), ' ');
  std::transform(characters.begin(), characters.end(), bytes.begin(), [](char32_t c) {
    return c <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
  });
  return bytes;
}

// The result views the caller's storage, which must outlive it.
std::string_view FieldFormat(std::string_view format) {
  return format.substr(0, static_cast<size_t>(kMaxFieldLength));
}

std::string PrefillField(std::string_view data, std::string_view format) {
  return LayIntoFormat(data, FieldFormat(format), IsLiteral);
}

std::string FieldResult(std::string_view field_text, std::string_view format) {
  return CharactersToBytes(FieldResult(BytesToCharacters(field_text), BytesToCharacters(format),
                                       CodePage437Characters()));
}

bool HasPlaceholder(std::string_view format) {
  return format.find_first_not_of(LiteralSet) != std::string_view::npos;
}

std::string PrepareValue(std::string_view value, std::string_view format) {
  return CharactersToBytes(PrepareValue(BytesToCharacters(value), BytesToCharacters(format)));
}

FieldEditor CodePage437Editor(std::string_view format, std::string_view field_text,
                              CaseMode case_mode, std::function<void()> ring_bell,
                              FieldOptions options) {
  return FieldEditor(BytesToCharacters(FieldFormat(format)), BytesToCharacters(field_text),
                     case_mode, std::move(ring_bell), options, CodePage437Characters());
}

bool PasteBytes(FieldEditor& editor, std::string_view cp437) {
  std::u32string text = BytesToCharacters(cp437);
  if (&editor.characters() != &CodePage437Characters()) {
    for (char32_t& c : text) {
      // An editor under other rules gets Unicode, so 0x82 becomes é; codes below 128 stay, which
      // keeps control codes from turning into glyphs.
      if (c >= 128) c = Cp437ToUnicode(static_cast<uint8_t>(c));
    }
  }
  return editor.Paste(text);
}

}  // namespace fmtinput
