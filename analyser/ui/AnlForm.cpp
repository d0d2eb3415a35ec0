/*
 * Builds one dockable analyser page and ties its parts together around a single shared recording.
 * A zoom button or the scroll bar drives the control, whose ViewChanged signal then repaints the
 * channel names and the overview strip around it. In the other direction, a line chosen in the
 * monitor list is turned into an event range, which the control selects and, on request, moves to.
 * Running the monitor takes the control's selection, decodes under the recording's lock and
 * refills the list afterwards. Closing, activation and changes of the modified flag are passed on
 * as signals carrying the page, so the window decides what follows.
 */
#include "analyser/ui/AnlForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analyser/OverviewStrip.h"
#include "analyser/ui/Analyser.h"
#include "analyser/ui/AnalyserScrollBar.h"
#include "analyser/ui/MonitorListView.h"
#include "devices/ui/PanelView.h"
#include "shell/GeneralError.h"
#include "shell/QtText.h"

namespace tormix {
namespace {

constexpr int kNamesWidth = 64;  // room for the channel names left of the control
constexpr int kStripGap = 16;    // between the control and the scroll bar, for the overview strip

// The file name without folder and extension.
QString ShortName(const std::string& path) {
  // Either kind of slash ends the folder part, and the last dot starts the extension:
  // "runs/bus.v2.dat" gives "bus.v2". A dot in first place is kept, so ".dat" stays ".dat" instead
  // of becoming empty.
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return ToQString(name);
}

// The control's surroundings: the channel names left of it, the overview strip under it
// (lined up with the scroll bar's track) and the lines along its left and bottom edges.
class TracePanel : public QWidget {
 public:
  explicit TracePanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("TracePanel")); }
  // Both pointers are filled in after construction, because the control is made as this panel's
  // child and the bar later still. Painting copes with either being null: without a control
  // nothing is drawn, without a bar the strip is left out.
  TAnalyser* control = nullptr;
  QScrollBar* bar = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!control) return;
    QPainter painter(this);
    const QRect area = control->geometry();
    const AnalyserView& view = control->View();
    const QFontMetrics metrics(font());
    painter.setPen(Qt::black);
    for (int k = 1; k <= 4; ++k) {
      // Each name is centred on a point 10 pixels above its channel's low level and ends 5 pixels
      // short of the control. Channels count from 1 for LowLevel but from 0 for InputName, hence
      // the k - 1 below.
      const int y = area.top() + view.LowLevel(k) - 10;
      painter.drawText(QRect(0, y - metrics.height() / 2, area.left() - 5, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                       ToQString(view.Events().InputName(static_cast<std::size_t>(k - 1))));
    }
    // QRect's bottom() is the last row inside the rectangle, so bottom() + 1 is the first row
    // below it. The lines must lie outside the control, since a child widget covers what its
    // parent paints beneath it.
    painter.drawLine(area.left() - 1, area.top(), area.left() - 1, area.bottom() + 1);
    painter.drawLine(area.left() - 1, area.bottom() + 1, area.right(), area.bottom() + 1);
    if (!bar) return;
    // The bar sits in another panel, so its position is brought into this panel's coordinates by
    // way of the screen.
    const QPoint barAt = mapFromGlobal(bar->mapToGlobal(QPoint(0, 0)));
    const int arrow = bar->height();
    // An arrow button is taken to be as wide as the bar is high: a bar 400 wide and 16 high leaves
    // a track of 368 pixels, starting 16 to the right of the bar's edge.
    const int width = bar->width() - 2 * arrow;
    if (width <= 0) return;
    const int left = barAt.x() + arrow;
    const int top = area.bottom() + 7;
    // The frame lies one pixel outside the strip, leaving `width` columns and three rows free
    // inside; the red marks below fill those three rows, from top to top + 2.
    painter.drawRect(left - 1, top - 1, width + 1, 4);
    painter.setPen(Qt::red);
    for (int x : OverviewMarks(view, width)) painter.drawLine(left + x, top, left + x, top + 2);
  }
};

}  // namespace

// The labels belong to the bar, so the returned pointers are valid as long as it keeps them. The
// third label is added for its place alone and no pointer to it is returned.
StatusPanels AddStatusPanels(QStatusBar& bar) {
  const auto add = [&bar](const char* name) {
    auto* panel = new QLabel(&bar);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedWidth(70);
    bar.addWidget(panel);
    return panel;
  };
  StatusPanels panels;
  panels.time = add("TimePanel");
  panels.index = add("IndexPanel");
  add("Panel3");
  return panels;
}

void StatusPanels::ShowMouse(const QString& timeText, qint64 event) const {
  time->setText(timeText);
  index->setText(QString::number(event));
}

