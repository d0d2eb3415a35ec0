#include <algorithm>

#include "ports/Delays.h"
#include "script/HostFunctions.h"

namespace tormix::script {

namespace {
// Iterations between two looks at the stop flag: about a millisecond on a calibrated PC,
// so Stop ends a long wait at once while the flag costs nothing beside the port reads.
constexpr std::int64_t kWaitSlice = 1024;
}  // namespace

void WaitLoops(Session& session, const StopFlag& stop, std::int64_t loops) {
  while (loops > 0 && !stop.IsSet()) {
    const std::int64_t slice = std::min(loops, kWaitSlice);
    DelayLoops(session, static_cast<std::uint64_t>(slice));
    loops -= slice;
  }
}

std::int64_t LoopsFor(const Session& session, std::int64_t microseconds) {
  if (microseconds <= 0) return 0;
  return static_cast<std::int64_t>(MicrosecondsToLoops(session.portSettings.Delay, static_cast<std::uint64_t>(microseconds)));
}

}  // namespace tormix::script
