#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/SafeSave.h"
#include "script/ScriptFileText.h"
#include "script/ScriptRunner.h"
#include "script/ScriptTargets.h"
#include "script/ScriptWindows.h"
#include "session/Session.h"
#include "shell/DocumentWindow.h"

class QAction;
class QMenu;

namespace tormix {

class TMainForm;
class TMessagePane;
class TScriptMemo;

// The "Script Editor": one script as plain text ("EditMemo") over the message pane
// ("MsgMemo") behind a movable splitter, saved and loaded as a ".usc" file, and run,
// stopped and paused through the script host, whose lines it shows in the pane. One for
// the program. Its Edit and Script menus join the main menu while it is active, and the
// main window's File commands and tool buttons follow its actions then.
class TScriptEditForm : public QWidget, public DocumentWindow, public script::ScriptWindows {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Script Editor";
  static constexpr const char* kSaveFilter = "Script File(*.usc)|*.usc";

  TScriptEditForm(Session& session, TMainForm& main, script::ScriptTargets& targets);
  ~TScriptEditForm() override;

  // DocumentWindow
  QWidget& Window() override { return *this; }
  bool OpenDocument(const std::string& fileName) override { return Open(fileName); }
  void NewDocument() override { NewActionExecute(); }
  // A running script is stopped and waited for first; then the question for a modified
  // text. Yes saves as Save does and answers what the save came to.
  bool CloseQuery() override;

  // Loads the file as the script; false, with the general error box naming the file,
  // when it cannot be read: the text, the name and the caption stay then.
  bool Open(const std::string& fileName);

  void NewActionExecute();
  bool SaveActionExecute();
  bool SaveAsActionExecute();
  void RunActionExecute();
  void StopActionExecute();
  void PauseActionExecute();
  void UndoActionExecute();
  void RedoActionExecute() {}  // no redo: the text widget's own history has one direction here
  void CutActionExecute();
  void CopyActionExecute();
  void PasteActionExecute();
  void DeleteActionExecute();
  void EditMemoChange();

  const std::string& FileName() const { return fileName_; }
  bool Modified() const;
  bool Running() const { return runner_ && runner_->Running(); }
  TScriptMemo& EditMemo() const { return *editMemo_; }
  TMessagePane& MsgMemo() const { return *msgMemo_; }
  QMenu& EditMenu() const { return *editMenu_; }
  QMenu& ScriptMenu() const { return *scriptMenu_; }

  // The name the save dialog asks for (empty when cancelled) and the file write; a test
  // replaces them.
  using SaveDialog = std::function<std::string(const std::string& initial)>;
  using FileWriter = std::function<FileResult(const std::string& path, std::span<const std::uint8_t> bytes)>;
  void SetSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
  void SetFileWriter(FileWriter writer) { writer_ = std::move(writer); }

  // script::ScriptWindows
  void ClearPane() override;
  void AddPaneLine(const std::string& line) override;
  void ShowErrorAt(std::int32_t position) override;
  void RunningChanged(bool running) override;
  void HideMessageWindow() override { targets_.HideMessageWindow(); }
  void ShowHexEditor(bool visible) override { targets_.ShowHexEditor(visible); }
  void AddAnalyserLine(const std::string& line) override { targets_.AddAnalyserLine(line); }
  void ClearAnalyserList() override { targets_.ClearAnalyserList(); }
  std::shared_ptr<HexDocument> ActiveImage() override { return targets_.ActiveImage(); }
  std::shared_ptr<SharedRecording> ActiveRecording() override { return targets_.ActiveRecording(); }

 protected:
  bool event(QEvent* event) override;
  // Closing the program while a script runs stops the script first: the main window's
  // close waits for the run's end (the adapter is busy until then), and its questions
  // come after the run marked the images it wrote.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QAction* MakeAction(const char* name, const char* caption, const char* category, const char* shortcut = nullptr);
  void BuildActions();
  void BuildMenus();
  void FormCreate();
  void FormShow();
  // Hiding the editor changes no binding of the main window, so it has nothing to tell.
  void FormActivate();
  // The question of the close query for a modified text: true when the text may go (it was
  // saved or given up).
  bool MayReplaceText();
  // Saves to `name`, asking first when it names an existing file; with none, to the
  // current name without a question. False when not saved; the text stays modified then.
  bool SaveTo(const std::string* name);
  void SetText(const std::string& text);
  // The caption: the file part of the name, " - Modified" behind it while modified.
  void FileCaption();
  std::string AskSaveName(const std::string& initial);

  Session& session_;
  TMainForm& main_;
  script::ScriptTargets& targets_;
  std::string fileName_;
  script::ScriptFileFormat format_;
  std::string compiled_;  // the bytes of the last Run, which compile positions count in
  bool loading_ = false;
  SaveDialog saveDialog_;
  FileWriter writer_;
  std::unique_ptr<script::ScriptRunner> runner_;
  TScriptMemo* editMemo_ = nullptr;
  TMessagePane* msgMemo_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* scriptMenu_ = nullptr;
};

}  // namespace tormix
