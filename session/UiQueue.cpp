#include "session/UiQueue.h"

#include <chrono>
#include <exception>
#include <future>

namespace tormix {

namespace {
// How long WaitUntil sleeps between looks at its condition when nothing is queued.
constexpr std::chrono::milliseconds kSlice{20};
}  // namespace

void UiQueue::Post(std::function<void()> task) {
  if (OnOwner()) {
    task();
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  queued_.notify_one();
}

void UiQueue::Call(const std::function<void()>& task) {
  if (OnOwner()) {
    task();
    return;
  }
  // The exception of a task that failed goes back to the worker that asked for it.
  std::promise<void> ran;
  std::future<void> result = ran.get_future();
  Post([&task, &ran] {
    try {
      task();
      ran.set_value();
    } catch (...) {
      ran.set_exception(std::current_exception());
    }
  });
  result.get();
}

std::function<void()> UiQueue::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (tasks_.empty()) queued_.wait_for(lock, kSlice);
  if (tasks_.empty()) return {};
  std::function<void()> task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void UiQueue::WaitUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (std::function<void()> task = Next()) task();
  }
}

}  // namespace tormix
