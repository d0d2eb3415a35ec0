#pragma once

#include <cstdint>
#include <vector>

#include "platform/simpc/LptPeripheral.h"

namespace tormix::bench {

// Input pins that follow a fixed schedule of levels: from each step's time on, the pins
// read that step's levels, until the next step. Drives the status lines and the Stop
// Button where no adapter is plugged in, and serves later as a signal source.
class TimedLevels : public simpc::LptPeripheral {
 public:
  struct Step {
    simpc::VirtualTime at;
    std::uint8_t pins;  // BUSY, ACK, PE, SLCT, ERROR at their status-register bits, 1 = high
  };

  // `initialPins` hold until the first step; steps must come in time order.
  TimedLevels(std::uint8_t initialPins, std::vector<Step> steps);

  void OutputsChanged(std::uint8_t, std::uint8_t, simpc::VirtualTime) override {}
  std::uint8_t InputPins(simpc::VirtualTime now) override;

 private:
  std::uint8_t initialPins_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;  // first step not yet reached; reads come in time order
};

}  // namespace tormix::bench
