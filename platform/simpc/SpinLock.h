#pragma once

#include <atomic>

namespace tormix::simpc {

// The bus is held for a few nanoseconds per access, far less than a mutex's sleep and
// wake-up would cost, so waiting threads spin.
class SpinLock {
 public:
  void lock() {
    while (locked_.exchange(true, std::memory_order_acquire)) {
      while (locked_.load(std::memory_order_relaxed)) Relax();
    }
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::atomic<bool> locked_{false};
};

}  // namespace tormix::simpc
