/*
 * Answers reads of the input pins from a sorted list of steps. The cursor never goes back, so a
 * read for an earlier time still gets the step already reached.
 */
#include "bench/signals/TimedLevels.h"

#include <algorithm>
#include <stdexcept>

namespace tormix::bench {

TimedLevels::TimedLevels(std::uint8_t initialPins, std::vector<Step> steps)
    : initialPins_(initialPins), steps_(std::move(steps)) {
  auto earlier = [](const Step& a, const Step& b) { return a.at < b.at; };
  if (!std::is_sorted(steps_.begin(), steps_.end(), earlier)) {
    throw std::invalid_argument("timed levels: steps out of time order");
  }
}

std::uint8_t TimedLevels::InputPins(simpc::VirtualTime now) {
  while (next_ < steps_.size() && steps_[next_].at <= now) ++next_;
  const std::uint8_t pins = next_ == 0 ? initialPins_ : steps_[next_ - 1].pins;
  // Masking here covers the initial pins and the steps alike.
  return pins & simpc::lpt::kInputPins;
}

}  // namespace tormix::bench
