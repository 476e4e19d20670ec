/*
 * Builds number fields and choice fields: each is a Field whose format fixes its width and whose
 * callbacks handle keys, pastes, opening values and returned data. A number field keeps no state
 * between keys: ReadNumber turns the cells back into a Number, the key edits that, and Put lays it
 * out again through Show, so commas are never edited themselves. A choice field finds its current
 * choice by the text shown and replaces it whole, but remembers recently typed letters. Refused
 * input leaves the cells alone. ParseNumberSpec and ChoiceField check their arguments first, and
 * the kinds rely on that.
 */
#include "fmtinput/form/field_kinds.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput {

namespace {

using Answer = FieldKind::Answer;
using State = FieldKind::State;

// Counts the integer digits and the decimals together, without sign or commas: 28 digits before
// the point leave room for 2 after it.
constexpr int kMostNumberDigits = 30;

// ASCII digits only, so digits of other scripts are refused and the data is written in 0 to 9
// alone.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// A number as a number field holds it: the integer without leading zeros
// ("" for 0), the decimals always as many as the pattern has.
struct Number {
  bool shown = false;  // anything typed: otherwise the field is blank
  bool negative = false;
  std::u32string integer;
  std::u32string fraction;
};

// Where the cursor stands among the digits: before integer digit `at`
// (at == size: after the integer), or before decimal `at`.
struct Place {
  bool in_fraction = false;
  size_t at = 0;
};

std::u32string Zeros(const NumberSpec& spec) {
  return std::u32string(static_cast<size_t>(spec.decimals), U'0');
}

// "007" becomes "7". For "000" the search gives npos, which min() cuts down to the size, so
// everything goes and "" is left, the form a Number uses for 0.
void DropLeadingZeros(std::u32string& integer) {
  integer.erase(0, std::min(integer.find_first_not_of(U'0'), integer.size()));
}

// The number a text writes: blanks at either end, an optional sign, digits
// (grouped with ',' or not), an optional '.' and decimals. nullopt when it
// is no number or does not fit the pattern. "" and "-" are the blank field.
std::optional<Number> ReadNumber(const NumberSpec& spec, std::u32string_view text) {
  const size_t first = text.find_first_not_of(U' ');
  // Nothing but blanks: the default Number, not shown and with no decimals at all, not even zeros.
  if (first == std::u32string_view::npos) return Number{};
  text = text.substr(first, text.find_last_not_of(U' ') - first + 1);
  Number number;
  if (!text.empty() && (text[0] == U'-' || text[0] == U'+')) {
    number.negative = text[0] == U'-';
    text.remove_prefix(1);
  }
  // Comes before the test for a sign alone, so "-" is refused too when the pattern has no
  // negatives.
  if (number.negative && !spec.negatives) return std::nullopt;
  if (text.empty()) {
    number.fraction = Zeros(spec);
    return number;  // a sign alone: still blank
  }
  const size_t point = text.find(U'.');
  // Without a point substr takes the whole text, as npos means "to the end".
  std::u32string_view integer = text.substr(0, point);
  std::u32string_view fraction =
      point == std::u32string_view::npos ? std::u32string_view() : text.substr(point + 1);
  // Either side of the point may be missing, not both: ".5" and "5." are numbers, "." is not.
  if (integer.empty() && fraction.empty()) return std::nullopt;
  for (const char32_t c : integer) {
    // Commas are dropped wherever they stand in the integer, so "12,34" reads as 1234. This is
    // also what lets the field's own grouped cells be read back.
    if (c == U',') continue;
    if (!IsDigit(c)) return std::nullopt;
    number.integer.push_back(c);
  }
  for (const char32_t c : fraction) {
    if (!IsDigit(c)) return std::nullopt;
    number.fraction.push_back(c);
  }
  DropLeadingZeros(number.integer);
  // Decimals beyond the pattern's count only when they are zeros ("1.500").
  while (number.fraction.size() > static_cast<size_t>(spec.decimals)) {
    if (number.fraction.back() != U'0') return std::nullopt;
    number.fraction.pop_back();
  }
  // Pads a short fraction: with two decimals "1.5" gets "50" and "1" gets "00". Editing relies on
  // this fixed length.
  number.fraction.resize(static_cast<size_t>(spec.decimals), U'0');
  // Checked after the leading zeros have gone, so "0001" fits a pattern of a single digit.
  if (number.integer.size() > static_cast<size_t>(spec.integer_digits)) return std::nullopt;
  number.shown = true;
  return number;
}

// The sign plays no part, and a blank number counts as zero as well; callers that must tell blank
// from 0 look at `shown`.
bool IsZero(const Number& number) {
  return number.integer.empty() && std::all_of(number.fraction.begin(), number.fraction.end(),
                                               [](char32_t c) { return c == U'0'; });
}

// What the field shows, and the cell of every place of the cursor (the
// integer's places, then the decimals').
struct Shown {
  std::u32string cells;
  std::vector<size_t> integer_cells;   // integer.size() + 1 of them
  std::vector<size_t> fraction_cells;  // decimals + 1, or none when blank
};

// Lays out sign, grouped integer and decimals, noting for each place of the cursor the cell it
// stands on. For 1234 with two decimals the cells are "1,234.00", the integer's places are cells
// 0, 2, 3, 4, 5 and the decimals' are 6, 7, 8.
Shown Show(const NumberSpec& spec, const Number& number) {
  Shown shown;
  if (number.negative) shown.cells.push_back(U'-');
  if (!number.shown) {
    // A blank number still has one place, just after the sign if there is one, so the list of
    // places is never empty.
    shown.integer_cells.push_back(shown.cells.size());
    return shown;
  }
  // Zero is held as "" but shown as "0". That 0 gets no place before it, only the one after it,
  // which keeps the count at integer.size() + 1.
  const std::u32string integer = number.integer.empty() ? U"0" : number.integer;
  for (size_t i = 0; i < integer.size(); ++i) {
    const size_t left = integer.size() - i;  // digits from this one to the end
    // Counting from the right puts the commas: in 1234 at i = 1 three digits are left, so one goes
    // before the 2. The test on i keeps 123 from starting with a comma, and the test on the group
    // avoids dividing by 0.
    if (i > 0 && spec.group > 0 && left % static_cast<size_t>(spec.group) == 0)
      shown.cells.push_back(U',');
    // Taken after the comma is written, so the place before a digit is the digit's own cell and
    // the cursor never rests on a comma.
    if (!number.integer.empty()) shown.integer_cells.push_back(shown.cells.size());
    shown.cells.push_back(integer[i]);
  }
  shown.integer_cells.push_back(shown.cells.size());  // after the integer
  if (spec.decimals > 0) {
    shown.cells.push_back(U'.');
    for (const char32_t c : number.fraction) {
      shown.fraction_cells.push_back(shown.cells.size());
      shown.cells.push_back(c);
    }
    shown.fraction_cells.push_back(shown.cells.size());
  }
  return shown;
}

// Every place of the cursor, in order.
std::vector<Place> Places(const Shown& shown) {
  std::vector<Place> places;
  for (size_t i = 0; i < shown.integer_cells.size(); ++i) places.push_back({false, i});
  for (size_t i = 0; i < shown.fraction_cells.size(); ++i) places.push_back({true, i});
  return places;
}

// The place must come from the same layout or be cut to fit it, as nothing here checks `at`.
size_t CellOf(const Shown& shown, Place place) {
  return place.in_fraction ? shown.fraction_cells[place.at] : shown.integer_cells[place.at];
}

// The place whose cell is the cursor's, or the first after it (the last
// place when none is).
Place PlaceAt(const Shown& shown, size_t cell) {
  // Places come in rising order of cells, so the first match is the nearest at or after the
  // cursor. In "1,234" a cursor on the comma, cell 1, goes to the 2 in cell 2.
  const std::vector<Place> places = Places(shown);
  for (const Place& place : places) {
    if (CellOf(shown, place) >= cell) return place;
  }
  return places.back();
}

// Holds only the pattern, and its methods are const, so one object can serve any number of
// callbacks; what is being edited lives in the State passed in.
class NumberKind {
 public:
  explicit NumberKind(NumberSpec spec) : spec_(spec) {}

