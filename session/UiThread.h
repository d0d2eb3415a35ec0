#pragma once

#include <functional>

namespace tormix {

// How a worker thread (a script run) reaches the objects of the user-interface thread:
// the message window's list, the script editor's pane, documents and recordings. `Post`
// queues a task and returns; `Call` runs one there and returns when it has run, for what
// a worker must read. Both run the task at once when called on the user-interface thread
// itself. A worker never asks the user anything through them.
class UiThread {
 public:
  virtual ~UiThread() = default;
  virtual void Post(std::function<void()> task) = 0;
  virtual void Call(const std::function<void()>& task) = 0;
  // On the user-interface thread: runs what workers send until `done()` holds. `done` is
  // checked after every task and at least every few milliseconds, so it may also watch a
  // flag that a signal sets.
  virtual void WaitUntil(const std::function<bool()>& done) = 0;
};

}  // namespace tormix
