/*
 * Plays back a sorted list of level changes through a cursor that moves on with time, so a run of
 * calls in time order walks the list once.
 */
#include "bench/signals/LevelSteps.h"

#include <algorithm>
#include <stdexcept>

namespace tormix::bench {

LevelSteps::LevelSteps(InputLevels initial, std::vector<Step> steps, simpc::VirtualTime length)
    : initial_(initial & kAllInputsHigh), steps_(std::move(steps)), length_(length) {
  auto earlier = [](const Step& a, const Step& b) { return a.at < b.at; };
  if (!std::is_sorted(steps_.begin(), steps_.end(), earlier)) {
    throw std::invalid_argument("timed levels: steps out of time order");
  }
  for (Step& step : steps_) step.levels &= kAllInputsHigh;
  if (!steps_.empty()) length_ = std::max(length_, steps_.back().at);
}

InputLevels LevelSteps::LevelsAt(simpc::VirtualTime t) {
  if (t < last_) next_ = 0;
  last_ = t;
  while (next_ < steps_.size() && steps_[next_].at <= t) ++next_;
  // next_ is one past the step in force: with steps at 10 and 20, t = 10 moves it to 1 and step 0
  // answers.
  return next_ == 0 ? initial_ : steps_[next_ - 1].levels;
}

}  // namespace tormix::bench