  // Edits a copy of the number and a place, not cells, and writes them back only when the key is
  // taken. A refused or passed key therefore leaves the state untouched.
  Answer Key(const fmtinput::Key& key, State& state) const {
    std::optional<Number> read = ReadNumber(spec_, state.cells);
    if (!read) return Answer::kPass;  // not a number's text: left to the editor
    Number number = *read;
    // The cursor is a cell, which moves as commas come and go, so it is turned into a place among
    // the digits before anything is edited.
    Place place = PlaceAt(Show(spec_, number), state.cursor);
    if (key.mods != Modifiers::kNone && key.code != KeyCode::kCharacter) return Answer::kPass;
    Answer answer = Answer::kTaken;
    switch (key.code) {
      case KeyCode::kCharacter:
        if (key.mods != Modifiers::kNone) return Answer::kPass;
        answer = Type(key.character, number, place);
        break;
      case KeyCode::kBackspace: Backspace(number, place); break;
      case KeyCode::kDel: Delete(number, place); break;
      case KeyCode::kLeft:
      case KeyCode::kRight:
      case KeyCode::kHome:
      case KeyCode::kEnd: place = Moved(key.code, Show(spec_, number), place); break;
      default: return Answer::kPass;  // Esc, Ins and the rest: the editor's
    }
    if (answer != Answer::kTaken) return answer;
    Put(number, place, state);
    return Answer::kTaken;
  }

