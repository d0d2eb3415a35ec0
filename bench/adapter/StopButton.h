#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/simpc/VirtualClock.h"
#include "bench/signals/SourcePlayback.h"

namespace tormix::bench {

// One press of the analyser adapter's Stop Button. A blocked program cannot be clicked,
// so the bench presses it on schedule: at a virtual time, after some wall-clock time (what
// a person at the desktop program would do), some time after the signal source began to
// play, or some time after it ended.
struct StopPress {
  enum class Clock { Virtual, Wall, SourceStart, SourceEnd };
  Clock clock = Clock::Virtual;
  simpc::VirtualTime at = 0;  // since the simulated PC was switched on, or the source's start or end
  simpc::VirtualTime length = kDefaultLength;

  static constexpr simpc::VirtualTime kDefaultLength = 100'000'000;  // a 100 ms press
};

class StopButton {
 public:
  StopButton() = default;
  StopButton(std::vector<StopPress> presses, const simpc::VirtualClock* clock,
             std::shared_ptr<const SourcePlayback> source = nullptr)
      : presses_(std::move(presses)), clock_(clock), source_(std::move(source)) {}

  // A press from the program, the bench's stand-in for a finger on the button: it goes
  // down the next time the adapter looks at the button, from any thread, and stays down
  // for a default press.
  void PressNow() { manual_->requested.store(true); }

  bool Pressed(simpc::VirtualTime now) const {
    // Looked at on every port access: a plain load, and the exchange only once it is set.
    if (manual_->requested.load(std::memory_order_relaxed) && manual_->requested.exchange(false)) manual_->downAt.store(now);
    const simpc::VirtualTime down = manual_->downAt.load();
    if (down != kNotPressed && now >= down && now - down < StopPress::kDefaultLength) return true;
    for (const StopPress& press : presses_) {
      const auto since = Origin(press.clock, now);
      if (!since) continue;
      const simpc::VirtualTime t = *since;
      if (t >= press.at && t - press.at < press.length) return true;
    }
    return false;
  }

 private:
  static constexpr simpc::VirtualTime kNotPressed = std::numeric_limits<simpc::VirtualTime>::max();
  struct ManualPress {
    std::atomic<bool> requested{false};
    std::atomic<simpc::VirtualTime> downAt{kNotPressed};
  };

  // The time on the press's clock; none while that clock has not begun (no source playing).
  std::optional<simpc::VirtualTime> Origin(StopPress::Clock clock, simpc::VirtualTime now) const {
    std::optional<simpc::VirtualTime> origin;
    switch (clock) {
      case StopPress::Clock::Virtual: return now;
      case StopPress::Clock::Wall: return clock_ ? clock_->WallNow() : now;
      case StopPress::Clock::SourceStart: origin = source_ ? source_->Started() : std::nullopt; break;
      case StopPress::Clock::SourceEnd: origin = source_ ? source_->EndsAt() : std::nullopt; break;
    }
    if (!origin || now < *origin) return std::nullopt;
    return now - *origin;
  }

  std::vector<StopPress> presses_;
  const simpc::VirtualClock* clock_ = nullptr;
  std::shared_ptr<const SourcePlayback> source_;
  std::shared_ptr<ManualPress> manual_ = std::make_shared<ManualPress>();
};

}  // namespace tormix::bench
