#include "shell/e2Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <span>

#include "ports/CalibrationWarning.h"
#include "ports/LptPins.h"
#include "ports/PortSettingsStore.h"
#include "session/HardwareBusy.h"
#include "session/SettingsKeys.h"
#include "shell/FileFilter.h"
#include "shell/FileRouting.h"
#include "shell/GeneralError.h"
#include "shell/HelpForm.h"
#include "shell/ParportWarmPoll.h"
#include "shell/QtEventPump.h"
#include "shell/QtText.h"
#include "shell/WindowPlacement.h"
#include "shell/about.h"

namespace tormix {

namespace {

constexpr const char* kPowerOnCaption = "Power ON";
constexpr const char* kPowerOffCaption = "Power OFF";
// Below the tool bars, so that their lower edge does not touch the window's border.
constexpr int kBottomMargin = 2;

// A file name as a menu caption: every character as it is, "&" too.
QString LiteralCaption(const std::string& text) { return ToQString(text).replace('&', "&&"); }

// Which of a working window's commands the File menu and the shared tool buttons follow
// while it is active, by the window's component name; null: the item keeps its binding.
struct FileBinding {
  const char* window;
  const char* save;
  const char* saveAs;
  const char* close;
  const char* print;
  // Undo, Redo, Cut, Copy, Paste, Delete. Redo is bound wherever Undo is, so that the
  // button never acts on a window that is no longer the active one.
  std::array<const char*, 6> edit;
};

constexpr FileBinding kFileBindings[] = {
    {"HexEditForm", "Save", "SaveAs", "Close", "Print", {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete"}},
    {"AnalyserForm", "SaveAction", "SaveAsAction", "CloseAction", nullptr, {}},
    {"ScriptEditForm", "SaveAction", "SaveAsAction", "CloseAction", "PrintAction",
     {"UndoAction", "RedoAction", "CutAction", "CopyAction", "PasteAction", "DeleteAction"}},
};

// The tool buttons that show another window's commands, with what they show before that
// window offers them.
struct ToolSlot {
  const char* name;
  const char* caption;
  const char* icon;  // from the icon theme; without one the button shows its caption
  const char* action;  // the command of the window the button starts with
};

constexpr ToolSlot kEditSlots[] = {
    {"UndoButton", "Undo", "edit-undo", "Undo"},     {"RedoButton", "Redo", "edit-redo", "Redo"},
    {"CutButton", "Cut", "edit-cut", "Cut"},         {"CopyButton", "Copy", "edit-copy", "Copy"},
    {"PasteButton", "Paste", "edit-paste", "Paste"}, {"DeleteButton", "Delete", "edit-delete", "Delete"},
    {"PrevButton", "Prev", "go-previous", "Prev"},   {"NextButton", "Next", "go-next", "Next"},
};
constexpr ToolSlot kAnalyserSlots[] = {
    {"AnalyserRunButton", "Run ", "media-playback-start", "RunAnalyserAction"},
    {"ZoomInButton", "Zoom In", "zoom-in", "ZoomInAction"},
    {"ZoomOutButton", "Zoom Out", "zoom-out", "ZoomOutAction"},
    {"LeftBtnModeButton", "Zoom/Measure/Select", "edit-select-all", "LeftBtnModeAction"},
};
constexpr ToolSlot kScriptSlots[] = {
    {"ScriptRunButton", "Run", "media-playback-start", "RunAction"},
    {"ScriptStopButton", "Stop", "media-playback-stop", "StopAction"},
};

// Outside a desktop that names an icon theme the tool bars would show bare captions, too
// wide for one row; the theme that the program's set-up installs is taken then.
void UseIconTheme() {
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
    QIcon::setThemeName("Adwaita");
  }
}

QIcon ThemeIcon(const char* name) { return name ? QIcon::fromTheme(QString::fromLatin1(name)) : QIcon(); }

QAction* FindCommand(QWidget& window, const char* name) {
  return name ? window.findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

TMainForm::TMainForm(Session& session, MainWindowTargets& targets) : session_(session), targets_(targets) {
  setObjectName("MainForm");
  setWindowTitle(kCaption);
  setContextMenuPolicy(Qt::NoContextMenu);  // the tool bars stay where they are
  UseIconTheme();
  BuildMenus();
  BuildToolBars();
  // A bar across the top of the screen until the saved bounds say otherwise.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    setGeometry(area.left(), area.top(), area.width(), 72);
  }
  PinHeight();
  QtEventPump::HoldCloseWhileBusy(*this);
}

TMainForm::~TMainForm() {
  if (!created_) return;  // nothing was read, so nothing is written back
  RunGuarded(session_, [this] {
    SaveWindowBounds(*this, session_.Settings(), kMainWindowValue);
    recentFiles_.Save(session_.Settings());
    SavePortSettings(session_);
    session_.Settings().Flush();
  });
}

bool TMainForm::FormCreate() {
  created_ = RunGuarded(session_, [this] {
    DisableParportWarmPoll(session_);
    session_.Settings().CreateKey(Hive::CurrentUser, kSettingsKey);
    fileMenu_->addSeparator();
    RestoreWindowBounds(*this, session_.Settings(), kMainWindowValue);
    PinHeight();
    const RecentFileList::Slots stored = RecentFileList::ReadSlots(session_.Settings());
    for (std::size_t slot = 0; slot < stored.size(); ++slot) {
      QAction* item = fileMenu_->addAction(LiteralCaption(stored[slot]));
      item->setObjectName(QString("RecentFile%1").arg(slot));
      item->setData(ToQString(stored[slot]));
      item->setVisible(!stored[slot].empty());
      const int index = static_cast<int>(slot);
      connect(item, &QAction::triggered, this, Guarded(session_, [this, index] { RecentFileClick(index); }));
      recentItems_[slot] = item;
    }
    recentFiles_.Load(stored);
    // The port settings were loaded by the start-up, before any window.
    if (NeedsCalibration(session_.portSettings)) ShowWarning(session_.Ui(), kCalibrationWarningText);
    PowerCaption();
  });
  return created_;
}

void TMainForm::WindowsCreated() {
  DocumentWindow* initial[] = {targets_.images, targets_.recordings, targets_.scripts};
  const std::pair<std::span<BoundCommand* const>, std::span<const ToolSlot>> groups[] = {
      {editButtons_, kEditSlots}, {analyserButtons_, kAnalyserSlots}, {scriptButtons_, kScriptSlots}};
  for (std::size_t group = 0; group < std::size(groups); ++group) {
    if (!initial[group]) continue;
    for (std::size_t i = 0; i < groups[group].first.size(); ++i) {
      Bind(*groups[group].first[i], initial[group]->Window(), groups[group].second[i].action);
    }
  }
}

void TMainForm::BuildMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
  fileMenu_->setObjectName("FileMenu");
  newItem_ = AddItem(*fileMenu_, "NewItem", "New", "New File");
  newItem_->setIcon(ThemeIcon("document-new"));
  connect(newItem_, &QAction::triggered, this, Guarded(session_, [this] { NewItemClick(); }));
  openItem_ = AddItem(*fileMenu_, "OpenItem", "Open", "Open File");
  openItem_->setIcon(ThemeIcon("document-open"));
  connect(openItem_, &QAction::triggered, this, Guarded(session_, [this] { OpenItemClick(); }));
  save_ = MenuCommand(*fileMenu_, "SaveItem", "Save");
  saveAs_ = MenuCommand(*fileMenu_, "SaveAsItem", "Save As");
  close_ = MenuCommand(*fileMenu_, "CloseItem", "Close");
  print_ = MenuCommand(*fileMenu_, "PrintItem", "Print");
  exitItem_ = AddItem(*fileMenu_, "ExitItem", "Exit");
  connect(exitItem_, &QAction::triggered, this, &QWidget::close);

  toolsMenu_ = menuBar()->addMenu("&Tools");
  toolsMenu_->setObjectName("ToolsMenu");
  // A device operation switches the supply too: the caption is brought up to date each
  // time the menu opens, so it always names what the next click does.
  connect(toolsMenu_, &QMenu::aboutToShow, this, Guarded(session_, [this] { PowerCaption(); }));
  connect(AddItem(*toolsMenu_, "HexDecItem", "Hex-Dec Converter"), &QAction::triggered, this,
          Guarded(session_, [this] {
            if (!targets_.converter) return;
            targets_.converter->show();
            targets_.converter->raise();
          }));
  connect(AddItem(*toolsMenu_, "ScriptEditorItem", "Script Editor"), &QAction::triggered, this,
          Guarded(session_, [this] {
            if (!targets_.scripts) return;
            targets_.scripts->Window().show();
            targets_.scripts->Window().raise();
          }));
  connect(AddItem(*toolsMenu_, "PulseGeneratorItem", "Pulse Generator"), &QAction::triggered, this,
          Guarded(session_, [this] { ShowModal(targets_.pulseGenerator); }));
  connect(AddItem(*toolsMenu_, "FrequencyMeterItem", "Frequency Meter"), &QAction::triggered, this,
          Guarded(session_, [this] { ShowModal(targets_.frequencyMeter); }));
  powerItem_ = AddItem(*toolsMenu_, "PowerItem", kPowerOnCaption);
  connect(powerItem_, &QAction::triggered, this, Guarded(session_, [this] { PowerItemClick(); }));
  connect(AddItem(*toolsMenu_, "HardwareTestItem", "Hardware Test"), &QAction::triggered, this,
          Guarded(session_, [this] { ShowModal(targets_.hardwareTest); }));
  connect(AddItem(*toolsMenu_, "ComMonitorItem", "Com Port Monitor"), &QAction::triggered, this,
          Guarded(session_, [this] { ShowModal(targets_.comMonitor); }));
  connect(AddItem(*toolsMenu_, "OptionsItem", "Options"), &QAction::triggered, this,
          Guarded(session_, [this] { ShowModal(targets_.options); }));
  connect(AddItem(*toolsMenu_, "SerProgUpdateItem", "Serial Programmer Update"), &QAction::triggered, this,
          Guarded(session_, [this] { ShowModal(targets_.serProgUpdate); }));

  QMenu* windowMenu = menuBar()->addMenu("&Window");
  windowMenu->setObjectName("WindowMenu");
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    const char* icon;
    QWidget* (*window)(MainWindowTargets&);
  } windowItems[] = {
      {"ProgrammerItem", "Programmer", "Show/Hide Programmer-Hex Editor", "media-flash",
       [](MainWindowTargets& t) { return t.images ? &t.images->Window() : nullptr; }},
      {"AnalyserItem", "Analyser", "Show/Hide Analyser", "applications-engineering",
       [](MainWindowTargets& t) { return t.recordings ? &t.recordings->Window() : nullptr; }},
      {"MessagesItem", "Messages", "Show/Hide Messages", "dialog-information",
       [](MainWindowTargets& t) { return t.messages; }},
      {"ScriptEditorWindowItem", "Script Editor", "Show/Hide Script Editor", "text-x-script",
       [](MainWindowTargets& t) { return t.scripts ? &t.scripts->Window() : nullptr; }},
  };
  for (std::size_t i = 0; i < std::size(windowItems); ++i) {
    const auto& item = windowItems[i];
    windowItems_[i] = AddItem(*windowMenu, item.name, item.caption, item.hint);
    windowItems_[i]->setIcon(ThemeIcon(item.icon));
    connect(windowItems_[i], &QAction::triggered, this,
            Guarded(session_, [this, window = item.window] { ToggleWindow(window(targets_)); }));
  }

