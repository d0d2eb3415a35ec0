#pragma once

#include <QWidget>
#include <chrono>

#include "session/Session.h"
#include "session/status/StatusReporter.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tormix {

// The status window: a small borderless panel in the middle of the screen while a device
// operation runs. It names the device and the range, shows what is being done with the
// current offset, offers Cancel (or, while emulating, "Push button to stop"), and ends
// with the result. It shows the session's status reporter, to which it attaches itself.
//
// Controls: DeviceLabel, RangeLabel, StatusLabel, ProgressBar, CancelBtn, PushButtonLabel;
// timers RefreshTimer (the 100 ms refresh, running while an operation shows) and HideTimer
// (the result stays readable for two seconds after the operation ended).
class Te2StatusForm : public QWidget, public StatusDisplay {
  Q_OBJECT

 public:
  // How long the result stays on the screen after the operation ended.
  static constexpr std::chrono::milliseconds kResultVisible{2000};
  // The longest the window waits to be put on the screen before the operation goes on.
  static constexpr std::chrono::milliseconds kExposeTimeout{1000};

  explicit Te2StatusForm(Session& session, QWidget* parent = nullptr);
  ~Te2StatusForm() override;

  // Shown on the screen and painted before this returns, so the operation's first access
  // happens with the window up. Any result still lingering from the last operation goes.
  void Show(const StatusWindowState& state) override;
  void Redraw(const StatusWindowState& state, StatusRedraw what) override;
  // Shows the result at once and returns at once: the operation's power-off and disconnect
  // follow while the result is on the screen, and the window hides itself two seconds
  // later unless a new operation has begun by then.
  void Close(const StatusWindowState& state) override;

  // Whether an operation is running (between Show and Close).
  bool OperationRunning() const { return running_; }

 protected:
  // A close from the window manager is a Cancel while an operation runs; afterwards it
  // takes the result away early.
  void closeEvent(QCloseEvent* event) override;
  // Esc is the window's Cancel, or while emulating its "Push button to stop".
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Cancel and Esc: ask the operation to stop; the operation closes the window itself,
  // with " User Break" to read. While emulating: press the Stop Button where the program
  // can.
  void CancelBtnClick();
  void Apply(const StatusWindowState& state);
  void CentreOnScreen();
  void WaitUntilExposed();

  Session& session_;
  QLabel* deviceLabel_;
  QLabel* rangeLabel_;
  QLabel* statusLabel_;
  QProgressBar* progressBar_;
  QPushButton* cancelBtn_;
  QLabel* pushButtonLabel_;
  QTimer* refreshTimer_;
  QTimer* hideTimer_;
  bool running_ = false;
};

}  // namespace tormix
