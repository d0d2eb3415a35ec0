#include "tests/support/gui/GuiTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace tormix::fixtures {

namespace {

// The offscreen platform says so on every raise() and size hint it cannot pass on; the
// test logs have better things to show.
QtMessageHandler& StandardHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

void QuietAboutPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (StandardHandler()) {
    StandardHandler()(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

QApplication& GuiApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  StandardHandler() = qInstallMessageHandler(QuietAboutPlatformLimits);
  // QApplication keeps references to its arguments for its whole life.
  static int argc = 1;
  static char name[] = "tormix-gui-test";
  static char* argv[] = {name, nullptr};
  return *new QApplication(argc, argv);
}

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() >= timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

void ChooseEntry(QComboBox& box, const QString& text) {
  const int index = box.findText(text, Qt::MatchExactly);
  if (index < 0) throw std::logic_error("no entry \"" + text.toStdString() + "\" in " + box.objectName().toStdString());
  box.showPopup();
  QAbstractItemView& view = *box.view();
  if (!PumpUntil([&] { return view.isVisible(); })) throw std::logic_error("the drop-down list did not open");
  const QModelIndex entry = view.model()->index(index, box.modelColumn(), view.rootIndex());
  view.scrollTo(entry);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(entry).center());
}

void ClickEntry(QListWidget& list, const QString& text) {
  const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
  if (found.size() != 1) {
    throw std::logic_error(std::to_string(found.size()) + " entries \"" + text.toStdString() + "\" in " +
                           list.objectName().toStdString());
  }
  list.scrollToItem(found.front());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
}

void WhenModalShows(std::function<void(QWidget&)> answer, std::chrono::milliseconds timeout) {
  auto* poll = new QTimer(QCoreApplication::instance());
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, waited, timeout, answer = std::move(answer)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      answer(*modal);
    } else if (waited->elapsed() >= timeout.count()) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window came up";
    }
  });
  poll->start();
}

GuiTest::GuiTest() : GuiTest(std::make_unique<BenchSession>()) {}

GuiTest::GuiTest(const std::string& profileText) : GuiTest(BenchSession::WithProfile(profileText)) {}

GuiTest::GuiTest(std::unique_ptr<BenchSession> bench)
    : bench_(std::move(bench)), pump_(std::make_unique<QtEventPump>(bench_->session())) {}

void GuiTest::CalibratePorts() {
  PortSettings& ports = session().portSettings;
  ports.Delay = 500000;
  ports.CycleTime = 1000;
  ports.PrinterPortAddress = 0x378;
  ports.ComPortAddress = 0x2F8;
}

GuiTest::~GuiTest() {
  statusForm_.reset();
  messageForm_.reset();
  pump_.reset();
  PumpEvents();
}

Te2StatusForm& GuiTest::StatusForm() {
  if (!statusForm_) statusForm_ = std::make_unique<Te2StatusForm>(session());
  return *statusForm_;
}

TMessageForm& GuiTest::MessageForm() {
  if (!messageForm_) messageForm_ = std::make_unique<TMessageForm>(session());
  return *messageForm_;
}

}  // namespace tormix::fixtures

// Under the leak sanitizer: fontconfig keeps caches it never frees, whatever the program
// does; they are not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
