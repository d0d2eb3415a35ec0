#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "shell/QtEventPump.h"
#include "shell/e2status.h"
#include "shell/message.h"
#include "tests/support/BenchSession.h"

class QComboBox;
class QListWidget;

namespace tormix::fixtures {

// The one QApplication of a GUI test program: on the offscreen platform unless the
// environment names another, made on first use and kept until the program ends (it must
// outlive every widget, which static destruction would not promise).
QApplication& GuiApplication();

// Lets the event loop run once.
void PumpEvents();
// Runs the event loop until `done` holds or the time is up; returns done().
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Runs the event loop for a while.
void PumpFor(std::chrono::milliseconds time);

// The child of `root` of type T with the given objectName; a test that asks for one that
// does not exist fails with the name.
template <typename T = QObject>
T& Child(const QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  if (!found) throw std::logic_error("no child \"" + std::string(name) + "\" of " + root.objectName().toStdString());
  return *found;
}

// Chooses the entry with that text in a drop-down list as a user does: opens the list and
// clicks the entry. The entry must exist.
void ChooseEntry(QComboBox& box, const QString& text);
// Clicks the entry with that text in a list; it must be there once.
void ClickEntry(QListWidget& list, const QString& text);

// Runs `answer` on the next modal window (a message box) once it is up, from inside its
// own event loop; fails the test when none comes within the time.
void WhenModalShows(std::function<void(QWidget&)> answer, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// What every GUI test starts from: a session on the bench with recorded dialogs and an
// in-memory settings store, the Qt event pump attached to it, and the program's status and
// message windows, made when a test first asks for them.
class GuiTest : public ::testing::Test {
 protected:
  GuiTest();
  // On the bench a profile's text describes (BenchSession::WithProfile).
  explicit GuiTest(const std::string& profileText);
  ~GuiTest() override;

  Session& session() { return bench_->session(); }
  BenchSession& bench() { return *bench_; }
  RecordingDialogs& dialogs() { return bench_->dialogs(); }
  MemoryRegistry& settings() { return bench_->settings(); }
  QtEventPump& pump() { return *pump_; }
  // Calibrated and with both ports (printer port 378h, serial port 2F8h), so that the main
  // window's start warns of nothing.
  void CalibratePorts();

  Te2StatusForm& StatusForm();
  TMessageForm& MessageForm();
  // Destroys the message window as the program does at exit (it writes its bounds).
  void DestroyMessageForm() { messageForm_.reset(); }

 private:
  QApplication& app_ = GuiApplication();
  explicit GuiTest(std::unique_ptr<BenchSession> bench);

  std::unique_ptr<BenchSession> bench_;
  std::unique_ptr<QtEventPump> pump_;
  std::unique_ptr<Te2StatusForm> statusForm_;
  std::unique_ptr<TMessageForm> messageForm_;
};

}  // namespace tormix::fixtures
