#pragma once

namespace tormix {

// "Process pending window messages": a device loop calls it after every location, which
// is how the status window's Cancel and its 100 ms refresh reach the user while the
// operation runs on the user-interface thread. The GUI lets its event loop run once; the
// CLI reads the wall clock; tests script what happens between locations.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void ProcessMessages() = 0;
};

}  // namespace tormix
