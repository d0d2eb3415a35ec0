#pragma once

#include <functional>
#include <thread>

#include "session/UiThread.h"

namespace tormix::script {

// The script thread of one run: `body` runs on a thread of its own, and when it has
// returned `terminated` is posted to the user-interface thread, which then frees the
// thread object (its join returns at once, the body being over).
class TExecScript {
 public:
  TExecScript(UiThread& ui, std::function<void()> body, std::function<void()> terminated)
      : thread_([&ui, body = std::move(body), terminated = std::move(terminated)]() mutable {
          body();
          ui.Post(std::move(terminated));
        }) {}
  ~TExecScript() { thread_.join(); }
  TExecScript(const TExecScript&) = delete;
  TExecScript& operator=(const TExecScript&) = delete;

 private:
  std::thread thread_;
};

}  // namespace tormix::script
