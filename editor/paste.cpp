// Paste through the mask: a pasted text laid into the field as a whole, so
// that the field's own formatted text "(555) 123-4567", its bare data
// "5551234567" and the data with other separators "555-123-4567" or
// "555.123.4567" all give the same field, without a bell.
//
// The walk. The pasted characters are taken in order against a position that
// starts at the cursor (a placeholder) and moves right through the format:
//  - a character equal to the format's literal at the position reached is
//    skipped silently and the position moves past that literal; so is the
//    start of the text when it repeats the literals just before the cursor
//    (the "ACC NO:" of "ACC NO:K31-8206" pasted on the '@' after it);
//  - otherwise the character goes to the next placeholder when that one
//    takes it (the typing rules, case mode included, except that a digit
//    position takes only digits: the punctuation and the space that a typed
//    key may put there are separators in a pasted text);
//  - a character that placeholder refuses is skipped silently when it is a
//    separator: the punctuation of the format alphabet, the space, and the
//    tab and line ends of copied text;
//  - any other character goes to the first placeholder after it that takes
//    it (those passed over keep what they hold), and is dropped when none
//    does, as is every data character once the field is full.
// Control characters are never taken (a pasted newline ends nothing), nor
// anything else that typing would not put in (what the field's character
// set refuses: under the Unicode rules every character that is not one
// column wide). Something dropped rings the bell once for the
// whole paste.
//
// Overtype mode writes the characters where the walk put them. Insert mode
// puts the whole run in once, before the character under the cursor: the
// data from the cursor on moves right behind the last character placed, in
// order and across the literals, and what no longer fits at the end is lost,
// as typing a key in insert mode loses it. The run's characters land where
// the walk put them; the data that moves is not offered to the placeholders
// again (typing does not either). Unlike a typed key, a paste closes up no
// blanks before the cursor and is not refused on the last position: there it
// pushes the last character out, as typing does in a format that ends with
// literals.
//
// Amounts. In a decimal format whose placeholders are all digit positions the
// paste is read as a number and replaces the field's number, aligned on the
// format's point as a default value is: the integer digits end just before
// the point, blanks before them; the fraction digits begin after it, padded
// with '0'. Laying it from the cursor would slide digits across the point
// (pasting 12.5 on " 77.24 " would read 125.24), for the reason that insert
// mode overwrites in these formats. Spaces, commas, line ends and the
// format's other literals are skipped silently ("Total: 1,234.50"); other
// characters and a second point are dropped with the bell. Leading zeros
// (one is kept where there is an integer place for it) and trailing zeros
// beyond the fraction places go silently; more fraction digits than places are cut (the bell); an
// integer part that does not fit, or a digit its place refuses, leaves the field as it was (the
// bell): a paste never shows a different number. The cursor ends after the last digit pasted, in
// either mode. Other decimal formats take a paste by the walk, overwriting in both modes as typing
// does there.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

struct Placed {
  int position;  // 1-based
  char32_t ch;
};

// Where a paste goes, worked out against the format alone.
struct Laying {
  std::vector<Placed> placed;  // in order of position
  int last = 0;                // the last pasted character's position; 0: none placed
  // The index in the text of the first character that found no place.
  std::optional<size_t> dropped;

  void Drop(size_t index) {
    if (!dropped || index < *dropped) dropped = index;
  }
};

bool IsDigitPosition(char32_t format_char) { return format_char >= '0' && format_char <= '9'; }

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLineSpace(char32_t c) { return c == '\t' || c == '\n' || c == '\r'; }

// A character that separates data in a pasted text.
bool IsPastedSeparator(char32_t c) {
  return (IsLiteralChar(c) && !IsAsciiLetter(c)) || IsLineSpace(c);
}

// What the field's rules make of a pasted character: the position's class
// and the case mode, as for a typed key.
class PasteRules {
 public:
  PasteRules(const FieldCharacters& characters, CaseMode case_mode)
      : characters_(&characters), case_mode_(case_mode) {}

  // The positions c takes: 2 for a wide cluster.
  int Cells(char32_t c) const { return characters_->CellsOf(c); }
  // Stored, asked for the right half of a wide cluster: its position must
  // take the cluster too.
  char32_t StoredAsRightHalf(char32_t format_char, char32_t c) const {
    if (IsDigitPosition(format_char)) return 0;
    const char32_t code = characters_->Accepted(format_char, c);
    return characters_->IsTypedCode(code) ? code : 0;
  }

