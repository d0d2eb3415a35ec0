#include "shell/QtUiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class QtUiThreadTest : public fixtures::GuiTest {};

// A worker's posts and calls run on the application's thread while it waits in the event
// loop; a call's exception goes back to the worker instead of through Qt's loop.
TEST_F(QtUiThreadTest, RunsAWorkersTasksOnTheApplicationsThread) {
  QtUiThread ui(session());
  EXPECT_EQ(session().MainThread(), &ui);
  const std::thread::id application = std::this_thread::get_id();
  std::atomic<bool> done{false};
  bool postedOnApplication = false;
  bool calledOnApplication = false;
  std::string caught;
  std::thread worker([&] {
    ui.Post([&] { postedOnApplication = std::this_thread::get_id() == application; });
    ui.Call([&] { calledOnApplication = std::this_thread::get_id() == application; });
    try {
      ui.Call([] { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    ui.Post([&] { done = true; });
  });
  ui.WaitUntil([&] { return done.load(); });
  worker.join();
  EXPECT_TRUE(postedOnApplication);
  EXPECT_TRUE(calledOnApplication);
  EXPECT_EQ(caught, "refused");
}

}  // namespace
}  // namespace tormix
