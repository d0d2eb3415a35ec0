#include "shell/QtEventPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace tormix {

namespace {
constexpr const char* kHoldsCloseProperty = "tormixHoldsCloseWhileBusy";
}  // namespace

QtEventPump::QtEventPump(Session& session) : session_(session) {
  retry_.setInterval(kRetryMilliseconds);
  connect(&retry_, &QTimer::timeout, this, &QtEventPump::RetryHeld);
  QCoreApplication::instance()->installEventFilter(this);
  session_.SetEventPump(this);
}

QtEventPump::~QtEventPump() {
  session_.SetEventPump(nullptr);
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void QtEventPump::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::HoldCloseWhileBusy(QWidget& window) { window.setProperty(kHoldsCloseProperty, true); }

bool QtEventPump::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Close && type != QEvent::Quit) return false;
  if (!session_.HardwareBusy()) return false;
  if (type == QEvent::Quit) {
    if (watched != QCoreApplication::instance()) return false;
    quitHeld_ = true;
  } else {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->property(kHoldsCloseProperty).toBool()) return false;
    if (std::find(heldCloses_.begin(), heldCloses_.end(), widget) == heldCloses_.end()) {
      heldCloses_.emplace_back(widget);
    }
  }
  // An accepted close event closes the window even when the filter swallowed it.
  event->ignore();
  if (!retry_.isActive()) retry_.start();
  return true;
}

void QtEventPump::RetryHeld() {
  if (session_.HardwareBusy()) return;
  retry_.stop();
  const auto held = std::move(heldCloses_);
  heldCloses_.clear();
  for (const QPointer<QWidget>& widget : held) {
    if (widget) widget->close();  // the window's own close query runs now
  }
  if (quitHeld_) {
    quitHeld_ = false;
    QCoreApplication::quit();
  }
}

}  // namespace tormix