  // The character a placeholder of class format_char stores for the pasted
  // c, or 0 when it does not take it: the typing rules, except that a digit
  // position takes only digits.
  char32_t Stored(char32_t format_char, char32_t c) const {
    if (IsDigitPosition(format_char)) return c >= '0' && c <= format_char ? c : 0;
    if (!characters_->FitsACell(c)) return 0;
    const char32_t code = characters_->Accepted(format_char, c);
    return characters_->IsTypedCode(code) ? characters_->InCase(case_mode_, code) : 0;
  }

 private:
  const FieldCharacters* characters_;
  CaseMode case_mode_;
};

// The length of the longest tail of run that text begins with (a KMP match
// of text's start over run), so that a long run costs no more than its
// length and the text's.
size_t TailRepeatedBy(std::u32string_view run, std::u32string_view text) {
  const std::u32string_view pattern = text.substr(0, run.size());
  if (pattern.empty()) return 0;
  std::vector<size_t> border(pattern.size(), 0);
  for (size_t i = 1, k = 0; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    border[i] = k;
  }
  size_t matched = 0;
  for (const char32_t c : run) {
    if (matched == pattern.size()) matched = border[matched - 1];
    while (matched > 0 && pattern[matched] != c) matched = border[matched - 1];
    if (pattern[matched] == c) ++matched;
  }
  return matched;
}

// The walk described at the top, from the placeholder at cursor.
class MaskWalk {
 public:
  MaskWalk(std::u32string_view format, PasteRules rules)
      : format_(format), length_(static_cast<int>(format.size())), rules_(rules) {
    refused_from_.fill(INT_MAX);
  }

  Laying Lay(int cursor, std::u32string_view text) {
    Laying laying;
    int run_start = cursor;
    while (run_start > 1 && IsLiteralAt(run_start - 1)) --run_start;
    const std::u32string_view run =
        format_.substr(static_cast<size_t>(run_start - 1), static_cast<size_t>(cursor - run_start));
    reached_ = cursor;
    next_ = cursor;
    for (size_t i = TailRepeatedBy(run, text); i < text.size(); ++i) {
      // A field's cells given as a value: a wide cluster's right half comes
      // with it.
      if (text[i] != kWideRightHalf) Take(text[i], i, laying);
    }
    return laying;
  }

 private:
  bool IsLiteralAt(int position) const {
    return IsLiteralChar(format_[static_cast<size_t>(position - 1)]);
  }
  char32_t FormatAt(int position) const { return format_[static_cast<size_t>(position - 1)]; }

  void Take(char32_t c, size_t index, Laying& laying) {
    if (reached_ <= length_ && IsLiteralAt(reached_) && FormatAt(reached_) == c) {
      ++reached_;
      return;
    }
    if (rules_.Cells(c) == 2) {
      TakeWide(c, index, laying);
      return;
    }
    // The reached position only moves right, and so does the next
    // placeholder: the whole walk passes over the format once.
    next_ = std::max(next_, reached_);
    while (next_ <= length_ && IsLiteralAt(next_)) ++next_;
    if (next_ > length_) {
      if (!IsPastedSeparator(c)) laying.Drop(index);
      return;
    }
    if (const char32_t stored = rules_.Stored(FormatAt(next_), c); stored != 0) {
      Place(next_, stored, laying);
      return;
    }
    if (IsPastedSeparator(c)) return;
    const int later = LaterPlaceholderTaking(c, next_ + 1);
    if (later == 0) {
      laying.Drop(index);
      return;
    }
    Place(later, rules_.Stored(FormatAt(later), c), laying);
  }

  // A wide cluster goes to the first two adjacent placeholders from the next
  // one on that both take it.
  void TakeWide(char32_t c, size_t index, Laying& laying) {
    next_ = std::max(next_, reached_);
    for (int position = next_; position < length_; ++position) {
      if (IsLiteralAt(position) || IsLiteralAt(position + 1)) continue;
      const char32_t stored = rules_.Stored(FormatAt(position), c);
      if (stored == 0 || rules_.StoredAsRightHalf(FormatAt(position + 1), c) == 0) continue;
      laying.placed.push_back({position, stored});
      Place(position + 1, kWideRightHalf, laying);
      return;
    }
    laying.Drop(index);
  }

