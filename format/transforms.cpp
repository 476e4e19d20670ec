/*
 * Fits text to a format's shape, with byte and code-point overloads as thin fronts for shared
 * templates. Aligning lines a number up around the format's decimal point and drops the point,
 * leaving one character per place. Laying then walks a format, copying its fixed characters and
 * filling the other positions from the data in order. ApplyFormat trims the value before laying
 * it; which positions are fixed is decided by the predicate handed in.
 */
#include "fmtinput/format/transforms.h"

#include "fmtinput/format/alphabet.h"

namespace fmtinput {

namespace {

// Every transform is written once, for a text of bytes and for one of code
// points alike.
template <class Char>
using Text = std::basic_string<Char>;
template <class Char>
using View = std::basic_string_view<Char>;

template <class Char>
int Length(View<Char> text) {
  return static_cast<int>(text.size());
}

// Clamps negatives to 0, because casting -1 straight to size_t would give a huge length.
size_t Count(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// Only the first '.' splits, so "1.2.3" gives left 1 and right 3; without a '.' the whole text
// counts as left.
template <class Char>
void SplitAt(View<Char> text, int& left, int& right) {
  const size_t point = text.find(Char('.'));
  if (point == View<Char>::npos) {
    left = Length(text);
    right = 0;
    return;
  }
  left = static_cast<int>(point);
  right = static_cast<int>(text.size() - point - 1);
}

// Widths count every character of the format, literals and trailing blanks included: "77.24" in
// "999.99 " has 3 places on each side and gives " 77240".
template <class Char>
Text<Char> Align(View<Char> value, View<Char> format) {
  if (format.find(Char('.')) == View<Char>::npos) return Text<Char>(value);
  int format_left = 0, format_right = 0, value_left = 0, value_right = 0;
  SplitAt(format, format_left, format_right);
  SplitAt(value, value_left, value_right);
  const View<Char> integer = value.substr(0, Count(value_left));
  const View<Char> fraction =
      value_right > 0 ? value.substr(value.size() - Count(value_right)) : View<Char>();

  Text<Char> aligned;
  if (format_left != 0) {
    if (value_left > format_left) {
      // Stars replace the whole integer part, since cutting digits would leave a plausible but
      // wrong number: "1234.5" in "999.99" gives "***50".
      aligned.append(Count(format_left), Char('*'));
    } else {
      aligned.append(Count(format_left - value_left), Char(' '));
      aligned.append(integer);
    }
  }
  if (format_right != 0) {
    // The fraction is cut, not rounded, then padded with zeros on the right.
    const View<Char> kept = fraction.substr(0, Count(format_right));
    aligned.append(kept);
    aligned.append(Count(format_right - Length(kept)), Char('0'));
  }
  return aligned;
}

template <class Char>
Text<Char> Strip(View<Char> text, Char c) {
  Text<Char> result;
  result.reserve(text.size());
  for (Char ch : text) {
    if (ch != c) result.push_back(ch);
  }
  return result;
}

// Placeholders left without data keep the blank of the initial fill, and surplus data is dropped:
// "12" in "999-99" gives "12 -  ".
template <class Char, class Fixed>
Text<Char> Lay(View<Char> data, View<Char> format, Fixed fixed) {
  Text<Char> result(format.size(), Char(' '));
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (fixed(i)) {
      result[i] = format[i];
      continue;
    }
    if (next < data.size()) result[i] = data[next];
    ++next;
  }
  return result;
}

template <class Char>
Text<Char> TrimStart(View<Char> text) {
  const size_t first = text.find_first_not_of(Char(' '));
  // An all-blank text has no first position, and substr(npos) would throw.
  return first == View<Char>::npos ? Text<Char>() : Text<Char>(text.substr(first));
}

template <class Char>
Text<Char> TrimEnd(View<Char> text) {
  const size_t last = text.find_last_not_of(Char(' '));
  return last == View<Char>::npos ? Text<Char>() : Text<Char>(text.substr(0, last + 1));
}

}  // namespace

std::string AlignToDecimalFormat(std::string_view value, std::string_view format) {
  return Align(value, format);
}
std::u32string AlignToDecimalFormat(std::u32string_view value, std::u32string_view format) {
  return Align(value, format);
}

std::string StripChar(std::string_view text, std::string_view c) {
  // Anything but a single byte leaves the text as it is; this also keeps c[0] off an empty view.
  if (c.size() != 1) return std::string(text);
  return Strip(text, c[0]);
}
std::u32string StripChar(std::u32string_view text, char32_t c) { return Strip(text, c); }

std::string ApplyFormat(std::string_view value, std::string_view format) {
  // Trimming first keeps leading blanks from using up placeholders.
  return LayIntoFormat(Trim(value), format, IsSeparator);
}
std::u32string ApplyFormat(std::u32string_view value, std::u32string_view format) {
  return LayIntoFormat(Trim(value), format, IsSeparatorChar);
}

std::string LayIntoFormat(std::string_view data, std::string_view format,
                          bool (*fixed)(std::string_view)) {
  return Lay(data, format, [&](size_t i) { return fixed(format.substr(i, 1)); });
}
std::u32string LayIntoFormat(std::u32string_view data, std::u32string_view format,
                             bool (*fixed)(char32_t)) {
  return Lay(data, format, [&](size_t i) { return fixed(format[i]); });
}

std::string TrimLeft(std::string_view text) { return TrimStart(text); }
std::string TrimRight(std::string_view text) { return TrimEnd(text); }
// The temporary from TrimRight lives until the full expression ends, so the view TrimLeft reads
// stays valid.
std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }
std::u32string TrimLeft(std::u32string_view text) { return TrimStart(text); }
std::u32string TrimRight(std::u32string_view text) { return TrimEnd(text); }
std::u32string Trim(std::u32string_view text) { return TrimLeft(TrimRight(text)); }

}  // namespace fmtinput
