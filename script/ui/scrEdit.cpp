/*
 * Holds one script in an editor window and takes it through loading, saving and running. New, Open
 * and the close query first pass MayReplaceText, which may save; both save commands end in SaveTo.
 * fileName_, format_ and the document's modified flag describe the text together, so a load or
 * save changes them only once it has succeeded. Run encodes the current text into compiled_ and
 * hands those bytes to the runner, which gets this window as its way back for lines, errors and
 * the running state.
 */
#include "script/ui/scrEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/ui/MessagePane.h"
#include "script/ui/ScriptMemo.h"
#include "shell/FileFilter.h"
#include "shell/GeneralError.h"
#include "shell/QtText.h"
#include "shell/e2Main.h"

namespace tormix {

namespace {

constexpr const char* kInitialText = "Program Prog1;\nbegin\nend.";
constexpr const char* kModifiedSuffix = " - Modified";

// The hourglass for a load or a save, back on every way out.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy would
  // restore once too often.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string FilePart(const std::string& name) { return std::filesystem::path(name).filename().string(); }

bool FileExists(const std::string& name) {
  // With the error_code form a failed query does not throw but counts as no file, so SaveTo goes
  // on without its question and the write reports what is wrong.
  std::error_code error;
  return std::filesystem::exists(name, error);
}

// The file's bytes; false with the reason when it cannot be read.
bool ReadBytes(const std::string& path, std::string& bytes, std::string& problem) {
  // Cleared so that an older failure is not given as the reason for this one.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  // On Linux a directory can be opened as a stream, so being open is not enough.
  if (file.is_open() && std::filesystem::is_regular_file(path)) {
    content << file.rdbuf();
    // For an empty file the insertion sets failbit on content, not on file, so it still loads, as
    // an empty text.
    if (!file.bad()) {
      bytes = content.str();
      return true;
    }
  }
  problem = path + ": " + (errno != 0 ? std::strerror(errno) : "not a file that can be read");
  return false;
}

}  // namespace

TScriptEditForm::TScriptEditForm(Session& session, TMainForm& main, script::ScriptTargets& targets)
    : QWidget(nullptr, Qt::Window), session_(session), main_(main), targets_(targets), writer_([](const std::string& path, std::span<const std::uint8_t> bytes) {
        return SaveFile(path, bytes);
      }) {
  setObjectName("ScriptEditForm");
  setWindowTitle(kCaption);
  resize(600, 450);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("Splitter1");
  editMemo_ = new TScriptMemo(splitter);
  msgMemo_ = new TMessagePane(splitter);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  // The actions come first, because BuildMenus finds them by object name.
  BuildActions();
  BuildMenus();
  connect(editMemo_, &QPlainTextEdit::textChanged, this, [this] { EditMemoChange(); });
  // A save clears the modified flag without changing the text, so textChanged alone would leave
  // the suffix in the caption.
  connect(editMemo_->document(), &QTextDocument::modificationChanged, this, [this] { EditMemoChange(); });
  // Before the event pump, which holds the main window's close while the adapter is busy.
  QCoreApplication::instance()->installEventFilter(this);
  FormCreate();
}

TScriptEditForm::~TScriptEditForm() = default;

// The object name is more than a label: BuildMenus and RunningChanged look actions up by it, so
// renaming one means changing those places too.
QAction* TScriptEditForm::MakeAction(const char* name, const char* caption, const char* category, const char* shortcut) {
  auto* action = new QAction(QString::fromLatin1(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  action->setProperty("category", QString::fromLatin1(category));
  if (shortcut) {
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // This window's keys only: the analyser's Ctrl+S is another command.
    action->setShortcutContext(Qt::WindowShortcut);
  }
  // A shortcut works only while its action belongs to a widget; Save, for one, is in neither of
  // this window's menus.
  addAction(action);
  return action;
}

void TScriptEditForm::BuildActions() {
  auto bind = [this](QAction* action, std::function<void()> handler) {
    connect(action, &QAction::triggered, this, Guarded(session_, std::move(handler)));
  };
  bind(MakeAction("SaveAction", "Save", "File", "Ctrl+S"), [this] { SaveActionExecute(); });
  bind(MakeAction("SaveAsAction", "Save As", "File"), [this] { SaveAsActionExecute(); });
  bind(MakeAction("NewAction", "New", "File"), [this] { NewActionExecute(); });
  bind(MakeAction("RunAction", "Run", "Script", "F9"), [this] { RunActionExecute(); });
  QAction* stop = MakeAction("StopAction", "Stop", "Script", "Ctrl+F2");
  // Nothing runs yet; RunningChanged switches it from here on.
  stop->setEnabled(false);
  bind(stop, [this] { StopActionExecute(); });
  bind(MakeAction("PauseAction", "Pause", "Script"), [this] { PauseActionExecute(); });
  bind(MakeAction("UndoAction", "Undo", "Edit"), [this] { UndoActionExecute(); });
  bind(MakeAction("RedoAction", "Redo", "Edit"), [this] { RedoActionExecute(); });
  bind(MakeAction("CutAction", "Cut", "Edit"), [this] { CutActionExecute(); });
  bind(MakeAction("CopyAction", "Copy", "Edit"), [this] { CopyActionExecute(); });
  bind(MakeAction("PasteAction", "Paste", "Edit"), [this] { PasteActionExecute(); });
  bind(MakeAction("DeleteAction", "Delete", "Edit"), [this] { DeleteActionExecute(); });
  // The main window's Close and Print items follow these; they do nothing of their own.
  MakeAction("CloseAction", "Close", "File");
  MakeAction("PrintAction", "Print", "File");
}

void TScriptEditForm::BuildMenus() {
  auto action = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
  editMenu_ = new QMenu("&Edit", this);
  editMenu_->setObjectName("EditMenu");
  editMenu_->addAction(action("UndoAction"));
  editMenu_->addSeparator();
  for (const char* name : {"CutAction", "CopyAction", "PasteAction", "DeleteAction"}) editMenu_->addAction(action(name));
  scriptMenu_ = new QMenu("&Script", this);
  scriptMenu_->setObjectName("ScriptMenu");
  for (const char* name : {"RunAction", "StopAction", "PauseAction"}) scriptMenu_->addAction(action(name));
}

// --- Form events ---------------------------------------------------------------------------

void TScriptEditForm::FormCreate() {
  // An empty name means not named yet. FormShow takes an untitled name at the first show, unless
  // Open or New has set one before.
  fileName_.clear();
  SetText(kInitialText);
}

void TScriptEditForm::FormShow() {
  if (!fileName_.empty()) return;
  fileName_ = session_.NextUntitledName();
  setWindowTitle(ToQString(fileName_));
}

void TScriptEditForm::FormActivate() {
  main_.BindFileCommands(*this);
  main_.MergeMenus({editMenu_, scriptMenu_});
}

void TScriptEditForm::showEvent(QShowEvent* event) {
  FormShow();
  QWidget::showEvent(event);
}

bool TScriptEditForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

bool TScriptEditForm::eventFilter(QObject* watched, QEvent* event) {
  // This only asks the script to stop; returning false lets the close event go on its way.
  if (event->type() == QEvent::Close && watched == &main_ && Running()) StopActionExecute();
  return false;
}

// --- The text and its file ------------------------------------------------------------------

bool TScriptEditForm::Modified() const { return editMemo_->document()->isModified(); }

void TScriptEditForm::SetText(const std::string& text) {
  // Both setPlainText and setModified can signal EditMemoChange. The flag mutes them, since the
  // caller sets the new name and caption only afterwards. setPlainText also drops the undo
  // history, so Undo cannot bring back the previous script.
  loading_ = true;
  editMemo_->setPlainText(ToQString(text));
  editMemo_->document()->setModified(false);
  loading_ = false;
}

void TScriptEditForm::EditMemoChange() {
  if (loading_) return;
  FileCaption();
}

void TScriptEditForm::FileCaption() {
  // With "scripts/a.usc" as the name and a modified text this gives "a.usc - Modified".
  setWindowTitle(ToQString(FilePart(fileName_) + (Modified() ? kModifiedSuffix : "")));
}

bool TScriptEditForm::MayReplaceText() {
  if (!Modified()) return true;
  const DialogButton answer =
      session_.Ui().ShowMessage({"Save changes to " + fileName_ + "?", "Warning", DialogIcon::Warning,
                                 {DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::Yes});
  // Yes passes on the result of the save, so a cancelled save dialog or a failed write keeps the
  // text, as Cancel does.
  if (answer == DialogButton::Yes) return SaveActionExecute();
  return answer == DialogButton::No;
}

bool TScriptEditForm::CloseQuery() {
  if (Running()) {
    // The windows and the image must outlive the script: it ends at its next instruction
    // or wait, and its end is reported before anything is asked.
    runner_->Stop();
    session_.MainThread()->WaitUntil([this] { return !Running(); });
  }
  return MayReplaceText();
}

void TScriptEditForm::NewActionExecute() {
  if (!MayReplaceText()) return;
  msgMemo_->Clear();
  SetText(kInitialText);
  // Saving and running both encode with format_, so the previous file's format must not carry over
  // to a new script.
  format_ = {};
  fileName_ = session_.NextUntitledName();
  setWindowTitle(ToQString(fileName_));
  show();
  raise();
}

bool TScriptEditForm::Open(const std::string& fileName) {
  if (!MayReplaceText()) return false;
  std::string bytes;
  std::string problem;
  {
    const WaitCursor wait;
    if (!ReadBytes(fileName, bytes, problem)) {
      session_.Ui().ShowGeneralError(problem);
      return false;
    }
    const script::ScriptFileText loaded = script::DecodeScriptFile(bytes);
    // Reached only after a successful read; until here the old text, format and name are
    // untouched.
    SetText(loaded.text);
    format_ = loaded.format;
    fileName_ = fileName;
  }
  setWindowTitle(ToQString(fileName));
  show();
  raise();
  main_.AddRecentFile(fileName);
  msgMemo_->Clear();
  return true;
}

std::string TScriptEditForm::AskSaveName(const std::string& initial) {
  // A function set from outside replaces the whole dialog, and its answer is used as it is, with
  // no suffix added.
  if (saveDialog_) return saveDialog_(initial);
  QFileDialog dialog(this, "Save As", ToQString(initial), QtFileFilter(kSaveFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A typed "a" comes back as "a.usc", so the overwrite question in SaveTo is about the file that
  // will be written.
  dialog.setDefaultSuffix("usc");
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the editor asks its own question
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // An empty name tells both save commands that nothing was chosen, and they report not saved.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ToStdString(dialog.selectedFiles().front());
}

bool TScriptEditForm::SaveTo(const std::string* name) {
  if (name && FileExists(*name)) {
    const DialogButton answer = session_.Ui().ShowMessage(
        {"File Exists. Overwrite?", "Warning", DialogIcon::Warning, {DialogButton::Yes, DialogButton::No}, DialogButton::Yes});
    // Only Yes goes on; an answer of any other kind leaves the file alone.
    if (answer != DialogButton::Yes) return false;
  }
  const std::string& target = name ? *name : fileName_;
  FileResult written;
  {
    const WaitCursor wait;
    const std::string bytes = script::EncodeScriptFile(ToStdString(editMemo_->Text()), format_);
    written = writer_(target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  // The wait cursor's scope has ended, so the error box comes up with the normal pointer.
  if (!written) {
    session_.Ui().ShowGeneralError(written.problem);
    return false;
  }
  // The name goes first: clearing the modified flag can signal EditMemoChange, which builds the
  // caption from fileName_. Without a name argument, target is fileName_ itself and this changes
  // nothing.
  fileName_ = target;
  editMemo_->document()->setModified(false);
  return true;
}

bool TScriptEditForm::SaveActionExecute() {
  bool saved = false;
  if (IsUntitledName(fileName_)) {
    const std::string name = AskSaveName({});
    if (!name.empty()) {
      saved = SaveTo(&name);
      if (saved) main_.AddRecentFile(name);
    }
  } else {
    saved = SaveTo(nullptr);
  }
  // Done on every outcome. After a cancelled or failed save the flag is as it was, and so the
  // caption keeps its suffix.
  FileCaption();
  return saved;
}

bool TScriptEditForm::SaveAsActionExecute() {
  bool saved = false;
  const std::string name = AskSaveName(IsUntitledName(fileName_) ? std::string() : fileName_);
  if (!name.empty()) {
    // Copied because SaveTo overwrites fileName_; saving again under the same name adds no recent
    // file.
    const std::string previous = fileName_;
    saved = SaveTo(&name);
    if (saved && name != previous) main_.AddRecentFile(name);
  }
  FileCaption();
  return saved;
}

// --- Edit commands ---------------------------------------------------------------------------

void TScriptEditForm::UndoActionExecute() { editMemo_->undo(); }
void TScriptEditForm::CutActionExecute() { editMemo_->cut(); }
void TScriptEditForm::CopyActionExecute() { editMemo_->copy(); }
void TScriptEditForm::PasteActionExecute() { editMemo_->paste(); }
// textCursor() returns a copy, but it edits the same document; without a selection nothing
// happens.
void TScriptEditForm::DeleteActionExecute() { editMemo_->textCursor().removeSelectedText(); }

// --- Run, Stop, Pause ------------------------------------------------------------------------

void TScriptEditForm::RunActionExecute() {
  // Made at the first run. Until then it is null, which Running, Stop and Pause all allow for.
  if (!runner_) runner_ = std::make_unique<script::ScriptRunner>(session_, *this);
  // A second Run must leave compiled_ alone, as positions reported by the current run count in it.
  if (runner_->Running()) return;
  // Takes the text as it stands in the editor, saved or not, encoded the way a save would write
  // it.
  compiled_ = script::EncodeScriptFile(ToStdString(editMemo_->Text()), format_);
  runner_->Run(compiled_);
}

void TScriptEditForm::StopActionExecute() {
  if (runner_) runner_->Stop();
}

void TScriptEditForm::PauseActionExecute() {
  if (runner_) runner_->Pause();
}

void TScriptEditForm::ClearPane() { msgMemo_->Clear(); }

void TScriptEditForm::AddPaneLine(const std::string& line) { msgMemo_->AddLine(line); }

void TScriptEditForm::ShowErrorAt(std::int32_t position) {
  QTextCursor cursor = editMemo_->textCursor();
  // The position counts in the encoded bytes, the cursor in characters of the document, so it is
  // converted with the bytes and format of the run.
  cursor.setPosition(script::EditorPosition(compiled_, format_, position));
  editMemo_->setTextCursor(cursor);
  show();
  raise();
  activateWindow();
  editMemo_->setFocus();
}

void TScriptEditForm::RunningChanged(bool running) {
  // Run and Stop are enabled in turn, never both. Pause is left as it is; before the first run it
  // does nothing.
  findChild<QAction*>("RunAction")->setEnabled(!running);
  findChild<QAction*>("StopAction")->setEnabled(running);
}

}  // namespace tormix