  // The pasted number replaces the whole content instead of going in at the cursor, and the cursor
  // ends up after the integer. Text that is not UTF-8 or does not fit the pattern changes nothing.
  Answer Paste(std::string_view text, State& state) const {
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    if (!characters) return Answer::kRefused;
    std::optional<Number> number = ReadNumber(spec_, *characters);
    if (!number) return Answer::kRefused;
    const Shown shown = Show(spec_, *number);
    Put(*number, {false, shown.integer_cells.size() - 1}, state);
    return Answer::kTaken;
  }

  std::u32string Open(std::string_view value) const {
    const std::u32string characters = Utf8ToFieldCharacters(value, "value");
    const std::optional<Number> number = ReadNumber(spec_, characters);
    if (!number) {
      // The first character no number of the field has.
      size_t bad = 0;
      while (bad < characters.size() &&
             (IsDigit(characters[bad]) || characters[bad] == U',' || characters[bad] == U'.' ||
              characters[bad] == U' ' || (characters[bad] == U'-' && spec_.negatives) ||
              characters[bad] == U'+')) {
        ++bad;
      }
      // Every character may be allowed and the number still not fit: "12345" in the pattern 9,999
      // has no bad character, so its last one is blamed, the 5 at position 5.
      if (bad == characters.size()) bad = characters.empty() ? 0 : characters.size() - 1;
      // Positions in the exception count from 1: for "12x" it names x at 3.
      throw ValueRefused(characters.empty() ? U' ' : characters[bad], static_cast<int>(bad) + 1);
    }
    return Show(spec_, *number).cells;
  }

  // The plain form of the number: no commas, always the pattern's decimals, "0" for an empty
  // integer. "-1,234.5" gives "-1234.50" with two decimals, while a blank field or a sign alone
  // gives "".
  std::string Data(std::u32string_view cells) const {
    const std::optional<Number> number = ReadNumber(spec_, cells);
    if (!number || !number->shown) return {};
    std::u32string data;
    // A zero loses its sign, so "-0.00" on the screen is returned as "0.00".
    if (number->negative && !IsZero(*number)) data.push_back(U'-');
    data += number->integer.empty() ? U"0" : number->integer;
    if (spec_.decimals > 0) data += U"." + number->fraction;
    return EncodeUtf8(data);
  }