// The order matters here: the control needs the recording's events, the scroll bar needs the
// control, and the trace panel gets its pointers to both as soon as they exist.
TanlForm::TanlForm(Session& session, QWidget* parent)
    : QDockWidget(QStringLiteral("Analyser"), parent), session_(session), recording_(std::make_shared<SharedRecording>()) {
  setObjectName(QStringLiteral("anlForm"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  splitter_ = new QSplitter(Qt::Horizontal, body);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  column->addWidget(splitter_, 1);

  auto* left = new QWidget(splitter_);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(0);
  auto* traces = new TracePanel(left);
  auto* traceLayout = new QVBoxLayout(traces);
  traceLayout->setContentsMargins(kNamesWidth, 0, 0, kStripGap);
  control_ = new TAnalyser(session_, recording_->Events(), traces);
  // The callback holds a plain pointer, so it does not prolong the recording's life. The lock it
  // returns is the same one that RunMonitor takes.
  control_->SetEventsLock([shared = recording_.get()] { return shared->Lock(); });
  traceLayout->addWidget(control_);
  traces->control = control_;
  leftColumn->addWidget(traces, 1);

  auto* bottom = new QWidget(left);
  bottom->setObjectName(QStringLiteral("BottomPanel"));
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(2, 2, 2, 2);
  const auto button = [this, bottom, row](const char* name, const char* caption, void (TAnalyser::*command)()) {
    auto* made = new QToolButton(bottom);
    made->setObjectName(QString::fromLatin1(name));
    made->setText(QString::fromLatin1(caption));
    // Without focus of their own the buttons leave the keyboard with the widget that had it before
    // the click.
    made->setFocusPolicy(Qt::NoFocus);
    connect(made, &QToolButton::clicked, this, [this, command] { (control_->*command)(); });
    row->addWidget(made);
  };
  button("ZoomInBtn", "Zoom In", &TAnalyser::ZoomIn);
  button("ZoomOutBtn", "Zoom Out", &TAnalyser::ZoomOut);
  button("ZoomBackBtn", "Zoom Back", &TAnalyser::ZoomBack);
  scrollBar_ = new TAnalyserScrollBar(*control_, bottom);
  scrollBar_->setObjectName(QStringLiteral("HScrollBar"));
  row->addWidget(scrollBar_, 1);
  traces->bar = scrollBar_;
  leftColumn->addWidget(bottom);
  // Names and marks are computed from the view while painting, so each change of the view has to
  // repaint the panel as well as the control. The empty qOverload picks the update() without
  // arguments.
  connect(control_, &TAnalyser::ViewChanged, traces, qOverload<>(&QWidget::update));

  auto* monitor = new QWidget(splitter_);
  monitor->setObjectName(QStringLiteral("MonitorPanel"));
  auto* monitorColumn = new QVBoxLayout(monitor);
  monitorColumn->setContentsMargins(2, 2, 2, 2);
  monitor_.DeviceFrame1.Panel.SetText("RunButton", "Run");
  PanelBinding binding = BindDeviceFrame(monitor_.DeviceFrame1);
  // The click handler has to be in the binding before the binding is moved into the panel view
  // below.
  binding.clicks["RunButton"] = [this] { RunMonitor(); };
  auto* selector = new TPanelView(session_, monitor_.DeviceFrame1.Panel, std::move(binding), monitor);
  selector->setObjectName(QStringLiteral("DeviceFrame1"));
  monitorColumn->addWidget(selector);
  list_ = new TMonitorListView(session_, monitor_, monitor);
  monitorColumn->addWidget(list_, 1);
  connect(list_, &TMonitorListView::LineChosen, this, Guarded(session_, [this](int line, bool go) { ChooseLine(line, go); }));
  splitter_->addWidget(left);
  splitter_->addWidget(monitor);
  // All extra width goes to the traces when the page is resized; the monitor panel keeps the width
  // it has.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setSizes({600, kMonitorWidth});

  statusBar_ = new QStatusBar(body);
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setSizeGripEnabled(false);
  panels_ = AddStatusPanels(*statusBar_);
  // A page starts with its own status bar hidden; topLevelChanged shows it once the page floats.
  statusBar_->hide();
  column->addWidget(statusBar_);
  setWidget(body);

  // Docked again, the page's status bar goes; the window's shows the mouse then.
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) { statusBar_->setVisible(floating); });
  connect(control_, &TAnalyser::OnGetFocus, this, [this] { emit Activated(this); });
  recording_->Events().SetModifiedListener([this](bool) { emit ModifiedChanged(this); });
}

TanlForm::~TanlForm() {
  // A reader may keep the recording beyond the page: it must not call back into it.
  recording_->Events().SetModifiedListener(nullptr);
}

void TanlForm::ShowCaption() { setWindowTitle(ShortName(recording_->Events().FileName)); }

void TanlForm::EventsReplaced() {
  control_->RecordingChanged();
  update();
}

void TanlForm::RunMonitor() {
  const AnalyserView& view = control_->View();
  // Stays empty when nothing is selected, which tells the monitor to take all events.
  std::optional<EventRange> selection;
  if (view.Selected()) {
    selection = EventRange{static_cast<std::uint32_t>(view.SelStart()), static_cast<std::uint32_t>(view.SelEnd())};
  }
  {
    // The run may store the device's identifier in the header.
    const auto lock = recording_->Lock();
    monitor_.RunMonitor(recording_->Events(), selection);
  }
  // The lock has been released by now: Refresh reads the panel's lines and not the recording.
  list_->Refresh();
}

void TanlForm::ChooseLine(int line, bool go) {
  if (line < 0) return;
  // A line may stand for no events, in which case the present selection stays as it is.
  const std::optional<EventRange> events = monitor_.LineSelection(static_cast<std::size_t>(line), recording_->Events());
  if (!events) return;
  control_->Select(events->first, events->last);
  // Comes after Select, because the view moves to whatever is selected at that moment.
  if (go) control_->GoToSelection();
}

void TanlForm::ShowMouse(const QString& time, qint64 index) { panels_.ShowMouse(time, index); }

// Index 1 is the monitor panel, the second widget in the splitter; the default width stands in if
// the splitter reports fewer sizes.
int TanlForm::MonitorWidth() const { return splitter_->sizes().value(1, kMonitorWidth); }

void TanlForm::closeEvent(QCloseEvent* event) {
  // The window closes the page once its recording may go.
  event->ignore();
  emit CloseRequested(this);
}

bool TanlForm::event(QEvent* event) {
  // Qt also sends WindowActivate to the children of an activated window, so a docked page would
  // report itself whenever the main window came forward; the floating test prevents that.
  if (event->type() == QEvent::WindowActivate && isFloating()) emit Activated(this);
  return QDockWidget::event(event);
}

}  // namespace tormix
