/*
 * Runs a tabbed window of recordings: menu and key commands pass through named actions to the page
 * held in active_, and pages_ lists the open pages in order. The actions have to exist before the
 * menus, which look them up by name. Focus changes, tab clicks, new pages and closing pages meet
 * in SetActive, which also keeps the window title right. A capture fills a recording of its own on
 * a worker thread, and CaptureFinished swaps the result into the page on the main thread. Settings
 * are read in the constructor and written back in the destructor.
 */
#include "analyser/ui/AnalyserForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>

#include "analyser/AnalyserSettings.h"
#include "analyser/Capture.h"
#include "analyser/LtfFile.h"
#include "analyser/ui/Analyser.h"
#include "analyser/ui/AnlForm.h"
#include "analyser/ui/MonitorListView.h"
#include "analyser/ui/RunAnlForm.h"
#include "ports/LptPins.h"
#include "session/SettingsKeys.h"
#include "shell/GeneralError.h"
#include "shell/QtText.h"
#include "shell/WindowPlacement.h"
#include "shell/e2Main.h"

namespace tormix {
namespace {

constexpr const char* kIoError = "I/O Error";

std::string SettingsSection() { return std::string(kSettingsKey) + "\\Analyser"; }

// The display control's commands that the window's actions carry. The keys of the
// control's own (arrows, Page Up, Page Down) stay its own: the actions only show them, so
// a key acts once, and only on a focused control.
struct ControlCommand {
  // The object name given to the action; Action() finds it by this text, and the menu lists spell
  // it the same way.
  const char* name;
  const char* caption;
  // Null where the command has no key.
  const char* shortcut;
  // True leaves the key to the control: BuildActions then doesn't add the action to the window and
  // narrows its shortcut to widget context.
  bool controlKey;
  void (TAnalyser::*command)();
};

// A new row is enough to get an action that works on the active page; it shows up in a menu only
// when BuildMenus lists its name too.
constexpr ControlCommand kControlCommands[] = {
    {"ZoomInAction", "Zoom In", "Up", true, &TAnalyser::ZoomIn},
    {"ZoomOutAction", "Zoom Out", "Down", true, &TAnalyser::ZoomOut},
    {"ZoomAllAction", "Zoom All", nullptr, false, &TAnalyser::ZoomAll},
    {"ZoomBackAction", "Zoom Back", nullptr, false, &TAnalyser::ZoomBack},
    {"ZoomSelectionAction", "Zoom Selection", nullptr, false, &TAnalyser::ZoomSelection},
    {"SelectAllAction", "Select All", nullptr, false, &TAnalyser::SelectAll},
    {"DeselectAction", "Deselect", nullptr, false, &TAnalyser::Deselect},
    {"DeleteAction", "Delete Selected Samples", "Ctrl+Del", false, &TAnalyser::DeleteSelectedSamples},
    {"GotoBeginAction", "Go to Begin", "Ctrl+Home", false, &TAnalyser::GoToBegin},
    {"GotoEndAction", "Go to End", "Ctrl+End", false, &TAnalyser::GoToEnd},
    {"GotoSelectionAction", "Go to Selection", "Ctrl+S", false, &TAnalyser::GoToSelection},
    {"MoveLeftAction", "MoveLeft", "Left", true, &TAnalyser::MoveLeft},
    {"MoveRightAction", "Move Right", "Right", true, &TAnalyser::MoveRight},
    {"PageLeftAction", "Page Left", "PgUp", true, &TAnalyser::PageLeft},
    {"PageRightAction", "Page Right", "PgDown", true, &TAnalyser::PageRight},
    {"GotoNextMarkerAction", "Next Marker", "F3", false, &TAnalyser::NextMarker},
    {"GotoPrevMarkerAction", "Prev Marker", nullptr, false, &TAnalyser::PrevMarker},
    {"DeleteMarkerAction", "Delete Marker", nullptr, false, &TAnalyser::DeleteMarker},
    {"DeleteSelectedMarkersAction", "Delete Selected Markers", nullptr, false, &TAnalyser::DeleteSelectedMarkers},
    {"DeleteAllMarkersAction", "Delete All Markers", nullptr, false, &TAnalyser::DeleteAllMarkers},
    {"PropertiesAction", "Properties", nullptr, false, &TAnalyser::Properties},
};

// The actions that need a page to act on at all.
constexpr const char* kPageActions[] = {"CloseAction", "SaveAsAction", "SaveAction", "ZoomInAction", "ZoomOutAction"};

// What the left button does, as the cycling action's image shows it.
constexpr const char* kModeActions[] = {"ZoomWindowAction", "MeasureAction", "SelectAction"};
// Runs parallel to kModeActions and to the captions in BuildActions. The index is also cast to
// LeftButtonAction in SetMode, so the order of all of them must change together.
constexpr const char* kModeIcons[] = {"zoom-fit-best", "accessories-calculator", "edit-select-all"};

}  // namespace

// The order matters: BuildMenus and SetMode look actions up through Action(), which throws for a
// name that BuildActions has not made yet.
TAnalyserForm::TAnalyserForm(Session& session, TMainForm& main) : QMainWindow(nullptr), session_(session), main_(main) {
  setObjectName(QStringLiteral("AnalyserForm"));
  setWindowTitle(QString::fromLatin1(kCaption));
  resize(900, 420);
  // The pages are the whole client area: tabs on top, and a page dropped on another
  // becomes a tab beside it.
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::ForceTabbedDocks);
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
  session_.LeftButtonMode = LeftButtonAction::ZoomWindow;
  BuildActions();
  BuildMenus();
  BuildStatusBar();
  RunGuarded(session_, [this] {
    sizeBuffer_ = ReadSizeBuffer(session_);
    const RegistrySection section(session_.Settings(), Hive::CurrentUser, SettingsSection());
    // With no stored value the monitor width falls back to kMonitorWidth, the same value the
    // member starts with.
    splitterPos_ = static_cast<int>(section.ReadInteger("SplitterPos", TanlForm::kMonitorWidth));
    RestoreWindowBounds(*this, session_.Settings(), kWindowValue);
  });
  SetMode(0);
  // No page exists yet, so this starts the window with the actions of kPageActions disabled.
  EnableActions();
  // The page with the focus is the active one, whatever took it (the control, the list,
  // the selector).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Climbs from the focused widget to the page that contains it. The search in pages_ passes
    // over a page that was already taken out by ClosePage. When focus goes nowhere (`now` is null)
    // or to a widget outside the pages, the active page stays as it was.
    for (QWidget* at = now; at; at = at->parentWidget()) {
      auto* page = qobject_cast<TanlForm*>(at);
      if (page && std::find(pages_.begin(), pages_.end(), page) != pages_.end()) {
        SetActive(page);
        return;
      }
    }
  });
  // A click on a tab need not move the focus into the page, so it is moved here; the focusChanged
  // handler above then makes that page active.
  connect(this, &QMainWindow::tabifiedDockWidgetActivated, this, [this](QDockWidget* dock) {
    if (auto* page = qobject_cast<TanlForm*>(dock)) page->Analyser1().setFocus(Qt::TabFocusReason);
  });
}