 private:
  Answer Type(char32_t c, Number& number, Place& place) const {
    if (c == U'-' || c == U'+') {
      if (c == U'-' && !spec_.negatives) return Answer::kRefused;
      // '-' toggles the sign and '+' clears it, wherever the cursor is; the place stays the same
      // because it counts digits, not cells.
      number.negative = c == U'-' ? !number.negative : false;
      return Answer::kTaken;
    }
    if (c == U'.') {
      if (spec_.decimals == 0) return Answer::kRefused;
      // A '.' in a blank field makes it 0 and keeps a sign already typed: "-" then "." shows
      // "-0.00".
      if (!number.shown) number = Shown0(number.negative);
      // Only the cursor moves, to the first decimal; the digits are not split at the point. Typing
      // '.' again just goes back there.
      place = {true, 0};
      return Answer::kTaken;
    }
    if (!IsDigit(c)) return Answer::kRefused;
    if (!number.shown) number = Shown0(number.negative);
    if (place.in_fraction) {
      if (place.at >= number.fraction.size()) return Answer::kRefused;
      // Decimals are overwritten, not pushed along, as their number is fixed: 9 typed before the 3
      // of 12.34 gives 12.94. After the last one there is nothing to overwrite, hence the refusal
      // above.
      number.fraction[place.at++] = c;
      return Answer::kTaken;
    }
    std::u32string integer = number.integer;
    integer.insert(place.at, 1, c);
    const size_t before = integer.size();
    // Dropped before the length is checked, so a 0 typed in front of a full integer is taken and
    // vanishes instead of being refused.
    DropLeadingZeros(integer);
    if (integer.size() > static_cast<size_t>(spec_.integer_digits)) return Answer::kRefused;
    // One step past the new digit, less the zeros dropped: a 0 typed into an empty integer gives 0
    // + 1 - 1 = 0, while a 5 typed there gives 1.
    place.at = place.at + 1 - (before - integer.size());
    number.integer = std::move(integer);
    return Answer::kTaken;
  }

  // A zero that counts as typed, with its decimals filled in, so that a decimal can be overwritten
  // at once.
  Number Shown0(bool negative) const {
    Number number;
    number.shown = true;
    number.negative = negative;
    number.fraction = Zeros(spec_);
    return number;
  }

  void Backspace(Number& number, Place& place) const {
    if (place.in_fraction && place.at > 0) {
      // The later decimals move up and a 0 fills the end, so the length holds: Backspace after the
      // 3 of 12.34 leaves 12.40.
      number.fraction.erase(place.at - 1, 1);
      number.fraction.push_back(U'0');
      --place.at;
    } else if (place.in_fraction) {  // after the point: the integer's last digit
      // The cursor stays at the first decimal, so repeated Backspaces go on eating the integer
      // from its end.
      if (!number.integer.empty()) number.integer.pop_back();
    } else if (place.at > 0) {
      number.integer.erase(place.at - 1, 1);
      --place.at;
    }
    Blanked(number, place);
  }

  void Delete(Number& number, Place& place) const {
    if (!place.in_fraction && place.at < number.integer.size()) {
      number.integer.erase(place.at, 1);
    } else if (spec_.decimals > 0 && number.shown) {  // at the point: the first decimal
      // After the last integer digit, Del reaches over the point to decimal 0; within the decimals
      // it takes the one at the cursor. Past the last decimal nothing happens.
      const size_t at = place.in_fraction ? place.at : 0;
      if (at < number.fraction.size()) {
        number.fraction.erase(at, 1);
        number.fraction.push_back(U'0');
      }
    }
    // Deleting the 1 of 1005 would leave "005"; this makes it "5".
    DropLeadingZeros(number.integer);
    place.at =
        std::min(place.at, place.in_fraction ? number.fraction.size() : number.integer.size());
    Blanked(number, place);
  }

  // A number whose every digit is gone is blank again.
  static void Blanked(Number& number, Place& place) {
    // With the cursor among the decimals "0.00" stays, since going blank would remove the place
    // the cursor is on. The sign is kept either way: "-12" taken back digit by digit leaves "-".
    if (IsZero(number) && !place.in_fraction) {
      number.shown = false;
      place = {false, 0};
    }
  }

  // Steps through one list of integer places followed by decimal places, so Right from the end of
  // the integer passes the point by itself. Left and Right stop at the ends; End goes after the
  // last decimal.
  static Place Moved(KeyCode code, const Shown& shown, Place place) {
    const std::vector<Place> places = Places(shown);
    size_t i = 0;
    while (i < places.size() &&
           (places[i].in_fraction != place.in_fraction || places[i].at != place.at)) {
      ++i;
    }
    if (i == places.size()) i = 0;
    switch (code) {
      case KeyCode::kLeft: i = i > 0 ? i - 1 : 0; break;
      case KeyCode::kRight: i = std::min(i + 1, places.size() - 1); break;
      case KeyCode::kHome: i = 0; break;
      default: i = places.size() - 1; break;
    }
    return places[i];
  }

