// Field kinds beyond the format's masks, each a Field that EditField and
// RunForm edit as any other (the editor underneath, its exit keys, Esc and
// drawing): a number field, whose grouping moves as the number grows, and
// a choice field, which holds one of a list.
//
//   fmtinput::FormField amount{.name = "amount", .label = "Amount:",
//                              .field = fmtinput::NumberField("-9,999,999.99")};
//   fmtinput::FormField colour{.name = "colour", .label = "Colour:",
//                              .field = fmtinput::ChoiceField({"red", "green", "blue"})};
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fmtinput/editor/field.h"

// Everything declared below is the library's public interface: exported from
// a shared build, where the rest stays hidden.
#pragma GCC visibility push(default)

namespace fmtinput {

// What a number field's pattern says, such as "-9,999,999.99": a leading '-'
// allows negative numbers, the '9's are the digits (before the '.' the
// integer's most, after it the decimals), a ',' among the integer's digits
// groups them, the group as long as the run of '9's after the last ','.
struct NumberSpec {
  bool negatives = false;
  int integer_digits = 1;
  int decimals = 0;
  int group = 0;  // digits a group; 0: no grouping

  friend bool operator==(const NumberSpec&, const NumberSpec&) = default;
};

// Reads a number pattern; throws std::invalid_argument saying what is wrong with one
// that is not of that shape (at most 30 digits in all).
NumberSpec ParseNumberSpec(std::string_view spec);

// A number field of `spec`: digits typed go into the integer part, which
// shows grouped ("1,234,567") as it grows; '.' goes to the decimals, which
// are typed over (shown to as many places as the pattern has, "0" padded);
// '-' switches the sign wherever the cursor is (only when the pattern allows
// negatives; '+' makes it positive); Backspace and Del take the digit
// before and under the cursor, never a separator; Left, Right, Home and End
// move among the digits; a paste is read as a number ("-1,234.5",
// "1234.50") and replaces the field's, refused with the bell when it is
// none or too long. Any other character is refused with the bell. The data
// is the plain number, as many decimals as the pattern has ("-1234567.50";
// "" for a field with nothing typed); the field shows it with its grouping
// ("-1,234,567.50"), from its first cell. A value opens the field as a
// paste lays one in (ValueRefused for one that is not a number the field
// holds). Throws std::invalid_argument for a bad pattern.
Field NumberField(std::string_view spec);

// The data of a number field: the plain number a text shows (a number
// field's EditResult::text, or a number as typed: "-1,234.5" gives
// "-1234.50" for a pattern of two decimals); nullopt when it is not one the
// field holds.
std::optional<std::string> NumberData(const NumberSpec& spec, std::string_view text);

// How long a pause between letters starts a choice field's type-ahead
// afresh.
inline constexpr std::chrono::milliseconds kTypeAheadPause{1000};

// A choice field holding one of `choices` (UTF-8, each one column a
// character, none empty, none with a space at either end, no two alike):
// it shows the current choice; a letter picks the first choice that starts
// with the letters typed so far (case aside), or, when none does, with
// that letter alone; a pause longer than `pause` starts the letters afresh;
// Right and Space step to the next choice, Left to the one before (both
// round the list), Home and End to the first and the last; every other
// character, Backspace and Del are refused with the bell; a paste picks the
// choice it names. While the field is current a form shows the choices
// after it, where the row has room. The data is the choice's text. A value
// opens the field on that choice, the empty value on the first;
// std::invalid_argument for a value that is no choice, and for choices
// that break the rules above (or none at all).
Field ChoiceField(const std::vector<std::string>& choices,
                  std::chrono::milliseconds pause = kTypeAheadPause);

}  // namespace fmtinput

#pragma GCC visibility pop
