#pragma once

#include "session/StopFlag.h"

namespace tormix::cli {

// While a device operation runs, Ctrl-C breaks it the way the status window's Cancel
// does: the first SIGINT sets the session's break flag, so the operation ends cleanly
// (" User Break", supply off, port released); a second one ends the program as usual.
// One at a time; the previous handling comes back when it goes.
class BreakOnInterrupt {
 public:
  explicit BreakOnInterrupt(StopFlag& breakFlag);
  ~BreakOnInterrupt();
  BreakOnInterrupt(const BreakOnInterrupt&) = delete;
  BreakOnInterrupt& operator=(const BreakOnInterrupt&) = delete;

 private:
  using Handler = void (*)(int);
  Handler previous_;
};

}  // namespace tormix::cli
