/*
 * Shows the progress of a device operation in a borderless panel and passes the user's wish to
 * stop back to the session's status reporter. The reporter drives it through Show, Redraw and
 * Close, each handing over a state that Apply copies into the controls. While an operation runs, a
 * repeating timer calls the reporter's Tick; after Close a one-shot timer hides the window. The
 * running flag, set in Show and cleared in Close, decides whether a click, Esc or a window close
 * asks the operation to stop.
 */
#include "shell/e2status.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "shell/GeneralError.h"
#include "shell/QtText.h"
#include "shell/WindowPlacement.h"

namespace tormix {

namespace {

constexpr int kPanelWidth = 360;
constexpr int kProgressSteps = 1000;

QLabel* NewLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

Te2StatusForm::Te2StatusForm(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), session_(session) {
  setObjectName(QStringLiteral("e2StatusForm"));
  setAttribute(Qt::WA_DeleteOnClose, false);

  // A borderless window needs an edge of its own to stand out from what is behind it.
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);

  deviceLabel_ = NewLabel("DeviceLabel", panel);
  QFont bold = deviceLabel_->font();
  bold.setBold(true);
  deviceLabel_->setFont(bold);
  rangeLabel_ = NewLabel("RangeLabel", panel);
  rangeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusLabel_ = NewLabel("StatusLabel", panel);

  progressBar_ = new QProgressBar(panel);
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setRange(0, kProgressSteps);
  progressBar_->setTextVisible(false);
  progressBar_->setFixedHeight(10);
  // The bar comes and goes with the offsets; the window keeps its size meanwhile.
  QSizePolicy keepSpace = progressBar_->sizePolicy();
  keepSpace.setRetainSizeWhenHidden(true);
  progressBar_->setSizePolicy(keepSpace);

  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), panel);
  cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  cancelBtn_->setDefault(true);
  pushButtonLabel_ = NewLabel("PushButtonLabel", panel);
  pushButtonLabel_->setText(QStringLiteral("Push button to stop"));
  pushButtonLabel_->setAlignment(Qt::AlignCenter);
  // The label stands where Cancel stands; whichever is shown, the panel keeps its height.
  pushButtonLabel_->setMinimumHeight(cancelBtn_->sizeHint().height());
  // A QLabel has no clicked signal, so its mouse events are watched in eventFilter instead.
  pushButtonLabel_->installEventFilter(this);
  if (session_.Platform().PressableStopButton()) pushButtonLabel_->setCursor(Qt::PointingHandCursor);

  auto* labels = new QHBoxLayout;
  labels->addWidget(deviceLabel_, 1);
  labels->addWidget(rangeLabel_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pushButtonLabel_, 1);
  buttons->addStretch();
  buttons->addWidget(cancelBtn_);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(14, 10, 14, 10);
  inner->setSpacing(8);
  inner->addLayout(labels);
  inner->addWidget(statusLabel_);
  inner->addWidget(progressBar_);
  inner->addLayout(buttons);

  setFixedWidth(kPanelWidth);

  refreshTimer_ = new QTimer(this);
  refreshTimer_->setObjectName(QStringLiteral("RefreshTimer"));
  refreshTimer_->setInterval(kStatusRefreshPeriod);
  hideTimer_ = new QTimer(this);
  hideTimer_->setObjectName(QStringLiteral("HideTimer"));
  hideTimer_->setSingleShot(true);
  // A coarse timer may fire a tenth early; the result is promised for the whole time.
  hideTimer_->setTimerType(Qt::PreciseTimer);
  hideTimer_->setInterval(kResultVisible);

  connect(refreshTimer_, &QTimer::timeout, this, Guarded(session_, [this] { session_.Status().Tick(); }));
  connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
  connect(cancelBtn_, &QPushButton::clicked, this, Guarded(session_, [this] { CancelBtnClick(); }));

  // Attached last, once the controls and timers exist, because the reporter may call Show or
  // Redraw from now on.
  session_.Status().SetDisplay(this);
}

// Detaches, so that the reporter keeps no pointer to a window that is gone.
Te2StatusForm::~Te2StatusForm() { session_.Status().SetDisplay(nullptr); }