TAnalyserForm::~TAnalyserForm() {
  // The worker uses session_ through this object, and destroying a joinable std::thread ends the
  // program, so the join has to come first. Without a pressable stop button it waits until the
  // capture ends by itself. The completion the worker posted finds its QPointer to this window
  // cleared and does nothing.
  if (capture_.joinable()) {
    if (StopButtonControl* stop = session_.Platform().PressableStopButton()) stop->PressStopButton();
    capture_.join();
  }
  RunGuarded(session_, [this] {
    RegistrySection section(session_.Settings(), Hive::CurrentUser, SettingsSection());
    section.WriteInteger("SizeBuffer", sizeBuffer_);
    section.WriteInteger("SplitterPos", splitterPos_);
    SaveWindowBounds(*this, session_.Settings(), kWindowValue);
  });
}

QAction& TAnalyserForm::Action(const char* name) const {
  // Only direct children are searched, so an action owned by a page or a menu is not found, even
  // under the same name. A misspelt name throws instead of returning null.
  auto* action = findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  if (!action) throw std::logic_error(std::string("no action ") + name);
  return *action;
}

void TAnalyserForm::OnActive(const std::function<void(TanlForm&)>& command) {
  // The page is taken into a local first because a command may change active_ while it runs, as
  // ClosePage does.
  if (TanlForm* page = active_) command(*page);
}

