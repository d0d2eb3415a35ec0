#include "shell/QtUiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <exception>

namespace tormix {

namespace {
// While WaitUntil waits for events, a timer of this period wakes it to look at its
// condition again.
constexpr int kWakeMilliseconds = 20;
}  // namespace

QtUiThread::QtUiThread(Session& session) : session_(session) { session_.SetUiThread(this); }

QtUiThread::~QtUiThread() { session_.SetUiThread(nullptr); }

bool QtUiThread::OnUiThread() const { return QThread::currentThread() == context_.thread(); }

void QtUiThread::Post(std::function<void()> task) {
  if (OnUiThread()) {
    task();
    return;
  }
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtUiThread::Call(const std::function<void()>& task) {
  if (OnUiThread()) {
    task();
    return;
  }
  // An exception must not unwind through Qt's event loop: it is carried back to the worker.
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      &context_,
      [&task, &failure] {
        try {
          task();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

void QtUiThread::WaitUntil(const std::function<bool()>& done) {
  QTimer wake;
  wake.start(kWakeMilliseconds);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace tormix
