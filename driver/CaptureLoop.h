#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace tormix::tormixio {

// Status-register bit of the adapter's Stop Button line.
constexpr std::uint8_t kStopButton = 0x08;

// A capture in progress: the run-length coded result goes straight into the caller's
// layout, N counters of `Count` at `times`, then N bytes of values at `values`. The
// counters are stored bytewise, since the caller's buffer need not be aligned.
template <typename Count>
struct CaptureRun {
  std::uint8_t* times;
  std::uint8_t* values;
  Count last;  // N - 1: the entry index at which the buffer is full
  std::uint8_t xorMask;
  std::uint8_t andMask;
  Count k = 0;  // the entry being written
  Count i = 0;  // the iteration: the capture's only time base
  std::uint8_t current = 0;
};

// One iteration of the capture loop on the status byte `s`; true when the capture ends: on
// the Stop Button line, when N-1 changes are recorded, or when the iteration counter would
// wrap (the capture then ends as if full, so no counter ever runs backwards). The timing
// read runs this very function in its second loop, so that the calibration measures what a
// capture iteration really costs.
template <typename Count>
inline bool CaptureIteration(CaptureRun<Count>& run, std::uint8_t s) {
  if (s & kStopButton) return true;
  const auto v = static_cast<std::uint8_t>((s ^ run.xorMask) & run.andMask);
  run.values[run.k] = run.current;
  std::memcpy(run.times + sizeof(Count) * run.k, &run.i, sizeof(Count));
  if (v != run.current) {
    ++run.k;
    run.current = v;
  }
  if (run.i == std::numeric_limits<Count>::max()) return true;
  ++run.i;
  return run.k == run.last;
}

// Samples `readStatus()` until the capture ends and writes the entry of the run in
// progress; returns K, the index of the last entry written (entries 0..K are valid). The
// caller has cleared the buffer and made sure N >= 2.
template <typename Count, typename ReadStatus>
Count Capture(CaptureRun<Count>& run, ReadStatus readStatus) {
  while (!CaptureIteration(run, readStatus())) {
  }
  run.values[run.k] = run.current;
  std::memcpy(run.times + sizeof(Count) * run.k, &run.i, sizeof(Count));
  return run.k;
}

}  // namespace tormix::tormixio
