#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <mutex>

#include "analyser/AnalyserView.h"
#include "analyser/Recording.h"
#include "session/Session.h"
#include "shell/GeneralError.h"

namespace tormix {

class TChangeSampleForm;
class TanlPropForm;

// The analyser display control: the four traces of one recording over time, zoomed and
// scrolled by keyboard, wheel, the page's scroll bar and a rubber band; measures, selects
// and edits events and their markers. The view arithmetic is AnalyserView's; this class
// paints and turns input into its commands. The traces are painted into a picture that is
// kept while the view stays, so a rubber band is drawn over it without painting them again.
class TAnalyser : public QWidget {
  Q_OBJECT

 public:
  TAnalyser(Session& session, Recording& recording, QWidget* parent = nullptr);

  AnalyserView& View() { return view_; }
  const AnalyserView& View() const { return view_; }

  // Pen of the selected events.
  QColor SelectionColor = Qt::red;
  int SelectionWidth = 1;

  // Held around every change of the recording, so that a reader on another thread (the
  // page's shared recording) never sees one half made. Without it nothing is locked.
  using EventsLock = std::function<std::unique_lock<std::mutex>()>;
  void SetEventsLock(EventsLock lock) { lock_ = std::move(lock); }

  // The Change Sample and Properties dialogs its commands open: the program's, or else made
  // by the control when it first needs them.
  void SetForms(TChangeSampleForm* changeSample, TanlPropForm* properties);

  // A rubber band is being dragged.
  bool Dragging() const { return dragging_; }

  // The recording's events were replaced (a capture, a load).
  void RecordingChanged();

  // The commands; each repaints and tells the page's scroll bar.
  void ZoomIn() { Command(std::mem_fn(&AnalyserView::ZoomIn)); }
  void ZoomOut() { Command(std::mem_fn(&AnalyserView::ZoomOut)); }
  void ZoomAll() { Command(std::mem_fn(&AnalyserView::ZoomAll)); }
  void ZoomBack() { Command(std::mem_fn(&AnalyserView::ZoomBack)); }
  void ZoomSelection() { Command(std::mem_fn(&AnalyserView::ZoomSelection)); }
  void MoveLeft() { Command(std::mem_fn(&AnalyserView::MoveLeft)); }
  void MoveRight() { Command(std::mem_fn(&AnalyserView::MoveRight)); }
  void PageLeft() { Command(std::mem_fn(&AnalyserView::PageLeft)); }
  void PageRight() { Command(std::mem_fn(&AnalyserView::PageRight)); }
  void GoToBegin() { Command(std::mem_fn(&AnalyserView::GoToBegin)); }
  void GoToEnd() { Command(std::mem_fn(&AnalyserView::GoToEnd)); }
  void GoToSelection() { Command(std::mem_fn(&AnalyserView::GoToSelection)); }
  void CenterOnMouse() { Command(std::mem_fn(&AnalyserView::CenterOnMouse)); }
  void SelectAll() { Command(std::mem_fn(&AnalyserView::SelectAll)); }
  void Deselect() { Command(std::mem_fn(&AnalyserView::Deselect)); }
  // Selects events a .. b, as a line of the monitor list does.
  void Select(std::int64_t a, std::int64_t b) {
    Command([a, b](AnalyserView& view) { view.Select(a, b); });
  }
  // The page's scroll bar moved to `position` (0 .. AnalyserView::kScrollRange).
  void ScrollTo(int position);

  void DeleteSelectedSamples();
  // The Change Sample dialog for the event under the mouse.
  void ChangeSample();
  void DeleteMarker();
  void DeleteSelectedMarkers();
  void DeleteAllMarkers();
  void NextMarker() { FindMarker(true); }
  void PrevMarker() { FindMarker(false); }
  // The Properties dialog of the recording.
  void Properties();

 signals:
  void OnGetFocus(TAnalyser* sender);
  void OnMouseMove(TAnalyser* sender, const QString& time, qint64 index);
  void OnModified(TAnalyser* sender, bool modified);
  // The view changed: the page updates its scroll bar.
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  template <typename Change>
  void Command(Change change) {
    RunGuarded(session_, [&] {
      change(view_);
      Changed();
    });
  }
  void Changed();
  void SetModified();
  void FindMarker(bool forward);
  void DrawTraces(QPainter& painter) const;
  std::unique_lock<std::mutex> LockEvents() const { return lock_ ? lock_() : std::unique_lock<std::mutex>(); }

  Session& session_;
  EventsLock lock_;
  QPointer<TChangeSampleForm> changeSample_;
  QPointer<TanlPropForm> properties_;
  AnalyserView view_;
  QPixmap traces_;
  bool tracesValid_ = false;
  bool dragging_ = false;
  int anchorX_ = 0;
  int currentX_ = 0;
};

}  // namespace tormix