void TAnalyserForm::BuildActions() {
  // Makes an action owned by this window, which is what lets Action() find it. A null shortcut
  // leaves it without a key and not added to the window.
  const auto make = [this](const char* name, const char* caption, const char* shortcut = nullptr) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (shortcut) {
      action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);  // the shortcut works in this window (and its floating pages) only
    }
    return action;
  };
  // The page is looked up when the action is triggered, not when it is connected, so one action
  // serves whichever page is active then.
  const auto on = [this](QAction* action, std::function<void(TanlForm&)> command) {
    connect(action, &QAction::triggered, this, Guarded(session_, [this, command] { OnActive(command); }));
  };
  for (const ControlCommand& row : kControlCommands) {
    // A control key is withheld from make(), which would otherwise register it for the whole
    // window and take it from the control.
    QAction* action = make(row.name, row.caption, row.controlKey ? nullptr : row.shortcut);
    if (row.controlKey) {
      // Shown in the menus; the control's own key handling acts on it.
      action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    on(action, [command = row.command](TanlForm& page) { (page.Analyser1().*command)(); });
  }
  connect(make("NewAction", "New"), &QAction::triggered, this, Guarded(session_, [this] { NewPage(); }));
  // Does nothing without a run dialog or while a capture is going on. The page is made before the
  // dialog opens, so the capture has a target from the start.
  connect(make("RunAnalyserAction", "Run "), &QAction::triggered, this, Guarded(session_, [this] {
            if (!runForm_ || Capturing()) return;
            if (!active_) NewPage();
            runForm_->Execute();
          }));
  connect(make("RunAnalyserBtnAction", "Run"), &QAction::triggered, this, Guarded(session_, [this] { StartCapture(); }));
  on(make("SaveAction", "Save"), [this](TanlForm& page) { Save(page, false); });
  on(make("SaveAsAction", "Save As"), [this](TanlForm& page) { Save(page, true); });
  on(make("CloseAction", "Close"), [this](TanlForm& page) { ClosePage(page); });
  // An action group is exclusive by default, so checking one mode unchecks the one before it.
  auto* modes = new QActionGroup(this);
  for (int mode = 0; mode < 3; ++mode) {
    static constexpr const char* kCaptions[] = {"Zoom Window", "Measure", "Select"};
    QAction* action = make(kModeActions[mode], kCaptions[mode]);
    action->setCheckable(true);
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(kModeIcons[mode])));
    modes->addAction(action);
    connect(action, &QAction::triggered, this, Guarded(session_, [this, mode] { SetMode(mode); }));
  }
  QAction* cycle = make("LeftBtnModeAction", "");
  cycle->setToolTip(QStringLiteral("Zoom/Measure/Select"));
  // Steps through the modes in a circle: 0 gives 1, 1 gives 2, and 2 gives (2 + 1) % 3 = 0.
  connect(cycle, &QAction::triggered, this,
          Guarded(session_, [this] { SetMode((static_cast<int>(session_.LeftButtonMode) + 1) % 3); }));
  // Going through the active page only makes sure there is one; the page itself is not handed to
  // the dialog here.
  on(make("FindMarkerAction", "Find Marker", "Ctrl+M"), [this](TanlForm&) {
    if (findMarker_) findMarker_->exec();
  });
}

