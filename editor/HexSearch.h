#pragma once

#include <cstdint>
#include <vector>

namespace tormix {

// Boyer-Moore-Horspool over the image, only over windows that lie wholly inside it.
// Without matchCase the ASCII letters compare without their case (the pattern's and the
// image's alike); every other byte compares exactly.
class HexSearch {
 public:
  HexSearch(const std::vector<std::uint8_t>& pattern, bool matchCase);

  // The first match that begins at `from` or later, or -1.
  std::int64_t Forward(const std::uint8_t* data, std::int64_t size, std::int64_t from) const;
  // The last match that begins at `from` or earlier, or -1.
  std::int64_t Backward(const std::uint8_t* data, std::int64_t size, std::int64_t from) const;

 private:
  template <bool kFolds>
  std::int64_t ForwardIn(const std::uint8_t* data, std::int64_t size, std::int64_t from) const;

  std::vector<std::uint8_t> pattern_;
  bool matchCase_;
  std::int64_t forwardShift_[256];
  std::int64_t backwardShift_[256];
};

}  // namespace tormix
