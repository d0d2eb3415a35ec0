#include "shell/calibrating.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include "shell/QtText.h"

namespace tormix {

namespace {
// The longest the panel waits to be put on the screen before the busy loop goes on.
constexpr int kExposeTimeoutMilliseconds = 1000;
}  // namespace

TCalibratingForm::TCalibratingForm(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), session_(session) {
  setObjectName("CalibratingForm");
  setWindowTitle("Calibrating");
  // Without a window frame the panel draws its own raised edge.
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  label_ = new QLabel(panel);
  label_->setObjectName("CalibratingLabel");
  label_->setAlignment(Qt::AlignCenter);
  QFont bold = label_->font();
  bold.setBold(true);
  label_->setFont(bold);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(24, 18, 24, 18);
  inner->addWidget(label_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);
  session_.calibratingForm.SetListener([this](const CalibratingForm& model) { Follow(model); });
  Follow(session_.calibratingForm);
}

TCalibratingForm::~TCalibratingForm() { session_.calibratingForm.SetListener(nullptr); }

void TCalibratingForm::Follow(const CalibratingForm& model) {
  label_->setText(ToQString(model.Caption()));
  if (model.Visible()) {
    ShowPainted();
  } else {
    hide();
  }
}

void TCalibratingForm::ShowPainted() {
  adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
  QElapsedTimer waited;
  waited.start();
  while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeTimeoutMilliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  repaint();
}

}  // namespace tormix
