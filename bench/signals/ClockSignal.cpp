/*
 * Works out a square wave from the time alone and keeps nothing between calls, so times may come
 * in any order at the same cost.
 */
#include "bench/signals/ClockSignal.h"

#include <stdexcept>

namespace tormix::bench {

ClockSignal::ClockSignal(simpc::VirtualTime period, unsigned input, std::uint64_t periods)
    : period_(period), bit_(static_cast<InputLevels>(1u << (input & 3))), periods_(periods) {
  if (period < 2) throw std::invalid_argument("a clock's period is at least 2 ns");
  if (input > 3) throw std::invalid_argument("a clock plays on Input1 to Input4");
}

InputLevels ClockSignal::LevelsAt(simpc::VirtualTime t) {
  if (periods_ && t / period_ >= periods_) return kAllInputsHigh;
  // The division rounds down, so an odd period has the longer low half: 5 ns is high at 0 and 1,
  // low at 2 to 4.
  const bool high = t % period_ < period_ / 2;
  return high ? kAllInputsHigh : static_cast<InputLevels>(kAllInputsHigh & ~bit_);
}

std::optional<simpc::VirtualTime> ClockSignal::Length() const {
  if (!periods_) return std::nullopt;
  return period_ * periods_;
}

}  // namespace tormix::bench
