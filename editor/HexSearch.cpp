/*
 * Finds a byte pattern in a buffer by the Boyer-Moore-Horspool method, forwards or backwards, and
 * returns the match's offset or -1. The constructor prepares the pattern and one shift table per
 * direction. When case is ignored, pattern and data must go through the same folding, or the
 * shifts would skip matches.
 */
#include "editor/HexSearch.h"

#include <array>
#include <cstring>

namespace tormix {

namespace {

// Folds ASCII letters alone; bytes from 128 up compare exactly.
constexpr std::array<std::uint8_t, 256> kFold = [] {
  std::array<std::uint8_t, 256> fold{};
  for (int b = 0; b < 256; ++b) fold[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
  return fold;
}();

}  // namespace

HexSearch::HexSearch(const std::vector<std::uint8_t>& pattern, bool matchCase) : pattern_(pattern), matchCase_(matchCase) {
  if (!matchCase_) {
    for (std::uint8_t& b : pattern_) b = kFold[b];
  }
  const auto m = static_cast<std::int64_t>(pattern_.size());
  for (int b = 0; b < 256; ++b) forwardShift_[b] = backwardShift_[b] = m;
  // The last byte is left out so that no shift is zero, and later positions overwrite earlier ones
  // to keep the smallest shift. For "abca" this gives a 3, b 2, c 1.
  for (std::int64_t k = 0; k + 1 < m; ++k) forwardShift_[pattern_[static_cast<std::size_t>(k)]] = m - 1 - k;
  for (std::int64_t k = m - 1; k >= 1; --k) backwardShift_[pattern_[static_cast<std::size_t>(k)]] = k;
}

template <bool kFolds>
std::int64_t HexSearch::ForwardIn(const std::uint8_t* data, std::int64_t size, std::int64_t from) const {
  const auto m = static_cast<std::int64_t>(pattern_.size());
  const std::uint8_t* pattern = pattern_.data();
  const std::uint8_t last = pattern[m - 1];
  // i is the last byte of the window.
  for (std::int64_t i = from + m - 1; i < size;) {
    const std::uint8_t at = kFolds ? kFold[data[i]] : data[i];
    if (at == last) {
      const std::uint8_t* window = data + i - m + 1;
      std::int64_t k = m - 2;
      if constexpr (kFolds) {
        while (k >= 0 && kFold[window[k]] == pattern[k]) --k;
      } else {
        // The last byte has already matched, so m - 1 bytes remain to compare.
        if (std::memcmp(window, pattern, static_cast<std::size_t>(m - 1)) == 0) k = -1;
      }
      if (k < 0) return i - m + 1;
    }
    i += forwardShift_[at];
  }
  return -1;
}

std::int64_t HexSearch::Forward(const std::uint8_t* data, std::int64_t size, std::int64_t from) const {
  // ForwardIn reads the pattern's last byte unconditionally, so an empty pattern must stop here.
  if (pattern_.empty() || from < 0) return -1;
  return matchCase_ ? ForwardIn<false>(data, size, from) : ForwardIn<true>(data, size, from);
}

std::int64_t HexSearch::Backward(const std::uint8_t* data, std::int64_t size, std::int64_t from) const {
  const auto m = static_cast<std::int64_t>(pattern_.size());
  // Keeps size - m from going negative; the start is then capped there, so from may lie beyond the
  // end.
  if (m == 0 || m > size) return -1;
  const auto fold = [this](std::uint8_t b) { return matchCase_ ? b : kFold[b]; };
  // i is the first byte of the window.
  for (std::int64_t i = std::min(from, size - m); i >= 0;) {
    std::int64_t k = 0;
    while (k < m && fold(data[i + k]) == pattern_[static_cast<std::size_t>(k)]) ++k;
    if (k == m) return i;
    i -= backwardShift_[fold(data[i])];
  }
  return -1;
}

}  // namespace tormix
