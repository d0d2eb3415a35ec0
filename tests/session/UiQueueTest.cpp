#include "session/UiQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tormix {
namespace {

// What a worker posts and calls runs on the queue's thread, in order, while that thread
// waits; a call's exception goes back to the worker that made it.
TEST(UiQueue, RunsAWorkersTasksOnItsOwnThreadInOrder) {
  UiQueue ui;
  const std::thread::id owner = std::this_thread::get_id();
  std::vector<std::string> ran;
  std::atomic<bool> done{false};
  std::string caught;
  int fetched = 0;
  std::thread worker([&] {
    ui.Post([&] { ran.push_back(std::this_thread::get_id() == owner ? "post on owner" : "post elsewhere"); });
    ui.Call([&] { fetched = 42; });
    try {
      ui.Call([] { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    ui.Post([&] { done = true; });
  });
  ui.WaitUntil([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(ran, std::vector<std::string>{"post on owner"});
  EXPECT_EQ(fetched, 42);
  EXPECT_EQ(caught, "refused");
}

// On its own thread nothing waits: a task runs at once, so a user-interface handler that
// calls through the seam cannot block itself.
TEST(UiQueue, RunsTasksAtOnceOnItsOwnThread) {
  UiQueue ui;
  int calls = 0;
  ui.Post([&] { ++calls; });
  ui.Call([&] { ++calls; });
  EXPECT_EQ(calls, 2);
}

// The condition is looked at again without a task, so a flag that a signal handler sets
// ends the wait.
TEST(UiQueue, WaitUntilSeesAConditionThatNoTaskSet) {
  UiQueue ui;
  std::atomic<bool> flag{false};
  std::thread setter([&] { flag = true; });
  ui.WaitUntil([&] { return flag.load(); });
  setter.join();
  SUCCEED();
}

}  // namespace
}  // namespace tormix