  // The way back to the screen for keys and pastes. The state's width stays as it was, so it must
  // be at least 1 and wide enough for the number, as NumberField makes it.
  void Put(const Number& number, Place place, State& state) const {
    const Shown shown = Show(spec_, number);
    // A blank number has no decimal places, and looking one up would read outside the list.
    if (place.in_fraction && shown.fraction_cells.empty()) place = {false, 0};
    const size_t last =
        place.in_fraction ? shown.fraction_cells.size() : shown.integer_cells.size();
    place.at = std::min(place.at, last - 1);
    const size_t width = state.cells.size();
    state.cells = shown.cells;
    // Shown cells are often fewer than the field's; blanks fill the rest, and ReadNumber strips
    // them again at the next key.
    state.cells.resize(width, U' ');
    state.cursor = std::min(CellOf(shown, place), width - 1);
  }

  NumberSpec spec_;
};

// ---------------------------------------------------------------------------
// Choices
// ---------------------------------------------------------------------------

std::u32string Folded(std::u32string_view text) {
  // Folds one character at a time, so the length stays the same and a typed letter can be compared
  // with the start of a choice.
  std::u32string folded(text);
  for (char32_t& c : folded) c = ToLower(c);
  return folded;
}

// Needs at least one choice, as stepping takes remainders by their number and Current falls back
// on the first. Unlike NumberKind it changes while in use: Key updates the letters typed and their
// time.
class ChoiceKind {
 public:
  ChoiceKind(std::vector<std::u32string> choices, std::chrono::milliseconds pause)
      : choices_(std::move(choices)), pause_(pause) {
    for (const std::u32string& choice : choices_) {
      width_ = std::max(width_, choice.size());
    }
  }

  size_t width() const { return width_; }

  Answer Key(const fmtinput::Key& key, State& state) {
    const size_t current = Current(state.cells);
    if (key.mods != Modifiers::kNone) return Answer::kPass;
    size_t next = current;
    switch (key.code) {
      case KeyCode::kCharacter:
        if (key.character == U' ') {
          // Space steps on like Right, so it never joins the letters typed, even when a choice has
          // a space inside it.
          next = (current + 1) % choices_.size();
          break;
        }
        // The letter itself comes first, and the locale's reading of it only when no choice fits.
        // The failed first try has cleared the prefix, so the second starts with its letter alone.
        if (!TypeAhead(key.character, next) && !TypeAheadYesNo(key.character, next)) {
          return Answer::kRefused;
        }
        break;
      case KeyCode::kRight: next = (current + 1) % choices_.size(); break;
      // Adds the size before taking 1 away, as an unsigned 0 - 1 would wrap: from 0 of four
      // choices it is (0 + 4 - 1) % 4 = 3.
      case KeyCode::kLeft: next = (current + choices_.size() - 1) % choices_.size(); break;
      case KeyCode::kHome: next = 0; break;
      case KeyCode::kEnd: next = choices_.size() - 1; break;
      case KeyCode::kBackspace:
      // The field holds a whole choice at all times, so there is nothing to delete from it.
      case KeyCode::kDel: return Answer::kRefused;
      case KeyCode::kIns: return Answer::kTaken;  // no mode to switch
      default: return Answer::kPass;              // Esc: the editor restores
    }
    Put(next, state);
    return Answer::kTaken;
  }

  // A yes/no choice takes the letters the locale answers with: J picks
  // "Yes" (or "Y") in German, as Y does, when no choice starts with J.
  bool TypeAheadYesNo(char32_t letter, size_t& next) {
    const char32_t answer = LocaleYesNo(letter);
    // When the locale's answer is the letter just tried, trying it again could not succeed.
    if (answer == 0 || ToLower(letter) == ToLower(answer)) return false;
    return TypeAhead(answer, next);
  }

