/*
 * Shows a recording as four traces in a Qt widget and turns keys, wheel and mouse into movements,
 * selections and edits. The view object maps between pixels, times and event indexes, and most
 * operations reach it as a function handed to Command. Edits change the recording under the event
 * lock and announce the modification after releasing it. Painting reuses a pixmap of the traces
 * until a change or a resize marks it stale.
 */
#include "analyser/ui/Analyser.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLine>
#include <QMouseEvent>
#include <QPainter>
#include <QVector>
#include <QWheelEvent>
#include <algorithm>

#include "analyser/Markers.h"
#include "analyser/TimeText.h"
#include "analyser/TracePlan.h"
#include "analyser/ui/ChangeSampleForm.h"
#include "analyser/ui/PropertiesForm.h"
#include "shell/QtText.h"

namespace tormix {
namespace {

QString TimeString(std::int64_t nanoseconds) { return ToQString(FormatTime(nanoseconds).text); }

}  // namespace

TAnalyser::TAnalyser(Session& session, Recording& recording, QWidget* parent)
    : QWidget(parent), session_(session), view_(recording) {
  setObjectName(QStringLiteral("Analyser"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is down, and the view would lose the
  // mouse position that the marker and sample commands work from.
  setMouseTracking(true);
  // Qt skips erasing the background, so paintEvent has to cover the whole widget; the pixmap does
  // that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// A form left null here is created on first use, with this widget as its parent.
void TAnalyser::SetForms(TChangeSampleForm* changeSample, TanlPropForm* properties) {
  changeSample_ = changeSample;
  properties_ = properties;
}

void TAnalyser::RecordingChanged() { Command(std::mem_fn(&AnalyserView::EventsReplaced)); }

void TAnalyser::Changed() {
  // The flag must drop before the repaint, or paintEvent would copy the old pixmap again.
  tracesValid_ = false;
  update();
  emit ViewChanged();
}

void TAnalyser::SetModified() {
  view_.Events().SetModified(true);
  emit OnModified(this, true);
}

void TAnalyser::ScrollTo(int position) {
  Command([position](AnalyserView& view) { view.ScrollTo(position); });
}

void TAnalyser::DeleteSelectedSamples() {
  Command([this](AnalyserView& view) {
    bool deleted = false;
    {
      // The inner block ends the lock before the signal goes out, so receivers do not run while it
      // is held.
      const auto lock = LockEvents();
      deleted = view.DeleteSelected();
    }
    if (deleted) emit OnModified(this, true);
  });
}

void TAnalyser::ChangeSample() {
  Command([this](AnalyserView& view) {
    Recording& recording = view.Events();
    if (recording.SampleCount() == 0) return;
    // The event is fixed before the form opens, so the later notice to the view names the event
    // the form was given. The form runs without the lock, which is taken just for applying its
    // result.
    const auto event = static_cast<std::uint32_t>(view.MouseIndex());
    if (!changeSample_) changeSample_ = new TChangeSampleForm(this);
    if (!changeSample_->Execute(recording, event)) return;
    {
      const auto lock = LockEvents();
      changeSample_->Apply(recording);
      view.EventChanged(event);
    }
    SetModified();
  });
}

void TAnalyser::DeleteMarker() {
  Command([this](AnalyserView& view) {
    {
      const auto lock = LockEvents();
      // The range is the one event under the mouse. A false result returns before the recording is
      // marked as modified.
      if (!ClearMarkers(view.Events(), view.MouseIndex(), view.MouseIndex())) return;
      view.EventChanged(static_cast<std::uint32_t>(view.MouseIndex()));
    }
    SetModified();
  });
}

void TAnalyser::DeleteSelectedMarkers() {
  Command([this](AnalyserView& view) {
    if (!view.Selected()) return;
    {
      const auto lock = LockEvents();
      ClearMarkers(view.Events(), view.SelStart(), view.SelEnd());
      view.EventsChanged();
    }
    SetModified();
  });
}

void TAnalyser::DeleteAllMarkers() {
  Command([this](AnalyserView& view) {
    {
      const auto lock = LockEvents();
      // Widening to signed 64 bits before subtracting makes the range of an empty recording 0 to
      // -1; unsigned arithmetic would wrap to a huge last index.
      if (!ClearMarkers(view.Events(), 0, static_cast<std::int64_t>(view.Events().SampleCount()) - 1)) return;
      view.EventsChanged();
    }
    SetModified();
  });
}

void TAnalyser::FindMarker(bool forward) {
  const std::uint16_t marker = session_.MarkerToFind;
  if (marker == 0) return;
  Command([&](AnalyserView& view) {
    // The search starts one event past the mouse, so the event under it is passed over. The
    // namespace is spelled out because the method of the same name hides the free function.
    const auto found = tormix::FindMarker(view.Events(), marker, view.MouseIndex() + (forward ? 1 : -1), forward);
    if (!found) {
      ShowWarning(session_.Ui(), "Marker is not Found");
      return;
    }
    view.Select(*found, *found);
    view.GoToSelection();
  });
}

void TAnalyser::Properties() {
  Command([this](AnalyserView& view) {
    if (!properties_) properties_ = new TanlPropForm(this);
    if (!properties_->Execute(view.Events())) return;
    {
      // As with a changed sample, the form has already closed with acceptance when the lock is
      // taken.
      const auto lock = LockEvents();
      properties_->Apply(view.Events());
    }
    SetModified();
  });
}

void TAnalyser::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_.Resize(width(), height());
  tracesValid_ = false;
}

void TAnalyser::paintEvent(QPaintEvent*) {
  if (!tracesValid_ || traces_.deviceIndependentSize().toSize() != size()) {
    // The pixmap has device pixels but is drawn in widget units: an 800 by 200 widget at ratio 2
    // gets 1600 by 400 pixels.
    traces_ = QPixmap(size() * devicePixelRatioF());
    traces_.setDevicePixelRatio(devicePixelRatioF());
    traces_.fill(palette().base().color());
    QPainter tracePainter(&traces_);
    DrawTraces(tracePainter);
    tracesValid_ = true;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, traces_);
  // The band goes over the finished pixmap, so dragging does not redraw the traces. Taking the
  // smaller and larger x allows a drag to the left.
  if (dragging_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(std::min(anchorX_, currentX_), 0), QPoint(std::max(anchorX_, currentX_), height() - 1)));
  }
}

void TAnalyser::DrawTraces(QPainter& painter) const {
  const Recording& recording = view_.Events();
  // An empty recording leaves just the background colour, without strip, base lines or times.
  if (recording.SampleCount() == 0) return;
  const QColor face = palette().button().color();
  const int right = view_.ClientWidth();
  painter.fillRect(0, 0, right, 15, face);
  painter.setPen(Qt::black);
  painter.drawLine(0, 16, right, 16);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  for (int k = 1; k <= 4; ++k) painter.drawLine(0, view_.LowLevel(k), right, view_.LowLevel(k));

  const TracePlan plan = PlanTraces(view_);
  QVector<QLine> plain;
  // Selected lines are collected apart because they need their own pen, and are drawn second so
  // they lie on top.
  QVector<QLine> selected;
  struct Label {
    int x;
    QString text;
  };
  QVector<Label> labels;
  int level[4];
  auto levelOf = [this](int k, std::uint8_t value) {
    return (value & (0x80 >> (k - 1))) != 0 ? view_.HighLevel(k) : view_.LowLevel(k);
  };
  for (int k = 1; k <= 4; ++k) level[k - 1] = levelOf(k, plan.startValue);
  int lastX = 0;
  // Each step draws from the previous x to its own at its first value, then carries its last value
  // on. With input 1 high and a step at x 50 going from 0x80 to 0x00, the line runs high from 0 to
  // 50, an edge falls at 50, and the next step starts low.
  for (const TraceStep& step : plan.steps) {
    QVector<QLine>& lines = step.selected ? selected : plain;
    for (int k = 1; k <= 4; ++k) {
      const int y = levelOf(k, step.first);
      if (y != level[k - 1]) lines.append(QLine(lastX, level[k - 1], lastX, y));
      if (step.x != lastX) lines.append(QLine(lastX, y, step.x, y));
      // A changing input gets a full-height edge even if the step's first and last values agree,
      // so a brief pulse stays visible.
      if ((step.changing & (0x80 >> (k - 1))) != 0) {
        lines.append(QLine(step.x, view_.LowLevel(k), step.x, view_.HighLevel(k)));
      }
      level[k - 1] = levelOf(k, step.last);
    }
    if (step.marker != 0) labels.append({step.markerX, ToQString(MarkerText(step.marker))});
    lastX = step.x;
  }
  painter.setPen(QPen(Qt::blue, 1));
  painter.drawLines(plain);
  painter.setPen(QPen(SelectionColor, SelectionWidth));
  painter.drawLines(selected);

  const QFontMetrics metrics(font());
  painter.setPen(Qt::black);
  painter.setBackground(face);
  // The opaque background blanks whatever lies behind a marker's text. The ascent is added because
  // drawText at a point expects the baseline.
  painter.setBackgroundMode(Qt::OpaqueMode);
  for (const Label& label : labels) painter.drawText(label.x, AnalyserView::kMarkerY + metrics.ascent(), label.text);
  painter.setBackgroundMode(Qt::TransparentMode);
  const int timeY = view_.LowLevel(4) + 5;
  painter.drawText(10, timeY + metrics.ascent(), TimeString(view_.TimeAt(0)));
  painter.drawText(QRect(0, timeY, std::max(right - 10, 0), metrics.height()), Qt::AlignRight | Qt::AlignTop,
                   TimeString(view_.TimeAt(right)));
}

void TAnalyser::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp: return PageLeft();
    case Qt::Key_PageDown: return PageRight();
    case Qt::Key_Left: return MoveLeft();
    case Qt::Key_Right: return MoveRight();
    case Qt::Key_Home: return CenterOnMouse();
    case Qt::Key_End: return ZoomAll();
    case Qt::Key_Up: return ZoomIn();
    case Qt::Key_Down: return ZoomOut();
    // Other keys go to the base class, which lets the parent widget have them.
    default: QWidget::keyPressEvent(event);
  }
}

