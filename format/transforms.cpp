#include "fmtinput/format/transforms.h"

#include "fmtinput/format/alphabet.h"

namespace fmtinput {

namespace {

int16_t Length(std::string_view text) { return static_cast<int16_t>(text.size()); }

size_t Count(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }

}  // namespace

void SplitAtDecimal(std::string_view text, int16_t& left, int16_t& right) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos) {
    left = Length(text);
    right = 0;
    return;
  }
  left = static_cast<int16_t>(point);
  right = static_cast<int16_t>(text.size() - point - 1);
}

std::string AlignToDecimalFormat(std::string_view value, std::string_view format) {
  if (!IsDecimalFormat(format)) return std::string(value);
  int16_t format_left = 0, format_right = 0, value_left = 0, value_right = 0;
  SplitAtDecimal(format, format_left, format_right);
  SplitAtDecimal(value, value_left, value_right);
  const std::string_view integer = value.substr(0, Count(value_left));
  const std::string_view fraction =
      value_right > 0 ? value.substr(value.size() - Count(value_right)) : std::string_view();

  std::string aligned;
  if (format_left != 0) {
    if (value_left > format_left) {
      aligned.append(Count(format_left), '*');
    } else {
      aligned.append(Count(format_left - value_left), ' ');
      aligned.append(integer);
    }
  }
  if (format_right != 0) {
    const std::string_view kept = fraction.substr(0, Count(format_right));
    aligned.append(kept);
    aligned.append(Count(format_right - Length(kept)), '0');
  }
  return aligned;
}

std::string StripChar(std::string_view text, std::string_view c) {
  if (c.size() != 1) return std::string(text);
  std::string result;
  result.reserve(text.size());
  for (char ch : text) {
    if (ch != c[0]) result.push_back(ch);
  }
  return result;
}

std::string ApplyFormat(std::string_view value, std::string_view format) {
  return LayIntoFormat(Trim(value), format, IsSeparator);
}

std::string LayIntoFormat(std::string_view data, std::string_view format,
                          bool (*fixed)(std::string_view)) {
  std::string result(format.size(), ' ');
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (fixed(format.substr(i, 1))) {
      result[i] = format[i];
      continue;
    }
    if (next < data.size()) result[i] = data[next];
    ++next;
  }
  return result;
}

std::string TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

}  // namespace fmtinput
