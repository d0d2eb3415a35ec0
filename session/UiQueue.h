#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "session/UiThread.h"

namespace tormix {

// The user-interface thread of a front end without an event loop (the CLI, tests): tasks
// wait in a queue until the thread that made the queue runs them in WaitUntil.
class UiQueue final : public UiThread {
 public:
  UiQueue() : owner_(std::this_thread::get_id()) {}

  void Post(std::function<void()> task) override;
  void Call(const std::function<void()>& task) override;
  void WaitUntil(const std::function<bool()>& done) override;

 private:
  bool OnOwner() const { return std::this_thread::get_id() == owner_; }
  // Takes the next task, waiting at most one slice for it; empty when none came.
  std::function<void()> Next();

  const std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace tormix
