#pragma once

#include <cstdint>

#include "session/Session.h"

namespace tormix {

// Busy waits counted in iterations of the delay loop: two port reads of the CMOS clock's
// index and data ports, which take a fixed time on the bus whatever the processor's speed.
// `Delay` (iterations per second) comes from the calibration.

// Delay / 1 000 000 × µs, rounded to the nearest integer with ties to even, in extended
// precision.
std::uint64_t MicrosecondsToLoops(std::uint32_t delay, std::uint64_t microseconds);
void DelayMicroseconds(Session& session, std::uint64_t microseconds);
void DelayLoops(Session& session, std::uint64_t loops);
// The other busy wait of the same cost per iteration: an index write (0) to the clock and a
// data read, as the calibration's clock loop does. The device protocols' bit waits use it.
void ClockLoops(Session& session, std::uint64_t loops);

// Priority classes around time-critical work.
void SetRealtimePriority(Session& session);
void SetNormalPriority(Session& session);
void SetHighPriority(Session& session);

// Real-time priority for one device transfer, back to normal on every way out of it.
class RealtimePriorityScope {
 public:
  explicit RealtimePriorityScope(Session& session) : session_(session) { SetRealtimePriority(session_); }
  ~RealtimePriorityScope() { SetNormalPriority(session_); }
  RealtimePriorityScope(const RealtimePriorityScope&) = delete;
  RealtimePriorityScope& operator=(const RealtimePriorityScope&) = delete;

 private:
  Session& session_;
};

}  // namespace tormix
