// A field under code page 437, FormattedInput's: the character set the legacy
// adapter gives the editor (the field holds the code page's bytes as the
// codes 0-255, a key is taken as AcceptKey takes it, case modes change only
// a-z and A-Z, and byte 255 marks a vacated cell), and the editor's calls on
// texts of bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fmtinput/editor/field_editor.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// Byte 255: written by the editor over positions that are to vanish.
inline constexpr char VacantMark = '\xFF';

// The code of the one-character key (a code page 437 byte, as typed) when
// the placeholder class of formatChar accepts it, else 0: an ASCII key as
// AcceptCharacter takes it, a byte of the upper half only at a free
// position.
int16_t AcceptKey(std::string_view formatChar, std::string_view key);

// The code page 437 rules. A typed or pasted character is its byte
// (UnicodeToCp437), a character the code page lacks none; every byte fits a
// cell, a position takes a byte as AcceptKey does, the typed codes are
// 32-126, and a cell shows its byte's glyph (Cp437ToUnicode).
const FieldCharacters& CodePage437Characters();

// The code page 437 bytes of a field held as codes, and back: under the
// code page 437 rules every code is a byte (0-255). A code above 255 has
// no byte and comes out as '?'.
std::u32string BytesToCharacters(std::string_view bytes);
std::string CharactersToBytes(std::u32string_view characters);

// FieldFormat, PrefillField and FieldResult on bytes, under the code page
// 437 rules.
std::string_view FieldFormat(std::string_view format);
std::string PrefillField(std::string_view data, std::string_view format);
std::string FieldResult(std::string_view field_text, std::string_view format);
bool HasPlaceholder(std::string_view format);
std::string PrepareValue(std::string_view value, std::string_view format);

// FormattedInput's editor: one on code page 437 bytes, under the code page
// 437 rules.
FieldEditor CodePage437Editor(std::string_view format, std::string_view field_text,
                              CaseMode case_mode, std::function<void()> ring_bell,
                              FieldOptions options = {});

// Pastes code page 437 text into a field: each byte as the character it
// shows, or, in a field under the code page 437 rules, as the byte itself.
// As FieldEditor::Paste: true when anything was dropped.
bool PasteBytes(FieldEditor& editor, std::string_view cp437);

}  // namespace fmtinput

#pragma GCC visibility pop