void TAnalyserForm::BuildMenus() {
  // Menus share the action objects rather than copying them, so an enabled, checked or icon change
  // shows in every menu that lists the action.
  const auto menu = [this](const char* name, const char* caption, std::initializer_list<const char*> actions) {
    auto* made = new QMenu(QString::fromLatin1(caption), this);
    made->setObjectName(QString::fromLatin1(name));
    for (const char* action : actions) made->addAction(&Action(action));
    return made;
  };
  editMenu_ = menu("EditMenu", "Edit",
                   {"SelectAction", "SelectAllAction", "DeselectAction", "GotoBeginAction", "GotoEndAction",
                    "GotoSelectionAction", "FindMarkerAction", "GotoNextMarkerAction", "GotoPrevMarkerAction",
                    "DeleteAction", "DeleteSelectedMarkersAction", "DeleteAllMarkersAction"});
  viewMenu_ = menu("ViewMenu", "View",
                   {"ZoomInAction", "ZoomOutAction", "ZoomAllAction", "ZoomBackAction", "ZoomWindowAction",
                    "ZoomSelectionAction", "MeasureAction", "PropertiesAction"});
  analyserMenu_ = menu("AnalyserMenu", "Analyser", {"RunAnalyserAction"});
  popupMenu_ = menu("PopupMenu1", "", {"ZoomInAction", "ZoomOutAction", "ZoomWindowAction", "ZoomSelectionAction",
                                        "ZoomBackAction", "GotoBeginAction", "GotoEndAction", "GotoSelectionAction",
                                        "SelectAction", "DeselectAction", "MeasureAction"});
  // This item belongs to the popup menu, not to the window, so Action("ChangeSampleItem") would
  // not find it. The event it works on is set by the context menu handler in Connect.
  QAction* change = popupMenu_->addAction(QStringLiteral("Change Sample"));
  change->setObjectName(QStringLiteral("ChangeSampleItem"));
  connect(change, &QAction::triggered, this,
          Guarded(session_, [this] { OnActive([](TanlForm& page) { page.Analyser1().ChangeSample(); }); }));
  for (const char* name : {"FindMarkerAction", "GotoNextMarkerAction", "GotoPrevMarkerAction", "DeleteAction",
                           "DeleteMarkerAction", "DeleteSelectedMarkersAction", "CloseAction"}) {
    popupMenu_->addAction(&Action(name));
  }
}

void TAnalyserForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  panels_ = AddStatusPanels(*bar);
}

void TAnalyserForm::SetRunForm(TRunAnlForm* form) {
  runForm_ = form;
  // The dialog's button gets the action that calls StartCapture, not "RunAnalyserAction", which
  // opens the dialog itself.
  if (runForm_) runForm_->SetRunAction(&Action("RunAnalyserBtnAction"));
}

// Connect hands the properties and change sample dialogs to a page when it is made, so call this
// before the first page. The find marker dialog is read at each use and takes effect at once.
void TAnalyserForm::SetDialogs(TanlPropForm* properties, TChangeSampleForm* changeSample, TFindMarkerForm* findMarker) {
  properties_ = properties;
  changeSample_ = changeSample;
  findMarker_ = findMarker;
}

// `mode` must be 0 to 2, as it indexes the mode tables unchecked. setChecked() does not emit
// triggered, so the mode action's handler doesn't call back into here.
void TAnalyserForm::SetMode(int mode) {
  session_.LeftButtonMode = static_cast<LeftButtonAction>(mode);
  Action(kModeActions[mode]).setChecked(true);
  Action("LeftBtnModeAction").setIcon(QIcon::fromTheme(QString::fromLatin1(kModeIcons[mode])));
}

void TAnalyserForm::EnableActions() {
  // Only the actions of kPageActions are greyed out; other page commands stay enabled and do
  // nothing in OnActive when there is no page. Call this after each change of pages_ between empty
  // and not empty.
  for (const char* name : kPageActions) Action(name).setEnabled(!pages_.empty());
}

void TAnalyserForm::SetSizeBuffer(std::uint32_t events) { sizeBuffer_ = ClampSizeBuffer(events); }

