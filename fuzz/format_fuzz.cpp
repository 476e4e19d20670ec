// Fuzz target for the format functions: splits the input into a format and
// a value and checks the documented properties of every function on them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "fuzz/fuzz_input.h"

namespace {

using fmtinput::fuzz::Check;

constexpr char VacantMark = '\xFF';  // the legacy field's mark of a vacated cell

size_t CountOf(std::string_view text, char c) {
  size_t n = 0;
  for (char ch : text) n += ch == c ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fmtinput;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte chooses where the format ends and the value begins.
  const size_t split = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
  const std::string_view format = input.substr(size == 0 ? 0 : 1, split);
  const std::string_view value = input.substr(std::min(size, split + 1));

  const std::string applied = ApplyFormat(value, format);
  Check(applied.size() == format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    if (IsSeparator(format.substr(i, 1))) Check(applied[i] == format[i]);
  }

  const std::string vacant(1, VacantMark);
  const std::string stripped = StripChar(value, vacant);
  Check(stripped.find(VacantMark) == std::string::npos);
  Check(stripped.size() == value.size() - CountOf(value, VacantMark));

  if (IsDecimalFormat(format)) {
    // The places before and after the first '.' of the format and the value.
    const size_t fl = format.find('.');
    const size_t fr = format.size() - fl - 1;
    const size_t value_point = value.find('.');
    const size_t vl = value_point == std::string_view::npos ? value.size() : value_point;
    const size_t vr = value_point == std::string_view::npos ? 0 : value.size() - value_point - 1;
    const std::string aligned = AlignToDecimalFormat(value, format);
    // Never longer than the format's two sides together; exact within the limit.
    Check(aligned.size() <= fl + fr);
    if (fl != 0 && fr != 0 && vl <= fl && vr <= fr) Check(aligned.size() == fl + fr);
  }

  const std::string trimmed = Trim(value);
  Check(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));

  for (size_t i = 0; i < format.size() && i < 64; ++i) {
    const std::string_view f = format.substr(i, 1);
    Check(IsSeparator(f) == (IsLiteral(f) && f[0] != '.'));
    Check(IsLiteralPosition(format, static_cast<int16_t>(i + 1)) == IsLiteral(f));
    if (!value.empty()) {
      const char32_t code =
          AcceptCharacter(static_cast<unsigned char>(f[0]), static_cast<unsigned char>(value[0]));
      Check(code == 0 || code == static_cast<unsigned char>(value[0]));
    }
  }
  Check(IsLiteralPosition(format, static_cast<int16_t>(format.size() + 1)));
  return 0;
}
