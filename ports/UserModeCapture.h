#pragma once

#include <cstdint>
#include <limits>

#include "platform/Cpu.h"
#include "platform/PortBus.h"

namespace tormix {

// The capture loop the program runs itself where it has port access (the 9x family), with
// interrupts disabled. It takes the same samples, iteration for iteration, as the driver's
// capture read, and stores the same result: entry j of `times`/`values` is the j-th run of
// equal samples (its value, and the iteration at which the next run began), entry K the
// run in progress when the capture ended; K is returned.
//
// The capture ends on the Stop Button line (status bit 3), when N-1 changes are recorded,
// or when the iteration counter would wrap: it then ends as if full, so that no time ever
// runs backwards.
template <typename Count>
struct UserCaptureBuffer {
  Count* times;
  std::uint8_t* values;
  Count capacity;  // N, at least 2
};

inline constexpr std::uint8_t kCaptureStopBit = 0x08;

template <typename Count, typename ReadStatus>
Count UserModeCaptureLoop(UserCaptureBuffer<Count> buffer, std::uint8_t andMask, std::uint8_t xorMask,
                          ReadStatus readStatus) {
  const Count last = static_cast<Count>(buffer.capacity - 1);
  Count j = 0;
  Count c = 0;
  std::uint8_t v = 0;
  for (;;) {
    const std::uint8_t s = readStatus();
    if (s & kCaptureStopBit) break;
    const auto x = static_cast<std::uint8_t>((s ^ xorMask) & andMask);
    buffer.values[j] = v;
    buffer.times[j] = c;
    if (x != v) {
      ++j;
      v = x;
    }
    if (c == std::numeric_limits<Count>::max()) break;
    ++c;
    if (j == last) break;
  }
  buffer.values[j] = v;
  buffer.times[j] = c;
  return j;
}

// The loop on the printer port at `base` (its status register at base + 1), with the
// processor's interrupts off for the whole capture. `capacity` must be at least 2.
std::uint32_t UserModeCapture(PortBus& ports, Cpu& cpu, std::uint16_t base, std::uint8_t andMask, std::uint8_t xorMask,
                              UserCaptureBuffer<std::uint32_t> buffer);

}  // namespace tormix
