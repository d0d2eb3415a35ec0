#pragma once

#include <vector>

#include "bench/signals/InputSignal.h"

namespace tormix::bench {

// A list of timed levels: from each step's time on, the inputs have that step's levels,
// until the next step. The protocol masters compile their transactions into one.
class LevelSteps final : public InputSignal {
 public:
  struct Step {
    simpc::VirtualTime at;
    InputLevels levels;
  };

  // `initial` holds until the first step; `length` is when the signal ends (at least the
  // last step's time). Throws std::invalid_argument for steps out of time order.
  LevelSteps(InputLevels initial, std::vector<Step> steps, simpc::VirtualTime length);

  InputLevels LevelsAt(simpc::VirtualTime t) override;
  std::optional<simpc::VirtualTime> Length() const override { return length_; }
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  InputLevels initial_;
  std::vector<Step> steps_;
  simpc::VirtualTime length_;
  std::size_t next_ = 0;  // the first step not yet reached
  simpc::VirtualTime last_ = 0;
};

}  // namespace tormix::bench