std::shared_ptr<SharedRecording> TAnalyserForm::ActiveRecording() {
  return active_ ? active_->Shared() : nullptr;
}

void TAnalyserForm::AddListLine(const std::string& line) {
  OnActive([&line](TanlForm& page) { page.ListBox1().AppendLine(line); });
}

void TAnalyserForm::ClearList() {
  OnActive([](TanlForm& page) { page.ListBox1().ClearList(); });
}

// Wires a new page to the window. NewPage calls it once for each page; a second call would make
// every handler run twice.
void TAnalyserForm::Connect(TanlForm& page) {
  connect(&page, &TanlForm::Activated, this, [this](TanlForm* from) { PageActivated(*from); });
  connect(&page, &TanlForm::CloseRequested, this, Guarded(session_, [this](TanlForm* from) { ClosePage(*from); }));
  connect(&page, &TanlForm::ModifiedChanged, this, [this](TanlForm* from) {
    if (from == active_) UpdateCaption();
  });
  connect(&page.Analyser1(), &TAnalyser::OnMouseMove, this,
          [this, &page](TAnalyser*, const QString& time, qint64 index) { ShowMouse(page, time, index); });
  // One width is kept for the whole window, so the page whose splitter moved last decides what is
  // stored.
  connect(&page.Splitter1(), &QSplitter::splitterMoved, this, [this, &page] { splitterPos_ = page.MonitorWidth(); });
  TAnalyser& control = page.Analyser1();
  control.SetForms(changeSample_, properties_);
  control.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&control, &QWidget::customContextMenuRequested, this, [this, &control](const QPoint& at) {
    // The view is told the click position before the menu opens, because by the time an item is
    // chosen the mouse is over the menu and no longer over the event.
    control.View().MouseAt(at.x());
    popupMenu_->popup(control.mapToGlobal(at));
  });
}

TanlForm* TAnalyserForm::NewPage() {
  show();
  raise();
  auto* page = new TanlForm(session_, this);
  Connect(*page);
  // A tab beside the last docked page; the first docked page of its own.
  const auto docked = std::find_if(pages_.rbegin(), pages_.rend(), [](TanlForm* other) { return !other->isFloating(); });
  if (docked == pages_.rend()) {
    addDockWidget(Qt::TopDockWidgetArea, page);
  } else {
    tabifyDockWidget(*docked, page);
  }
  // The page must be in the list before it is raised and focused, since the focusChanged handler
  // ignores pages that are not in pages_.
  pages_.push_back(page);
  // The page's recording is new: no events, the inputs "Input1" ... "Input4", and no one
  // else holds it yet.
  Recording& recording = page->Events();
  recording.FileName = session_.NextUntitledName();
  recording.CycleTime = session_.portSettings.CycleTime;
  page->ShowCaption();
  page->EventsReplaced();
  page->show();
  page->raise();
  SetActive(page);
  EnableActions();
  page->Analyser1().setFocus(Qt::OtherFocusReason);
  return page;
}

bool TAnalyserForm::OpenRecording(const std::string& fileName) {
  TanlForm* page = NewPage();
  main_.AddRecentFile(fileName);
  bool loaded = false;
  {
    // The lock ends with this block, so a reader on another thread is not held up while the
    // warning box below is open.
    const auto lock = page->Shared()->Lock();
    loaded = LoadRecording(page->Events(), fileName);
  }
  if (!loaded) {
    ShowWarning(session_.Ui(), kIoError);
    return false;
  }
  page->EventsReplaced();
  page->ShowCaption();
  UpdateCaption();
  page->Analyser1().setFocus(Qt::OtherFocusReason);
  {
    const auto lock = page->Shared()->Lock();
    page->Monitor().AfterLoad(page->Events());
  }
  page->ListBox1().Refresh();
  return true;
}

std::string TAnalyserForm::AskSaveName(const std::string& initial) {
  // The recording's own "File Exists. Overwrite?" is the one question the dialog leads to.
  static constexpr const char* kFilter = "Analyser File (*.ltf)|*.ltf|All Files (*.*)|*.*";
  return ChosenSaveName(session_.Ui().AskSaveFileName({"Save As", kFilter, initial, false}), kFilter);
}

