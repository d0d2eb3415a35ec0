#pragma once

#include <QObject>

#include "session/Session.h"
#include "session/UiThread.h"

namespace tormix {

// The UiThread seam on Qt's event loop: tasks of a worker become queued calls on the
// thread that made this object (the application's), and a blocking call waits for its
// task to have run there. Attaches itself to the session for its lifetime.
class QtUiThread final : public UiThread {
 public:
  explicit QtUiThread(Session& session);
  ~QtUiThread() override;
  QtUiThread(const QtUiThread&) = delete;
  QtUiThread& operator=(const QtUiThread&) = delete;

  void Post(std::function<void()> task) override;
  void Call(const std::function<void()>& task) override;
  void WaitUntil(const std::function<bool()>& done) override;

 private:
  bool OnUiThread() const;

  Session& session_;
  QObject context_;  // lives on the user-interface thread; the queued calls run in its thread
};

}  // namespace tormix
