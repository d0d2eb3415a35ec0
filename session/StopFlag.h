#pragma once

#include <atomic>

namespace tormix {

// A request to stop that one side sets and a loop polls: the break of a device operation
// (the status window's Cancel, SIGINT in the CLI) and the stop requests of the workers.
// Nothing is published through the flag, so relaxed order is enough; it is lock-free, so
// a signal handler may set it.
class StopFlag {
 public:
  void Set() { value_.store(true, std::memory_order_relaxed); }
  void Clear() { value_.store(false, std::memory_order_relaxed); }
  bool IsSet() const { return value_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> value_{false};
};

}  // namespace tormix
