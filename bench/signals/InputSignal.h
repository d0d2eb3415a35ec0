#pragma once

#include <cstdint>
#include <optional>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// The levels a signal source puts on the analyser adapter's four inputs: bit 0 is Input1
// ... bit 3 Input4, a set bit a high line.
using InputLevels = std::uint8_t;
constexpr InputLevels kAllInputsHigh = 0x0F;

// What a source plays, in time since it started. Asked once per sample of the analyser,
// so an answer takes constant time (amortised over a run of calls in time order).
class InputSignal {
 public:
  virtual ~InputSignal() = default;
  // The levels at `t`. Calls come in time order; an earlier `t` than the last starts the
  // signal over.
  virtual InputLevels LevelsAt(simpc::VirtualTime t) = 0;
  // How long it plays before it has nothing more to say; none for a signal without end.
  virtual std::optional<simpc::VirtualTime> Length() const = 0;
};

}  // namespace tormix::bench
