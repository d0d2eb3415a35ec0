#pragma once

#include <cstdint>
#include <optional>

#include "session/Session.h"

namespace tormix {

struct TimingCounts {
  std::uint32_t count1 = 0;  // iterations of the clock loop in one second
  std::uint32_t count2 = 0;  // iterations of the capture-like loop in one second
};

struct Calibration {
  std::uint32_t delay = 0;      // delay-loop iterations per second
  std::uint32_t cycleTime = 0;  // one capture iteration, in nanoseconds
};

// The two timing loops, run in user mode as the 9x family does (interrupts stay enabled):
// each counts its iterations between two update flags of the CMOS clock. `samplePort` is
// read once per iteration of the second loop, whose body is a capture iteration without a
// change. Every wait for the flag is bounded, so a clock that never ticks gives zero counts
// instead of hanging.
TimingCounts UserModeTimingLoops(PortBus& ports, std::uint16_t samplePort);

// Derives the calibration from the two counts; nothing when they cannot be one (a zero
// count, or a capture loop no slower than the clock loop).
std::optional<Calibration> CalibrationFromCounts(const TimingCounts& counts);

// Measures `Delay` and `CycleTime` against the CMOS clock: through the driver's timing read
// on the NT family, with the user-mode loops on the 9x family, under the "please wait"
// panel. A failed measurement is reported to the user and gives nothing, so the caller
// keeps the values it had.
std::optional<Calibration> Calibrate(Session& session, std::uint16_t port);

struct DelayTestResult {
  std::uint64_t loops = 0;        // round(delay × 5): five seconds' worth
  std::uint64_t ran = 0;          // the loops run before the second beep
  bool stopped = false;           // the user ended the test early
  std::uint64_t nanoseconds = 0;  // between the two beeps, by the PC's own clock
};

// The five-second check of a delay value: the user times the interval between two beeps.
// The loop runs on a worker while this thread keeps the event pump going, so the "please
// wait" panel stays painted; the session's break flag (Esc, SIGINT) ends it early.
DelayTestResult CheckDelayCalibration(Session& session, std::uint32_t delay);

}  // namespace tormix