  Answer Paste(std::string_view text, State& state) const {
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    if (!characters) return Answer::kRefused;
    // Blanks around the pasted text are forgiven, but the rest must equal a choice exactly, case
    // included; type-ahead alone ignores case.
    const std::optional<size_t> index = Find(Trimmed(*characters));
    if (!index) return Answer::kRefused;
    Put(*index, state);
    return Answer::kTaken;
  }

  std::u32string Open(std::string_view value) const {
    // No value opens on the first choice, so even an untouched field returns one.
    if (value.empty()) return Cells(0);
    const std::optional<std::u32string> characters = DecodeUtf8(value);
    // A value that is not UTF-8 fails in the same way as an unknown one. Unlike a paste it is not
    // trimmed, so " red" is refused.
    const std::optional<size_t> index = characters ? Find(*characters) : std::nullopt;
    if (!index) {
      throw std::invalid_argument("value: '" + std::string(value) + "' is not one of the choices");
    }
    return Cells(*index);
  }

  std::string Data(std::u32string_view cells) const { return EncodeUtf8(choices_[Current(cells)]); }

 private:
  static std::u32string Trimmed(std::u32string_view text) {
    const size_t first = text.find_first_not_of(U' ');
    if (first == std::u32string_view::npos) return {};
    return std::u32string(text.substr(first, text.find_last_not_of(U' ') - first + 1));
  }

  std::optional<size_t> Find(std::u32string_view text) const {
    for (size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i] == text) return i;
    }
    return std::nullopt;
  }

  // The choice the field shows (the first when it shows none).
  size_t Current(std::u32string_view cells) const { return Find(Trimmed(cells)).value_or(0); }

  std::u32string Cells(size_t index) const {
    // Pads to the widest choice so that a shorter one wipes out what stood there; Trimmed takes
    // the blanks off again before Find compares.
    std::u32string cells = choices_[index];
    cells.resize(width_, U' ');
    return cells;
  }

  void Put(size_t index, State& state) const {
    state.cells = Cells(index);
    state.cursor = 0;
  }

  // The first choice starting with the letters typed (this one after
  // them, or alone after a pause or when none does).
  bool TypeAhead(char32_t c, size_t& index) {
    const auto now = std::chrono::steady_clock::now();
    // With a pause of 0 this holds at every letter, so letters never join.
    if (now - last_ >= pause_) prefix_.clear();
    // Set before the search, so a letter that fits nothing restarts the pause too.
    last_ = now;
    prefix_.push_back(ToLower(c));
    // Tries all the letters, then the new one alone. With red, green, blue, grey: "gre" stays on
    // green, "grey" reaches grey, and a "b" after it fails as "greyb" but finds blue. The list
    // holds copies, so prefix_ can be assigned inside the loop.
    for (const std::u32string& prefix : {prefix_, std::u32string(1, ToLower(c))}) {
      for (size_t i = 0; i < choices_.size(); ++i) {
        if (Folded(choices_[i]).starts_with(prefix)) {
          index = i;
          prefix_ = prefix;
          return true;
        }
      }
    }
    prefix_.clear();
    return false;
  }

  std::vector<std::u32string> choices_;
  std::chrono::milliseconds pause_;
  size_t width_ = 1;
  std::u32string prefix_;
  std::chrono::steady_clock::time_point last_{};
};

std::string Hint(const std::vector<std::string>& choices) {
  std::string hint;
  for (const std::string& choice : choices) hint += (hint.empty() ? "" : " | ") + choice;
  return hint;
}

}  // namespace

