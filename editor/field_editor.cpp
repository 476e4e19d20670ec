#include "fmtinput/editor/field_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "fmtinput/console/keys.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"

namespace fmtinput {

namespace {

constexpr unsigned char kBackspace = key::kBackspace;
constexpr unsigned char kEsc = key::kEsc;
constexpr unsigned char kDelChar = key::kCtrlBackspace;
constexpr unsigned char kScanHome = scan::kHome, kScanLeft = scan::kLeft, kScanRight = scan::kRight,
                        kScanEnd = scan::kEnd, kScanIns = scan::kIns, kScanDel = scan::kDel;

// Index into a text of a 1-based position that the caller has checked.
size_t Index(int16_t position) { return static_cast<size_t>(position) - 1; }

// text padded with spaces or cut to length characters.
std::string FitToLength(std::string_view text, int16_t length) {
  std::string fitted(text.substr(0, static_cast<size_t>(length)));
  fitted.resize(static_cast<size_t>(length), ' ');
  return fitted;
}

char ConvertCase(char typed, int16_t case_mode) {
  if (case_mode == 1 && typed >= 'a' && typed <= 'z') return static_cast<char>(typed - 'a' + 'A');
  if (case_mode == 2 && typed >= 'A' && typed <= 'Z') return static_cast<char>(typed - 'A' + 'a');
  return typed;
}

}  // namespace

std::string_view FieldFormat(std::string_view format) {
  return format.substr(0, static_cast<size_t>(kMaxFieldLength));
}

std::string PrefillField(std::string_view data, std::string_view format) {
  return LayIntoFormat(data, FieldFormat(format), IsLiteral);
}

std::string FieldResult(std::string_view field_text, std::string_view format) {
  std::string result;
  const size_t length = std::min(field_text.size(), format.size());
  for (size_t i = 0; i < length; ++i) {
    if (IsSeparator(format.substr(i, 1)) || field_text[i] == VacantMark) continue;
    result.push_back(field_text[i]);
  }
  return Trim(result);
}

FieldEditor::FieldEditor(std::string_view format, std::string_view field_text, int16_t case_mode,
                         std::function<void()> ring_bell, FieldOptions options)
    : Format(FieldFormat(format)),
      FieldLength(static_cast<int16_t>(Format.size())),
      FieldText(FitToLength(field_text, FieldLength)),
      RestoreCopy(FieldText),
      CaseMode(case_mode),
      options_(options),
      ring_bell_(std::move(ring_bell)),
      has_placeholder_(Format.find_first_not_of(LiteralSet) != std::string::npos) {
  NormaliseCursor();
}

void FieldEditor::MoveCursorTo(int16_t position) {
  CursorPos = position;
  NormaliseCursor();
}

bool FieldEditor::IsPlaceholder(int16_t position) const {
  return !IsLiteralPosition(Format, position);
}

void FieldEditor::NormaliseCursor() {
  if (!has_placeholder_) return;
  if (CursorPos < 1) CursorPos = 1;
  while (!IsPlaceholder(CursorPos)) {
    // Stepping right from the last position (or from beyond it) leaves the
    // field, so the cursor goes to the last placeholder instead. Testing
    // before the step keeps CursorPos within 16 bits at the widest field.
    if (CursorPos >= FieldLength) {
      MoveToLastPlaceholder();
      return;
    }
    ++CursorPos;
  }
}

void FieldEditor::MoveToLastPlaceholder() {
  CursorPos = FieldLength;
  while (!IsPlaceholder(CursorPos)) --CursorPos;  // ends: a placeholder exists
}

void FieldEditor::StepRight() {
  // One past the end is as far as the cursor needs to go: NormaliseCursor
  // treats every position beyond the end alike. At the widest field that
  // position does not fit in 16 bits; staying on the last position there
  // normalises to the same placeholder.
  if (CursorPos <= FieldLength && CursorPos < kMaxFieldLength) ++CursorPos;
}

char& FieldEditor::CellAtCursor() { return FieldText[Index(CursorPos)]; }

void FieldEditor::HandleEditingKey(const std::string& KeyString) {
  if (!has_placeholder_) return;
  if (KeyString.size() == 1) {
    HandleCharacterKey(static_cast<unsigned char>(KeyString[0]), KeyString);
  } else if (KeyString.size() == 2) {
    HandleExtendedKey(static_cast<unsigned char>(KeyString[1]));
  }
  // The keys may leave the cursor on a literal or one past the end; the
  // next key, and whoever draws the cursor, find it on a placeholder.
  NormaliseCursor();
}

void FieldEditor::HandleCharacterKey(unsigned char code, const std::string& KeyString) {
  if (code == kEsc) {
    // Esc works at every position, so it is taken before the position's class
    // is asked. The mode stays as it is.
    FieldText = RestoreCopy;
    CursorPos = 1;
    return;
  }
  if (code == '.' && options_.decimal_point_jumps && IsDecimalFormat(Format)) {
    JumpPastDecimalPoint();
    return;
  }
  // What the key does depends on the code the position accepts it with, not
  // on the key itself: Backspace is refused at '@', '*' and '~' positions,
  // DEL everywhere but at free positions.
  const std::string_view format_char = std::string_view(Format).substr(Index(CursorPos), 1);
  int16_t accepted = AcceptKey(format_char, KeyString);
  // A digit position accepts the punctuation below '0' too (33-47); the
  // option leaves it the digits and the space.
  if (options_.digits_only && format_char[0] >= '0' && format_char[0] <= '9' && accepted > ' ' &&
      accepted < '0') {
    accepted = 0;
  }
  if (options_.backspace_everywhere && (code == kBackspace || code == kDelChar)) accepted = code;
  if (accepted >= 32 && accepted <= 126) {
    TypeCharacter(static_cast<char>(accepted));
  } else if (accepted == kBackspace || accepted == kDelChar) {
    Backspace();
  }
  // Every other code (refused keys, control and high characters) does
  // nothing, silently.
}

void FieldEditor::HandleExtendedKey(unsigned char scan_code) {
  switch (scan_code) {
    case kScanLeft:
      CursorLeft();
      break;
    case kScanRight:
      StepRight();
      break;
    case kScanHome:
      CursorPos = 1;
      break;
    case kScanEnd:
      CursorPos = FieldLength;
      break;
    case kScanIns:
      InsertMode = InsertMode == 1 ? 0 : 1;
      break;
    case kScanDel:
      DeleteUnderCursor();
      break;
    default:
      break;  // Up, PgUp, Down, PgDn without permission, and unknown keys
  }
}

void FieldEditor::TypeCharacter(char typed) {
  typed = ConvertCase(typed, CaseMode);
  // Insert mode in a decimal format overwrites, exactly as overtype mode
  // does and without a bell. Re-packing cannot be used there: ApplyFormat
  // takes the format's '.' for a data position, so the digits would slide
  // across the decimal point and change the number.
  if (InsertMode == 1 && !IsDecimalFormat(Format)) {
    Insert(typed);
  } else {
    Overtype(typed);
  }
}

void FieldEditor::Overtype(char typed) {
  CellAtCursor() = typed;
  // No bound test: past the last placeholder, NormaliseCursor brings the
  // cursor back, so typing there overwrites the same cell again.
  StepRight();
}

void FieldEditor::Insert(char typed) {
  MarkSeparators();
  if (CursorPos < FieldLength) {
    const size_t at = Index(CursorPos);
    // The cut is made while the separators are still marked, so a full field
    // loses its last character even where blanks would close up afterwards.
    std::string joined = TrimLeft(std::string_view(FieldText).substr(0, at));
    joined.push_back(typed);
    joined += TrimRight(std::string_view(FieldText).substr(at));
    joined.resize(std::min(joined.size(), static_cast<size_t>(FieldLength)));
    FieldText = std::move(joined);
    ++CursorPos;
  } else if (ring_bell_) {
    ring_bell_();  // no room after the last position: nothing goes in
  }
  // Re-packed even when nothing went in.
  Repack();
}

void FieldEditor::Backspace() {
  if (CursorPos == 1) return;
  if (IsPlaceholder(CursorPos)) {
    CellAtCursor() = ' ';
    --CursorPos;
  }
  while (CursorPos > 0 && !IsPlaceholder(CursorPos)) --CursorPos;
  if (CursorPos == 0) CursorPos = 1;  // nothing on the left: NormaliseCursor goes right
}

void FieldEditor::JumpPastDecimalPoint() {
  const size_t point = Format.find('.');
  // The integer places: the placeholders before the point. What stands in
  // those left of the cursor is what has been typed of the integer part.
  std::vector<size_t> places;
  std::string typed;
  for (size_t i = 0; i < point; ++i) {
    if (!IsPlaceholder(static_cast<int16_t>(i + 1))) continue;
    places.push_back(i);
    if (i < Index(CursorPos)) typed.push_back(FieldText[i]);
  }
  typed = Trim(StripChar(typed, std::string_view(&VacantMark, 1)));
  const size_t blanks = places.size() - typed.size();
  for (size_t k = 0; k < places.size(); ++k) {
    FieldText[places[k]] = k < blanks ? ' ' : typed[k - blanks];
  }
  // The position after the point, 1-based; with none inside the field (the
  // point last) the cursor goes to the last placeholder.
  if (point + 2 > static_cast<size_t>(FieldLength)) {
    MoveToLastPlaceholder();
  } else {
    CursorPos = static_cast<int16_t>(point + 2);
  }
}

void FieldEditor::CursorLeft() {
  if (CursorPos <= 1) return;
  --CursorPos;
  while (CursorPos > 0 && !IsPlaceholder(CursorPos)) --CursorPos;
  if (CursorPos > 0) return;
  // No placeholder on the left: back to the first one, which is at or before
  // the position the cursor came from.
  do {
    ++CursorPos;
  } while (!IsPlaceholder(CursorPos));
}

void FieldEditor::DeleteUnderCursor() {
  CellAtCursor() = VacantMark;
  // In a decimal format nothing moves: re-packing would shift digits across
  // the decimal point. The mark stays in the cell and the result skips it.
  if (IsDecimalFormat(Format)) return;
  MarkSeparators();
  Repack();
}

void FieldEditor::MarkSeparators() {
  for (size_t i = 0; i < Format.size(); ++i) {
    if (IsSeparator(std::string_view(Format).substr(i, 1))) FieldText[i] = VacantMark;
  }
}

void FieldEditor::Repack() {
  FieldText = ApplyFormat(StripChar(FieldText, std::string_view(&VacantMark, 1)), Format);
}

}  // namespace fmtinput
