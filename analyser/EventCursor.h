#pragma once

#include <cstdint>
#include <span>

namespace tormix {

// Reads a recording's event values one at a time for a decoder that pulls them: from
// `first` up to, not including, `end`. Read() fails once the end is reached, and a decoder
// stops there, wherever it is.
class EventCursor {
 public:
  EventCursor(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end)
      : values_(values), next_(first), end_(end < values.size() ? end : static_cast<std::uint32_t>(values.size())),
        index_(first) {}

  bool Read() {
    if (next_ >= end_) return false;
    index_ = next_++;
    value_ = values_[index_];
    return true;
  }
  // The event read last (the first index before any was read) and its value.
  std::uint32_t Index() const { return index_; }
  std::uint8_t Value() const { return value_; }
  bool Input(int input) const { return (value_ >> (8 - input)) & 1; }

 private:
  std::span<const std::uint8_t> values_;
  std::uint32_t next_;
  std::uint32_t end_;
  std::uint32_t index_;
  std::uint8_t value_ = 0;
};

}  // namespace tormix