// Reads a pattern such as "-9,999.99" into negatives allowed, 4 integer digits, 2 decimals and
// groups of 3. Anything else throws std::invalid_argument with the pattern as it was given.
NumberSpec ParseNumberSpec(std::string_view text) {
  const std::string given(text);
  const auto bad = [&](const std::string& why) {
    return std::invalid_argument("number '" + given + "': " + why);
  };
  NumberSpec spec;
  if (!text.empty() && text[0] == '-') {
    spec.negatives = true;
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Asking for a 9 at both ends rules out a leading or trailing comma; the test for empty must
  // come first, as front() and back() need a character.
  if (integer.empty() || integer.front() != '9' || integer.back() != '9')
    throw bad("give the digits as 9s, such as -9,999.99");
  if (integer.find_first_not_of("9,") != std::string_view::npos ||
      integer.find(",,") != std::string_view::npos)
    throw bad("before the point only 9s, grouped by ','");
  if (decimals.find_first_not_of('9') != std::string_view::npos)
    throw bad("after the point only 9s");
  // Tells "9." from "9", which both have no decimals.
  if (point != std::string_view::npos && decimals.empty()) throw bad("no 9 after the point");
  spec.integer_digits = static_cast<int>(std::count(integer.begin(), integer.end(), '9'));
  spec.decimals = static_cast<int>(decimals.size());
  const size_t comma = integer.rfind(',');
  // Only the last group counts: "99,99,999" gives 3, and Show then groups by threes throughout.
  // Without a comma the group stays as NumberSpec sets it.
  if (comma != std::string_view::npos) spec.group = static_cast<int>(integer.size() - comma - 1);
  if (spec.integer_digits + spec.decimals > kMostNumberDigits)
    throw bad("at most " + std::to_string(kMostNumberDigits) + " digits");
  return spec;
}

std::optional<std::string> NumberData(const NumberSpec& spec, std::string_view text) {
  const std::optional<std::u32string> characters = DecodeUtf8(text);
  if (!characters) return std::nullopt;
  // Data returns "" both for a blank and for text that is no number; this check keeps them apart,
  // nullopt being for the latter.
  if (!ReadNumber(spec, *characters)) return std::nullopt;
  return NumberKind(spec).Data(*characters);
}

Field NumberField(std::string_view text) {
  const NumberSpec spec = ParseNumberSpec(text);
  // As wide as the widest number, grouping and sign included, and a cell
  // after it for the cursor.
  Number widest;
  widest.shown = true;
  widest.negative = spec.negatives;
  widest.integer = std::u32string(static_cast<size_t>(spec.integer_digits), U'9');
  widest.fraction = Zeros(spec);
  Field field;
  // For -9,999,999.99 that is 13 cells and one more, 14. The extra cell lets the cursor stand
  // after the last decimal of a full field.
  field.format = std::string(Show(spec, widest).cells.size() + 1, '&');
  const auto kind = std::make_shared<const NumberKind>(spec);
  field.kind = FieldKind{
      .key = [kind](const Key& key, State& state) { return kind->Key(key, state); },
      .paste = [kind](std::string_view paste, State& state) { return kind->Paste(paste, state); },
      .open = [kind](std::string_view value) { return kind->Open(value); },
      .data = [kind](std::u32string_view cells) { return kind->Data(cells); },
  };
  return field;
}

Field ChoiceField(const std::vector<std::string>& choices, std::chrono::milliseconds pause) {
  if (choices.empty()) throw std::invalid_argument("a choice field needs at least one choice");
  std::vector<std::u32string> characters;
  for (const std::string& choice : choices) {
    std::u32string text = Utf8ToFieldCells(choice, "choice");
    if (text.empty()) throw std::invalid_argument("a choice is empty");
    // The padding is trimmed off whenever the cells are read, so a choice with blanks at its ends
    // would never be found again.
    if (text.front() == U' ' || text.back() == U' ')
      throw std::invalid_argument("the choice '" + choice + "' starts or ends with a space");
    // The current choice is found by its text, which gives the first match. With red, red, blue a
    // step to the second red would read back as the first, and Right would never reach blue.
    if (std::find(characters.begin(), characters.end(), text) != characters.end())
      throw std::invalid_argument("the choice '" + choice + "' is given twice");
    characters.push_back(std::move(text));
  }
  // Not const, as Key records the typed letters. The callbacks share this one object and keep it
  // alive.
  const auto kind = std::make_shared<ChoiceKind>(std::move(characters), pause);
  Field field;
  field.format = std::string(kind->width(), '&');
  field.kind = FieldKind{
      .key = [kind](const Key& key, State& state) { return kind->Key(key, state); },
      .paste = [kind](std::string_view paste, State& state) { return kind->Paste(paste, state); },
      .open = [kind](std::string_view value) { return kind->Open(value); },
      .data = [kind](std::u32string_view cells) { return kind->Data(cells); },
      .hint = Hint(choices),
      .choices = choices,
  };
  return field;
}

}  // namespace fmtinput
