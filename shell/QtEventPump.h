#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "session/EventPump.h"
#include "session/Session.h"

namespace tormix {

// "Process pending window messages" for the desktop program, and the gate that keeps the
// hardware's users safe while it is busy. A device operation runs inside a click handler
// and lets the event loop run once per location: Cancel, the status window's refresh and
// every other event go through then. What must not happen while the hardware is held is a
// close of a document (its image is being read or written) or of the program: such a
// close is held back and carried out once the hardware is free again.
//
// The pump attaches itself to the session for its lifetime and watches the whole
// application, so the gate also holds while a worker thread (a script, an instrument)
// has the hardware and the event loop runs normally.
class QtEventPump : public QObject, public EventPump {
  Q_OBJECT

 public:
  explicit QtEventPump(Session& session);
  ~QtEventPump() override;

  void ProcessMessages() override;

  // Marks a top-level window whose close waits while the hardware is busy: a document
  // window, the main window. Other windows (the message window, dialogs) close at once.
  static void HoldCloseWhileBusy(QWidget& window);
  // How often a held close is retried.
  static constexpr int kRetryMilliseconds = 50;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RetryHeld();

  Session& session_;
  QTimer retry_;
  std::vector<QPointer<QWidget>> heldCloses_;
  bool quitHeld_ = false;
};

}  // namespace tormix