  void Place(int position, char32_t stored, Laying& laying) {
    laying.placed.push_back({position, stored});
    laying.last = position;
    reached_ = position + 1;
  }

  // The first placeholder from `from` on that takes c, or 0. A search that
  // found none is remembered, so that a long paste of a refused character
  // does not walk the rest of the field for each copy.
  int LaterPlaceholderTaking(char32_t c, int from) {
    int& refused_from = c < refused_from_.size() ? refused_from_[c] : RefusedBeyond(c);
    if (from >= refused_from) return 0;
    for (int position = from; position <= length_; ++position) {
      if (!IsLiteralAt(position) && rules_.Stored(FormatAt(position), c) != 0) return position;
    }
    refused_from = from;
    return 0;
  }

  int& RefusedBeyond(char32_t c) { return refused_beyond_.try_emplace(c, INT_MAX).first->second; }

  std::u32string_view format_;
  int length_;
  PasteRules rules_;
  int reached_ = 1;
  int next_ = 1;
  std::array<int, 256> refused_from_{};
  std::unordered_map<char32_t, int> refused_beyond_;  // the same for the characters beyond
};

// The digits of a pasted amount, split at its point, with the index in the
// text of each.
struct Amount {
  std::u32string integer;
  std::u32string fraction;
  std::vector<size_t> integer_at;
  std::vector<size_t> fraction_at;
  std::optional<size_t> dropped;  // the first character that is no part of a number
};

Amount ReadAmount(std::u32string_view format, std::u32string_view text) {
  std::array<bool, 128> format_literal{};  // the literals are ASCII
  for (const char32_t f : format) {
    if (IsLiteralChar(f) && f != '.') format_literal[f] = true;
  }
  Amount amount;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= '0' && c <= '9') {
      (point ? amount.fraction : amount.integer).push_back(c);
      (point ? amount.fraction_at : amount.integer_at).push_back(i);
    } else if (c == '.' && !point) {
      point = true;
    } else if (!(c == ' ' || c == ',' || IsLineSpace(c) || (c < 128 && format_literal[c]))) {
      if (!amount.dropped) amount.dropped = i;
    }
  }
  return amount;
}

Laying LayAmount(std::u32string_view format, std::u32string_view text) {
  Amount amount = ReadAmount(format, text);
  Laying laying;
  laying.dropped = amount.dropped;
  if (amount.integer.empty() && amount.fraction.empty()) return laying;

  const size_t point = format.find(U'.');
  std::vector<int> integer_places;
  std::vector<int> fraction_places;
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsLiteralChar(format[i])) continue;
    (i < point ? integer_places : fraction_places).push_back(static_cast<int>(i + 1));
  }
  std::u32string& integer = amount.integer;
  std::u32string& fraction = amount.fraction;
  size_t zeros = 0;  // leading zeros, which go
  while (integer.size() - zeros > 1 && integer[zeros] == '0') ++zeros;
  integer.erase(0, zeros);
  amount.integer_at.erase(amount.integer_at.begin(),
                          amount.integer_at.begin() + static_cast<std::ptrdiff_t>(zeros));
  if (integer == U"0" && integer_places.empty()) integer.clear();
  while (fraction.size() > fraction_places.size() && fraction.back() == '0') fraction.pop_back();
  if (integer.size() > integer_places.size()) {
    // The number cannot be shown: nothing changes. The digit that did not
    // fit is the one refused.
    laying.Drop(amount.integer_at[integer_places.size()]);
    return laying;
  }
  if (fraction.size() > fraction_places.size()) {
    // The first digit cut off that is not a zero (trailing zeros go silently).
    size_t cut = fraction_places.size();
    while (fraction[cut] == '0') ++cut;
    laying.Drop(amount.fraction_at[cut]);
    fraction.resize(fraction_places.size());
  }

  const size_t blanks = integer_places.size() - integer.size();
  for (size_t i = 0; i < integer_places.size(); ++i) {
    laying.placed.push_back({integer_places[i], i < blanks ? U' ' : integer[i - blanks]});
  }
  for (size_t i = 0; i < fraction_places.size(); ++i) {
    laying.placed.push_back({fraction_places[i], i < fraction.size() ? fraction[i] : U'0'});
  }
  // A digit its place refuses: the number cannot be shown. The padding
  // zeros of the fraction are refused nowhere.
  const auto refused = [&](size_t cell) {
    const Placed& placed = laying.placed[cell];
    return placed.ch != ' ' && placed.ch > format[static_cast<size_t>(placed.position - 1)];
  };
  for (size_t cell = 0; cell < laying.placed.size(); ++cell) {
    if (!refused(cell)) continue;
    const size_t index = cell < integer_places.size()
                             ? amount.integer_at[cell - blanks]
                             : amount.fraction_at[cell - integer_places.size()];
    Laying nothing;
    nothing.Drop(index);
    if (laying.dropped) nothing.Drop(*laying.dropped);
    return nothing;
  }
  if (!fraction.empty()) {
    laying.last = fraction_places[fraction.size() - 1];
  } else if (!integer.empty()) {
    laying.last = integer_places.back();
  } else {
    laying.last = fraction_places.empty() ? integer_places.back() : fraction_places.front() - 1;
  }
  return laying;
}