void Te2StatusForm::Show(const StatusWindowState& state) {
  // A hide still due from the previous result would otherwise strike during the new operation:
  // begun 1500 ms after the last one ended, it would lose its window 500 ms later.
  hideTimer_->stop();
  running_ = true;
  Apply(state);
  cancelBtn_->setEnabled(true);
  // The texts just applied may change the height, so the size is settled before centring.
  adjustSize();
  CentreOnScreen();
  show();
  raise();
  activateWindow();
  if (state.cancelVisible) cancelBtn_->setFocus(Qt::OtherFocusReason);
  refreshTimer_->start();
  WaitUntilExposed();
  // repaint paints at once, where update would wait for an event loop the operation may not return
  // to for a while.
  repaint();
}

void Te2StatusForm::Redraw(const StatusWindowState& state, StatusRedraw what) {
  Apply(state);
  if (what == StatusRedraw::Progress) raise();
  repaint();
}

void Te2StatusForm::Close(const StatusWindowState& state) {
  running_ = false;
  refreshTimer_->stop();
  // Apply shows the bar again if the final state still yields a progress, so the hide below has to
  // follow it.
  Apply(state);
  // The result replaces the progress; Cancel has nothing left to stop.
  progressBar_->hide();
  cancelBtn_->setEnabled(false);
  repaint();
  hideTimer_->start();
}

// The event is ignored in both cases, so Qt does not close the window by itself; a running
// operation keeps its window until it has really stopped.
void Te2StatusForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (running_) {
    RunGuarded(session_, [this] { CancelBtnClick(); });
  } else {
    hideTimer_->stop();
    hide();
  }
}

void Te2StatusForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    RunGuarded(session_, [this] { CancelBtnClick(); });
    return;
  }
  QWidget::keyPressEvent(event);
}

// Shared by the button, Esc, the label and a window close. The reporter's state, not the control
// used, picks between a Cancel and a press of the Stop Button.
void Te2StatusForm::CancelBtnClick() {
  if (!running_) return;
  if (session_.Status().State().cancelVisible) {
    session_.Status().Cancel();
  } else {
    session_.Status().PushStopButton(session_.Platform().PressableStopButton());
  }
}

bool Te2StatusForm::eventFilter(QObject* watched, QEvent* event) {
  // "Push button to stop" is a control where the program can press the Stop Button.
  if (watched == pushButtonLabel_ && event->type() == QEvent::MouseButtonRelease) {
    RunGuarded(session_, [this] { CancelBtnClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Te2StatusForm::Apply(const StatusWindowState& state) {
  deviceLabel_->setText(ToQString(state.deviceLabel));
  rangeLabel_->setText(ToQString(state.rangeLabel));
  statusLabel_->setText(ToQString(state.text));
  cancelBtn_->setVisible(state.cancelVisible);
  pushButtonLabel_->setVisible(!state.cancelVisible);
  const auto progress = ProgressOf(state);
  // Without a progress value the bar keeps its old position and is just hidden. The cast cuts the
  // fraction off: 0.25 gives 250 and 0.9996 gives 999, so the full 1000 needs a progress of 1.
  if (progress) progressBar_->setValue(static_cast<int>(*progress * kProgressSteps));
  progressBar_->setVisible(progress.has_value());
}

void Te2StatusForm::CentreOnScreen() {
  // On the screen the user works on: that of the active window, else the primary one.
  QWidget* active = QApplication::activeWindow();
  QScreen* screen = active && active != this ? active->screen() : QGuiApplication::primaryScreen();
  if (screen) tormix::CentreOnScreen(*this, *screen);
}

// Handles events by hand until the window system reports the window as exposed, or gives up after
// 1000 ms so that the operation is not held up for good. windowHandle() is null until the native
// window exists, hence the double test. User input is handled here too, so a Cancel click or a
// timer tick can arrive before Show returns.
void Te2StatusForm::WaitUntilExposed() {
  QElapsedTimer waited;
  waited.start();
  while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeTimeout.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
}

}  // namespace tormix
