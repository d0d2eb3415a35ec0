#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tormix {

enum class PriorityClass { Idle, Normal, High, Realtime };

std::string_view PriorityClassName(PriorityClass priority);

// How much of each period the system lets real-time threads run before it holds them.
struct RealtimeBudget {
  std::int64_t runtimeMicroseconds;
  std::int64_t periodMicroseconds;
};

// The program's own process: its id (which the driver's grant request carries) and its
// scheduling priority class.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  virtual std::uint32_t ProcessId() const = 0;
  virtual void SetPriorityClass(PriorityClass priority) = 0;
  virtual PriorityClass GetPriorityClass() const = 0;
  // Where the system throttles real-time threads (Linux: kernel.sched_rt_runtime_us), their
  // budget; none where it does not.
  virtual std::optional<RealtimeBudget> RealtimeThrottle() const { return std::nullopt; }
};

}  // namespace tormix
