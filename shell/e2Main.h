#pragma once

#include <QList>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/Session.h"
#include "shell/DocumentWindow.h"
#include "shell/RecentFiles.h"

class QAction;
class QDialog;
class QMenu;
class QToolBar;
class QToolButton;

namespace tormix {

class THelpForm;

// The windows the main window shows, hides and opens files into. They are made after it,
// so the program fills this in as it makes them; the main window reads it when a command
// runs.
struct MainWindowTargets {
  DocumentWindow* images = nullptr;      // the hex editor window
  DocumentWindow* recordings = nullptr;  // the analyser window
  DocumentWindow* scripts = nullptr;     // the script editor
  QWidget* messages = nullptr;
  QWidget* converter = nullptr;
  QDialog* newFile = nullptr;
  QDialog* pulseGenerator = nullptr;
  QDialog* frequencyMeter = nullptr;
  QDialog* hardwareTest = nullptr;
  QDialog* comMonitor = nullptr;
  QDialog* options = nullptr;
  QDialog* serProgUpdate = nullptr;
};

// The main window: a thin bar across the screen with the main menu and the tool bars. It
// shows, hides and opens the working windows, keeps the recent-file list, routes opened
// files by their kind, switches the adapter's supply by hand, and ends the program when it
// closes, after every document was asked.
//
// Menus FileMenu, ToolsMenu, WindowMenu, HelpMenu. Items: NewItem, OpenItem, SaveItem,
// SaveAsItem, CloseItem, PrintItem, ExitItem, RecentFile0 .. RecentFile3; HexDecItem,
// ScriptEditorItem, PulseGeneratorItem, FrequencyMeterItem, PowerItem, HardwareTestItem,
// ComMonitorItem, OptionsItem, SerProgUpdateItem; ProgrammerItem, AnalyserItem,
// MessagesItem, ScriptEditorWindowItem; ContentsItem, AboutItem. Tool bars FileToolBar,
// EditToolBar, WindowToolBar, AnalyserToolBar, ScriptToolBar.
//
// The working windows' commands are found among their QActions by objectName: the hex
// editor window's "Save", "SaveAs", "Close", "Print", "Undo", "Redo", "Cut", "Copy",
// "Paste", "Delete", "Prev", "Next"; the analyser window's "SaveAction", "SaveAsAction",
// "CloseAction", "RunAnalyserAction", "ZoomInAction", "ZoomOutAction",
// "LeftBtnModeAction"; the script editor's "SaveAction", "SaveAsAction", "CloseAction",
// "PrintAction", "UndoAction", "RedoAction", "CutAction", "CopyAction", "PasteAction",
// "DeleteAction", "RunAction", "StopAction". A command a window does not have yet leaves
// its item or button as it was.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = " Veltrano v2.3";
  static constexpr const char* kMainWindowValue = "MainWindow";
  static constexpr const char* kOpenFilter =
      "All Files (*.*)|*.*|Binary File (*.bin)|*.bin|Analyser File (*.ltf)|*.ltf|Intel Hex Format (*.hex)|*.hex|"
      "Motorola S Format (*.s19;*.28;*.s37;*.mot)|*.s19;*.s28;*.s37;*.mot|Script File(*.usc)|*.usc";

  TMainForm(Session& session, MainWindowTargets& targets);
  // At exit: writes "MainWindow", the recent-file list and the port settings.
  ~TMainForm() override;

  // The creation steps, before any other window exists: the printer-port driver's warm
  // poll on the NT family, the program's settings key, the saved bounds, the recent files,
  // the calibration warning, the power command's caption. False when an error stopped them;
  // it was shown in the general error box and the program ends.
  bool FormCreate();
  // Once every window exists: the tool bars take the working windows' commands.
  void WindowsCreated();

  // Called by the working windows after a file was opened or saved.
  void AddRecentFile(const std::string& name);
  // Called by a working window when it becomes active: the File menu's Save, Save As,
  // Close and Print and the shared tool buttons act on that window's own commands.
  void BindFileCommands(QWidget& window);
  // The active working window's own menus, shown between File and Tools (in place of the
  // menus of the window active before).
  void MergeMenus(const QList<QMenu*>& menus);
  // Opens a file in the window of its kind (DocumentKindOf).
  void OpenFile(const std::string& name);

  const RecentFileList& RecentFiles() const { return recentFiles_; }
  // The height the window keeps whatever the user does: the menu bar and the tool bars.
  int PinnedHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A File menu item or tool button that follows the active working window.
  struct BoundCommand {
    QAction* standIn = nullptr;  // what it shows before any window bound it: disabled
    QAction* current = nullptr;
    QMenu* menu = nullptr;           // the File menu, for the menu items
    QToolButton* button = nullptr;   // for the tool buttons
  };

  void BuildMenus();
  void BuildToolBars();
  QAction* AddItem(QMenu& menu, const char* name, const char* caption, const char* hint = nullptr);
  BoundCommand MenuCommand(QMenu& menu, const char* name, const char* caption);
  BoundCommand& ToolCommand(QToolBar& bar, const char* name, const char* caption, const char* icon);
  void Bind(BoundCommand& command, QWidget& window, const char* actionName);
  void PinHeight();
  void ShowRecentFiles();
  void PowerCaption();
  void ToggleWindow(QWidget* window);
  void ShowModal(QDialog* dialog);

  void NewItemClick();
  void OpenItemClick();
  void RecentFileClick(int slot);
  void PowerItemClick();
  void ContentsItemClick();
  void AboutItemClick();

  Session& session_;
  MainWindowTargets& targets_;
  bool created_ = false;
  RecentFileList recentFiles_;
  std::array<QAction*, RecentFileList::kSlots> recentItems_{};

  QMenu* fileMenu_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QAction* newItem_ = nullptr;
  QAction* openItem_ = nullptr;
  QAction* exitItem_ = nullptr;
  QAction* powerItem_ = nullptr;
  std::array<QAction*, 4> windowItems_{};  // Programmer, Analyser, Messages, Script Editor
  BoundCommand save_, saveAs_, close_, print_;
  // The tool buttons, by their place: Save; Undo, Redo, Cut, Copy, Paste, Delete, Prev,
  // Next; the analyser's Run, Zoom In, Zoom Out, mode; the script editor's Run and Stop.
  std::vector<std::unique_ptr<BoundCommand>> tools_;
  BoundCommand* saveButton_ = nullptr;
  std::array<BoundCommand*, 8> editButtons_{};
  std::array<BoundCommand*, 4> analyserButtons_{};
  std::array<BoundCommand*, 2> scriptButtons_{};
  QList<QToolBar*> toolBars_;
  QList<QAction*> mergedMenus_;
  std::unique_ptr<THelpForm> help_;
};

}  // namespace tormix