// Asks for a name on Save As or when the page is still untitled. An untitled page starts the
// dialog with an empty name, a named one with its own. `target` stays unset on a plain save of a
// named recording, which is then written under the name it has.
bool TAnalyserForm::Save(TanlForm& page, bool askName) {
  Recording& recording = page.Events();
  // A copy, because the name in the recording may be different after the save and is compared with
  // the target below.
  const std::string before = recording.FileName;
  const bool untitled = IsUntitledName(before);
  std::optional<std::string> target;
  if (askName || untitled) {
    const std::string name = AskSaveName(untitled ? std::string() : before);
    if (name.empty()) return false;
    target = name;
  }
  if (!SaveRecording(session_.Ui(), recording, target)) return false;
  if (target && *target != before) main_.AddRecentFile(*target);
  page.ShowCaption();
  UpdateCaption();
  return true;
}

bool TAnalyserForm::CanClose(TanlForm& page) {
  if (!page.Events().Modified()) return true;
  const DialogButton answer =
      session_.Ui().ShowMessage({"Save changes to " + page.Events().FileName + "?", "Warning", DialogIcon::Warning,
                                 {DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::Yes});
  // Yes closes only if the save succeeds, so giving up the name dialog also keeps the page open.
  // No closes without saving, and Cancel keeps the page.
  if (answer == DialogButton::Yes) return Save(page, false);
  return answer == DialogButton::No;
}

// Returns false for a page that is not in the list, so a second request for a page already closed
// asks nothing.
bool TAnalyserForm::ClosePage(TanlForm& page) {
  const auto at = std::find(pages_.begin(), pages_.end(), &page);
  if (at == pages_.end() || !CanClose(page)) return false;
  const auto index = static_cast<std::size_t>(at - pages_.begin());
  // The page leaves the list before it is hidden, so that focus moving about during the hide
  // cannot make it active again.
  pages_.erase(at);
  removeDockWidget(&page);
  page.hide();
  // Deletion waits for the event loop because this may run inside the page's own CloseRequested
  // signal.
  page.deleteLater();
  if (pages_.empty()) {
    SetActive(nullptr);
  } else {
    // The page that moves into the freed place follows, or the last one if there is none: of A, B,
    // C, closing B (index 1) activates C, and closing C (index 2) gives min(2, 1) = 1, which is B.
    TanlForm* next = pages_[std::min(index, pages_.size() - 1)];
    next->raise();
    SetActive(next);
    next->Analyser1().setFocus(Qt::OtherFocusReason);
  }
  EnableActions();
  return true;
}

bool TAnalyserForm::CloseQuery() {
  bool mayClose = true;
  // CanClose stands first in the expression so that every page is asked, even after one has
  // refused. Pages are not closed here, and the loop runs over a copy since a message box may let
  // pages_ change meanwhile.
  for (TanlForm* page : std::vector<TanlForm*>(pages_)) mayClose = CanClose(*page) && mayClose;
  return mayClose;
}

void TAnalyserForm::SetActive(TanlForm* page) {
  // The caption is refreshed on every call, but the signal goes out only when the page really
  // differs, so repeated focus changes within a page don't reach the listeners.
  const bool changed = active_ != page;
  active_ = page;
  UpdateCaption();
  if (changed) emit ActivePageChanged();
}

void TAnalyserForm::PageActivated(TanlForm& page) {
  SetActive(&page);
  // A floating page is this window as far as the File commands go.
  if (page.isFloating()) BindToMainWindow();
}

void TAnalyserForm::BindToMainWindow() {
  main_.BindFileCommands(*this);
  main_.MergeMenus({editMenu_, viewMenu_, analyserMenu_});
}

void TAnalyserForm::UpdateCaption() {
  if (!active_) {
    setWindowTitle(QString::fromLatin1(kCaption));
    return;
  }
  const Recording& recording = active_->Events();
  setWindowTitle(ToQString(recording.FileName + (recording.Modified() ? " - Modified" : "")));
}

void TAnalyserForm::ShowMouse(TanlForm& page, const QString& time, qint64 index) {
  // A floating page shows the mouse position itself; docked pages share this window's status bar.
  if (page.isFloating()) {
    page.ShowMouse(time, index);
  } else {
    panels_.ShowMouse(time, index);
  }
}

// Does nothing while a capture is running. capture_ stays joinable until CaptureFinished joins it,
// so a second start is also refused between the worker's end and the handling of its result.
void TAnalyserForm::StartCapture() {
  if (Capturing()) return;
  TanlForm* page = active_ ? active_.data() : NewPage();
  // The box would come from the worker otherwise.
  if (!RequirePrinterPort(session_)) {
    session_.runAnalyserForm.Close();
    return;
  }
  // The capture fills a recording of its own, so the page keeps its events until the result is
  // complete. The shared pointer keeps it alive across the worker and the posted call.
  auto captured = std::make_shared<Recording>();
  const std::uint32_t capacity = sizeBuffer_;
  QPointer<TanlForm> target(page);
  UiThread* ui = session_.MainThread();
  // Without a main thread to post to, the capture runs right here and blocks until done. No thread
  // was started then, and CaptureFinished skips the join.
  if (!ui) {
    const bool replaced = tormix::RunCapture(session_, *captured, capacity);
    CaptureFinished(target, captured, replaced, nullptr);
    return;
  }
  QPointer<TAnalyserForm> self(this);
  // Session, capacity and target are fixed at the start: a later SetSizeBuffer doesn't affect this
  // run, and switching tabs doesn't redirect its result. `target` and `self` are only examined on
  // the main thread.
  capture_ = std::thread([this, self, ui, target, captured, capacity] {
    bool replaced = false;
    std::exception_ptr failure;
    try {
      replaced = tormix::RunCapture(session_, *captured, capacity);
    } catch (...) {
      // An exception leaving a thread function would end the program, so it is carried to the main
      // thread and thrown again there.
      failure = std::current_exception();
    }
    ui->Post([self, target, captured, replaced, failure] {
      if (self) self->CaptureFinished(target, captured, replaced, failure);
    });
  });
}

void TAnalyserForm::CaptureFinished(QPointer<TanlForm> page, const std::shared_ptr<Recording>& captured, bool replaced,
                                    std::exception_ptr failure) {
  // Joining comes before any return, so Capturing() turns false after failed and empty captures as
  // well. The worker has posted this call as its last step, so the wait is short.
  if (capture_.joinable()) capture_.join();
  if (failure) {
    RunGuarded(session_, [&failure] { std::rethrow_exception(failure); });
    return;
  }
  // The page may have been closed during the capture; its QPointer is then null and the result is
  // dropped.
  if (!replaced || !page) return;
  // A capture replaces the events and the time base, and keeps what the header says.
  Recording& recording = page->Events();
  // The header data is copied into the captured recording first, because the swap below exchanges
  // contents and would otherwise leave the page with the new recording's header.
  captured->SetDescription(recording.Description());
  for (std::size_t k = 0; k < 4; ++k) captured->SetInputName(k, recording.InputName(k));
  captured->SetDeviceId(recording.DeviceId());
  captured->SetHeaderBytes(recording.HeaderBytes());
  {
    // Only the swap is done under the lock, so another thread sees the old events or the new ones,
    // never a mix, and waits only briefly.
    const auto lock = page->Shared()->Lock();
    recording.SwapContents(*captured);
  }
  recording.SetModified(true);
  page->EventsReplaced();
  UpdateCaption();
  EnableActions();
}

bool TAnalyserForm::event(QEvent* event) {
  // Binding happens on each activation, so the main window's File commands and menus follow
  // whichever window was activated last. The event still goes on to the base class.
  if (event->type() == QEvent::WindowActivate) BindToMainWindow();
  return QMainWindow::event(event);
}

}  // namespace tormix
