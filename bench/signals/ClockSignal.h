#pragma once

#include "bench/signals/InputSignal.h"

namespace tormix::bench {

// A square wave of a set period on one input, starting high, for a number of periods
// (0: without end); the other inputs stay released (high).
class ClockSignal final : public InputSignal {
 public:
  // Throws std::invalid_argument for a period shorter than 2 ns or an input outside 0..3.
  ClockSignal(simpc::VirtualTime period, unsigned input = 0, std::uint64_t periods = 0);

  InputLevels LevelsAt(simpc::VirtualTime t) override;
  std::optional<simpc::VirtualTime> Length() const override;

 private:
  simpc::VirtualTime period_;
  InputLevels bit_;
  std::uint64_t periods_;
};

}  // namespace tormix::bench
