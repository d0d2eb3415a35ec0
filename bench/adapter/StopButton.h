#pragma once

#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// One press of the analyser adapter's Stop Button. A blocked program cannot be clicked,
// so the bench presses it on schedule: at a virtual time, or after some wall-clock time
// (what a person at the desktop program would do).
struct StopPress {
  enum class Clock { Virtual, Wall };
  Clock clock = Clock::Virtual;
  simpc::VirtualTime at = 0;  // since the simulated PC was switched on, in that clock
  simpc::VirtualTime length = kDefaultLength;

  static constexpr simpc::VirtualTime kDefaultLength = 100'000'000;  // a 100 ms press
};

class StopButton {
 public:
  StopButton() = default;
  StopButton(std::vector<StopPress> presses, const simpc::VirtualClock* clock)
      : presses_(std::move(presses)), clock_(clock) {}

  bool Pressed(simpc::VirtualTime now) const {
    for (const StopPress& press : presses_) {
      const simpc::VirtualTime t = press.clock == StopPress::Clock::Wall && clock_ ? clock_->WallNow() : now;
      if (t >= press.at && t - press.at < press.length) return true;
    }
    return false;
  }

 private:
  std::vector<StopPress> presses_;
  const simpc::VirtualClock* clock_ = nullptr;
};

}  // namespace tormix::bench