void TAnalyser::wheelEvent(QWheelEvent* event) {
  const int turn = event->angleDelta().y();
  if (turn == 0) return;
  // The pointer's position is stored first because CenterOnMouse works from it.
  view_.MouseAt(static_cast<int>(event->position().x()));
  CenterOnMouse();
  if (turn > 0) {
    ZoomIn();
  } else {
    ZoomOut();
  }
}

void TAnalyser::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Equal ends mark a plain click, which the release handler ignores.
  anchorX_ = currentX_ = static_cast<int>(event->position().x());
}

void TAnalyser::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  view_.MouseAt(x);
  if (dragging_) {
    currentX_ = x;
    update();
  }
  emit OnMouseMove(this, TimeString(view_.TimeAt(x)), view_.MouseIndex());
}

void TAnalyser::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  // Clears the band from the screen before an action or a message box follows.
  update();
  if (anchorX_ == currentX_) return;
  // The mouse may have been let go outside the control: the band ends at its edge, so a
  // selection past the last event does not turn into one from event 0.
  anchorX_ = std::clamp(anchorX_, 0, view_.ClientWidth());
  currentX_ = std::clamp(currentX_, 0, view_.ClientWidth());
  std::int64_t t1 = view_.TimeAt(anchorX_);
  std::int64_t t2 = view_.TimeAt(currentX_);
  // A leftward drag gives times in reverse; swapping keeps the zoom window in order and the
  // measured time from being negative.
  if (t1 > t2) std::swap(t1, t2);
  switch (session_.LeftButtonMode) {
    case LeftButtonAction::ZoomWindow:
      // The times are captured by reference, so the function has to run before this handler
      // returns.
      return Command([&](AnalyserView& view) { view.ZoomWindow(t1, t2); });
    case LeftButtonAction::Measure:
      // Measuring leaves the view as it is, so it runs guarded without going through Command.
      return static_cast<void>(RunGuarded(session_, [&] {
        session_.Ui().ShowMessage({"Time Measured = " + FormatTime(t2 - t1).text, "Information",
                                   DialogIcon::Information, {DialogButton::Ok}, DialogButton::Ok});
      }));
    case LeftButtonAction::Select:
      return Command([this](AnalyserView& view) { view.Select(view.IndexAt(anchorX_), view.IndexAt(currentX_)); });
  }
}

void TAnalyser::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // A mouse press that moves the focus here also ends in this signal.
  emit OnGetFocus(this);
}

}  // namespace tormix
