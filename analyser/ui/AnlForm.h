#pragma once

#include <QDockWidget>
#include <memory>

#include "analyser/MonitorPanel.h"
#include "analyser/SharedRecording.h"
#include "session/Session.h"

class QLabel;
class QSplitter;
class QStatusBar;

namespace tormix {

class TAnalyser;
class TAnalyserScrollBar;
class TMonitorListView;

// The three 70-pixel panels of an analyser status bar: "TimePanel" and "IndexPanel", which
// show the mouse's time and event, and a third.
struct StatusPanels {
  QLabel* time = nullptr;
  QLabel* index = nullptr;

  void ShowMouse(const QString& timeText, qint64 event) const;
};
StatusPanels AddStatusPanels(QStatusBar& bar);

// One analyser page ("Analyser"), a dock of the analyser window: the display control with
// the channel names and the overview strip around it, the zoom buttons and the scroll bar
// under it, and behind a splitter the monitor panel (the selector DeviceFrame1 with its
// run button, the list ListBox1). Its recording is shared, so that a reader on another
// thread may finish while the page closes; every change of its events holds its lock.
// While the page floats it shows its own status bar.
class TanlForm : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kMonitorWidth = 200;

  TanlForm(Session& session, QWidget* parent = nullptr);
  ~TanlForm() override;

  TAnalyser& Analyser1() const { return *control_; }
  TMonitorListView& ListBox1() const { return *list_; }
  MonitorPanel& Monitor() { return monitor_; }
  const std::shared_ptr<SharedRecording>& Shared() const { return recording_; }
  Recording& Events() { return recording_->Events(); }
  QStatusBar& StatusBar1() const { return *statusBar_; }
  QSplitter& Splitter1() const { return *splitter_; }

  // The page's caption: the file name without folder and extension.
  void ShowCaption();
  // The events were replaced (capture, load): the view shows them all.
  void EventsReplaced();
  // The selector's run button: decodes the selection, or all events, into the list.
  void RunMonitor();
  // Line `line` of the list: its events selected, and for `go` the view moved to them.
  void ChooseLine(int line, bool go);
  // The mouse's time and event in the page's own status bar.
  void ShowMouse(const QString& time, qint64 index);
  // The monitor panel's width, as the splitter leaves it.
  int MonitorWidth() const;

 signals:
  // The page's own window was activated (it floats), or one of its controls took the focus.
  void Activated(TanlForm* page);
  // The close button of the page: the window asks whether it may close.
  void CloseRequested(TanlForm* page);
  // The recording's modified flag changed.
  void ModifiedChanged(TanlForm* page);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Session& session_;
  std::shared_ptr<SharedRecording> recording_;
  MonitorPanel monitor_;
  QSplitter* splitter_ = nullptr;
  TAnalyser* control_ = nullptr;
  TAnalyserScrollBar* scrollBar_ = nullptr;
  TMonitorListView* list_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  StatusPanels panels_;
};

}  // namespace tormix