  QMenu* helpMenu = menuBar()->addMenu("&Help");
  helpMenu->setObjectName("HelpMenu");
  connect(AddItem(*helpMenu, "ContentsItem", "Contents"), &QAction::triggered, this,
          Guarded(session_, [this] { ContentsItemClick(); }));
  connect(AddItem(*helpMenu, "AboutItem", "About"), &QAction::triggered, this,
          Guarded(session_, [this] { AboutItemClick(); }));
}

void TMainForm::BuildToolBars() {
  const auto addBar = [this](const char* name) {
    QToolBar* bar = addToolBar(QString::fromLatin1(name));
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    toolBars_ << bar;
    return bar;
  };
  QToolBar* files = addBar("FileToolBar");
  files->addAction(newItem_);
  files->addAction(openItem_);
  saveButton_ = &ToolCommand(*files, "SaveButton", "Save", "document-save");

  QToolBar* edit = addBar("EditToolBar");
  for (std::size_t i = 0; i < std::size(kEditSlots); ++i) {
    editButtons_[i] = &ToolCommand(*edit, kEditSlots[i].name, kEditSlots[i].caption, kEditSlots[i].icon);
  }
  QToolBar* windows = addBar("WindowToolBar");
  for (QAction* item : windowItems_) windows->addAction(item);
  QToolBar* analyser = addBar("AnalyserToolBar");
  for (std::size_t i = 0; i < std::size(kAnalyserSlots); ++i) {
    analyserButtons_[i] =
        &ToolCommand(*analyser, kAnalyserSlots[i].name, kAnalyserSlots[i].caption, kAnalyserSlots[i].icon);
  }
  QToolBar* script = addBar("ScriptToolBar");
  for (std::size_t i = 0; i < std::size(kScriptSlots); ++i) {
    scriptButtons_[i] = &ToolCommand(*script, kScriptSlots[i].name, kScriptSlots[i].caption, kScriptSlots[i].icon);
  }
}

QAction* TMainForm::AddItem(QMenu& menu, const char* name, const char* caption, const char* hint) {
  QAction* item = menu.addAction(QString::fromLatin1(caption));
  item->setObjectName(name);
  if (hint) {
    item->setToolTip(hint);
    item->setStatusTip(hint);
  }
  return item;
}

TMainForm::BoundCommand TMainForm::MenuCommand(QMenu& menu, const char* name, const char* caption) {
  BoundCommand command;
  command.standIn = AddItem(menu, name, caption);
  command.standIn->setEnabled(false);
  command.current = command.standIn;
  command.menu = &menu;
  return command;
}

TMainForm::BoundCommand& TMainForm::ToolCommand(QToolBar& bar, const char* name, const char* caption,
                                                const char* icon) {
  auto command = std::make_unique<BoundCommand>();
  command->standIn = new QAction(QString::fromLatin1(caption), this);
  command->standIn->setIcon(ThemeIcon(icon));
  command->standIn->setEnabled(false);
  command->current = command->standIn;
  command->button = new QToolButton(&bar);
  command->button->setObjectName(name);
  command->button->setDefaultAction(command->standIn);
  command->button->setAutoRaise(true);
  bar.addWidget(command->button);
  tools_.push_back(std::move(command));
  return *tools_.back();
}

void TMainForm::Bind(BoundCommand& command, QWidget& window, const char* actionName) {
  QAction* target = FindCommand(window, actionName);
  if (!target || target == command.current) return;
  if (command.menu) {
    command.menu->insertAction(command.current, target);
    command.menu->removeAction(command.current);
  }
  if (command.button) {
    command.button->removeAction(command.current);
    command.button->setDefaultAction(target);
  }
  command.current = target;
}

void TMainForm::BindFileCommands(QWidget& window) {
  for (const FileBinding& binding : kFileBindings) {
    if (window.objectName() != QLatin1String(binding.window)) continue;
    Bind(save_, window, binding.save);
    Bind(saveAs_, window, binding.saveAs);
    Bind(close_, window, binding.close);
    Bind(print_, window, binding.print);
    Bind(*saveButton_, window, binding.save);
    for (std::size_t i = 0; i < binding.edit.size(); ++i) Bind(*editButtons_[i], window, binding.edit[i]);
  }
}

void TMainForm::MergeMenus(const QList<QMenu*>& menus) {
  for (QAction* merged : mergedMenus_) menuBar()->removeAction(merged);
  mergedMenus_.clear();
  for (QMenu* menu : menus) {
    menuBar()->insertAction(toolsMenu_->menuAction(), menu->menuAction());
    mergedMenus_ << menu->menuAction();
  }
}

void TMainForm::AddRecentFile(const std::string& name) {
  if (!recentFiles_.Add(name)) return;
  ShowRecentFiles();
}

void TMainForm::ShowRecentFiles() {
  const std::vector<std::string>& names = recentFiles_.Names();
  for (std::size_t i = 0; i < names.size() && i < recentItems_.size(); ++i) {
    if (!recentItems_[i]) continue;
    recentItems_[i]->setText(LiteralCaption(names[i]));
    recentItems_[i]->setData(ToQString(names[i]));
    recentItems_[i]->setVisible(true);
  }
}

void TMainForm::OpenFile(const std::string& name) {
  DocumentWindow* target = nullptr;
  switch (DocumentKindOf(name)) {
    case DocumentKind::Recording:
      target = targets_.recordings;
      break;
    case DocumentKind::Script:
      target = targets_.scripts;
      break;
    case DocumentKind::Image:
      target = targets_.images;
      break;
  }
  if (target) target->OpenDocument(name);
}

void TMainForm::NewItemClick() { ShowModal(targets_.newFile); }

void TMainForm::OpenItemClick() {
  const std::string name = session_.Ui().AskOpenFileName({"Open", kOpenFilter, {}, false}).fileName;
  if (!name.empty()) OpenFile(name);
}

void TMainForm::RecentFileClick(int slot) {
  const std::string name = ToStdString(recentItems_[static_cast<std::size_t>(slot)]->data().toString());
  if (!name.empty()) OpenFile(name);
}

void TMainForm::PowerCaption() { powerItem_->setText(IsPowerOn(session_) ? kPowerOffCaption : kPowerOnCaption); }

void TMainForm::PowerItemClick() {
  // Switching the supply under a running operation would cut its device off.
  HardwareBusyScope hardware(session_);
  if (!hardware.Claimed()) {
    session_.Ui().Beep();
    return;
  }
  if (IsPowerOn(session_)) {
    powerItem_->setText(kPowerOnCaption);
    PowerOff(session_);
  } else {
    powerItem_->setText(kPowerOffCaption);
    PowerOn(session_);
  }
}

void TMainForm::ContentsItemClick() {
  const std::string path = HelpFilePath(session_.ProgramDirectory);
  if (!help_) help_ = std::make_unique<THelpForm>();
  if (!help_->OpenContents(path)) ShowWarning(session_.Ui(), "Cannot open the help file " + path);
}

void TMainForm::AboutItemClick() {
  TAboutForm about(OwnVersion(), this);
  about.exec();
}

void TMainForm::ToggleWindow(QWidget* window) {
  if (!window) return;
  if (window->isVisible()) {
    window->hide();
  } else {
    window->show();
    window->raise();
  }
}

void TMainForm::ShowModal(QDialog* dialog) {
  if (dialog) dialog->exec();
}

int TMainForm::PinnedHeight() const {
  int tools = 0;
  for (const QToolBar* bar : toolBars_) tools = std::max(tools, bar->sizeHint().height());
  return menuBar()->sizeHint().height() + tools + kBottomMargin;
}

void TMainForm::PinHeight() { setFixedHeight(PinnedHeight()); }

bool TMainForm::event(QEvent* event) {
  // A new font or style changes what the bars need.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) PinHeight();
  return QMainWindow::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  // Every window is asked, even after a no, so each unsaved document gets its question.
  for (DocumentWindow* window : {targets_.recordings, targets_.images, targets_.scripts}) {
    if (!window) continue;
    bool answer = false;
    if (!RunGuarded(session_, [&] { answer = window->CloseQuery(); })) answer = false;
    mayClose = mayClose && answer;
  }
  if (!mayClose) {
    event->ignore();
    return;
  }
  event->accept();
  QCoreApplication::quit();
}

}  // namespace tormix