// Insert mode: the data from cursor on moves behind the run.
void InsertLaid(std::u32string_view format, std::u32string& cells, int cursor, const Laying& laying,
                char32_t vacant) {
  const auto is_placeholder = [&](size_t i) { return !IsLiteralChar(format[i]); };
  const size_t from = static_cast<size_t>(cursor - 1);
  std::u32string moved;
  for (size_t i = from; i < cells.size(); ++i) {
    if (is_placeholder(i) && cells[i] != vacant) moved.push_back(cells[i]);
  }
  while (!moved.empty() && moved.back() == ' ') moved.pop_back();
  for (size_t i = from; i < cells.size(); ++i) {
    if (is_placeholder(i)) cells[i] = ' ';
  }
  for (const Placed& cell : laying.placed) cells[static_cast<size_t>(cell.position - 1)] = cell.ch;
  size_t next = 0;
  for (size_t i = static_cast<size_t>(laying.last); i < cells.size() && next < moved.size(); ++i) {
    if (!is_placeholder(i)) continue;
    if (moved[next] == kWideRightHalf) ++next;  // laid with its cluster
    if (next >= moved.size()) break;
    const bool wide = next + 1 < moved.size() && moved[next + 1] == kWideRightHalf;
    if (!wide) {
      cells[i] = moved[next++];
    } else if (i + 1 < cells.size() && is_placeholder(i + 1)) {
      cells[i] = moved[next];
      cells[++i] = kWideRightHalf;
      next += 2;
    }  // else the position stays blank and the cluster goes on to the next
  }
}

}  // namespace

bool FieldEditor::Paste(std::u32string_view text) { return PasteAndFindDropped(text).has_value(); }

std::optional<size_t> FieldEditor::PasteAndFindDropped(std::u32string_view pasted) {
  if (!has_placeholder_ || pasted.empty()) return std::nullopt;
  last_typed_.reset();
  // The text as the field's codes: under the Unicode rules its clusters in
  // NFC, each laid as one.
  std::vector<size_t> starts;
  const std::u32string text = characters_->Clustered(pasted, &starts);
  const bool amount = IsAmountFormat(format_);
  Laying laying =
      amount ? LayAmount(format_, text)
             : MaskWalk(format_, PasteRules(*characters_, case_mode_)).Lay(cursor_pos_, text);
  if (laying.dropped && *laying.dropped < starts.size()) laying.dropped = starts[*laying.dropped];
  if (!laying.placed.empty()) {
    const bool had_wide = wide_count_ != 0;
    if (insert_mode_ && !is_decimal_) {
      InsertLaid(format_, field_text_, cursor_pos_, laying, vacant_);
      TextReplaced(static_cast<size_t>(cursor_pos_ - 1));
    } else {
      for (const Placed& cell : laying.placed) Put(static_cast<size_t>(cell.position - 1), cell.ch);
    }
    if (had_wide || wide_count_ != 0) RepairPairs();
    // After the last character placed; from beyond the end the cursor goes
    // back to the last placeholder, which is where that character went.
    MoveCursorTo(static_cast<int>(std::min(laying.last + 1, static_cast<int>(field_length_))));
  }
  if (laying.dropped && ring_bell_) ring_bell_();
  return laying.dropped;
}

}  // namespace fmtinput
