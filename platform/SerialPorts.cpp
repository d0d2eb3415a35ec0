#include "platform/SerialPorts.h"

#include <algorithm>

namespace tormix {

namespace {
constexpr std::uint64_t kNanosecondsPerMs = 1'000'000;
}

bool IsValidSerialFrame(const SerialState& state) {
  if (state.byteSize < 5 || state.byteSize > 8) return false;
  if (state.parity > serial::kSpaceParity) return false;
  switch (state.stopBits) {
    case serial::kOneStopBit: return true;
    case serial::kOne5StopBits: return state.byteSize == 5;
    case serial::kTwoStopBits: return state.byteSize != 5;
    default: return false;
  }
}

SerialReadRule::SerialReadRule(const SerialTimeouts& timeouts, std::uint32_t size) : size_(size) {
  const bool noTotal = timeouts.readTotalMultiplier == 0 && timeouts.readTotalConstant == 0;
  if (timeouts.readInterval == serial::kMaxTimeout) {
    if (noTotal) {
      atOnce_ = true;
      return;
    }
    if (timeouts.readTotalMultiplier == serial::kMaxTimeout && timeouts.readTotalConstant != 0 &&
        timeouts.readTotalConstant != serial::kMaxTimeout) {
      firstByteEnds_ = true;
      totalNs_ = std::uint64_t{timeouts.readTotalConstant} * kNanosecondsPerMs;
      return;
    }
  }
  if (!noTotal) {
    const std::uint64_t ms =
        std::uint64_t{timeouts.readTotalMultiplier} * size + timeouts.readTotalConstant;
    totalNs_ = ms * kNanosecondsPerMs;
  }
  if (timeouts.readInterval != 0) intervalNs_ = std::uint64_t{timeouts.readInterval} * kNanosecondsPerMs;
}

std::optional<std::uint64_t> SerialReadRule::Deadline(std::uint64_t start,
                                                      std::optional<std::uint64_t> lastByte) const {
  std::optional<std::uint64_t> deadline;
  if (totalNs_) deadline = start + *totalNs_;
  if (intervalNs_ && lastByte) {
    const std::uint64_t gapEnds = *lastByte + *intervalNs_;
    deadline = deadline ? std::min(*deadline, gapEnds) : gapEnds;
  }
  return deadline;
}

std::optional<std::uint64_t> SerialWriteDeadline(const SerialTimeouts& timeouts, std::uint32_t size,
                                                 std::uint64_t start) {
  if (timeouts.writeTotalMultiplier == 0 && timeouts.writeTotalConstant == 0) return std::nullopt;
  const std::uint64_t ms = std::uint64_t{timeouts.writeTotalMultiplier} * size + timeouts.writeTotalConstant;
  return start + ms * kNanosecondsPerMs;
}

}  // namespace tormix
