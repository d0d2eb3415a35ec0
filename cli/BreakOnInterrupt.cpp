#include "cli/BreakOnInterrupt.h"

#include <atomic>
#include <csignal>

namespace tormix::cli {

namespace {

// A signal handler gets no context, so the flag it sets has to be reachable from here.
// It only ever points at the flag of the session whose operation is running.
std::atomic<StopFlag*> interruptTarget{nullptr};
static_assert(std::atomic<StopFlag*>::is_always_lock_free);

void OnInterrupt(int) {
  if (StopFlag* flag = interruptTarget.load(std::memory_order_relaxed)) flag->Set();
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

BreakOnInterrupt::BreakOnInterrupt(StopFlag& breakFlag) {
  interruptTarget.store(&breakFlag, std::memory_order_relaxed);
  previous_ = std::signal(SIGINT, OnInterrupt);
}

BreakOnInterrupt::~BreakOnInterrupt() {
  std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_);
  interruptTarget.store(nullptr, std::memory_order_relaxed);
}

}  // namespace tormix::cli
