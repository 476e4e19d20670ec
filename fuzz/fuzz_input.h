// What every fuzz target needs from its input: a reader that takes the bytes
// front to back (zeros past the end, so that a short input is still a whole
// program), and a check that ends the run as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fmtinput::fuzz {

// A property that must hold: libFuzzer reports the abort with the input.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  // The next byte, or 0 once the input is used up.
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to `length` bytes as a text; shorter when the input runs out.
  std::string Text(size_t length) {
    std::string text;
    while (text.size() < length && !Done()) text.push_back(static_cast<char>(Next()));
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fmtinput::fuzz
