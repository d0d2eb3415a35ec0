#pragma once

#include <optional>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// When the signal source in the socket began to play and when it ends, for the Stop
// Button's schedule. Shared between the source and the base unit's Stop Button, since the
// source may leave the socket before the button does.
class SourcePlayback {
 public:
  void Start(simpc::VirtualTime at, std::optional<simpc::VirtualTime> length) {
    started_ = at;
    length_ = length;
  }
  void Stop() { started_.reset(); }

  std::optional<simpc::VirtualTime> Started() const { return started_; }
  // None while it is not playing or plays without end.
  std::optional<simpc::VirtualTime> EndsAt() const {
    if (!started_ || !length_) return std::nullopt;
    return *started_ + *length_;
  }

 private:
  std::optional<simpc::VirtualTime> started_;
  std::optional<simpc::VirtualTime> length_;
};

}  // namespace tormix::bench
