#pragma once

#include <cstdint>
#include <string_view>

namespace tormix {

enum class PriorityClass { Idle, Normal, High, Realtime };

std::string_view PriorityClassName(PriorityClass priority);

// The program's own process: its id (which the driver's grant request carries) and its
// scheduling priority class.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  virtual std::uint32_t ProcessId() const = 0;
  virtual void SetPriorityClass(PriorityClass priority) = 0;
  virtual PriorityClass GetPriorityClass() const = 0;
};

}  // namespace tormix
