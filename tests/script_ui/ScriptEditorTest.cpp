// The script editor window on the offscreen platform: its file commands with their
// questions, the mended losses (New and Open over unsaved text, a failed open, a failed
// write, the close query), the bytes of a file kept as they were, and Run, Stop and the
// binding of the main window's commands.
#include "script/ui/scrEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/ui/MessagePane.h"
#include "script/ui/ScriptMemo.h"
#include "shell/QtUiThread.h"
#include "shell/e2Main.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// No hex editor, analyser or message window: what a script reaches is not this window's.
class NoTargets final : public script::ScriptTargets {
 public:
  void HideMessageWindow() override {}
  void ShowHexEditor(bool) override {}
  void AddAnalyserLine(const std::string&) override {}
  void ClearAnalyserList() override {}
  // A null image or recording is the "no target" case, so a script run from this editor has no
  // document or samples to reach.
  std::shared_ptr<HexDocument> ActiveImage() override { return nullptr; }
  std::shared_ptr<SharedRecording> ActiveRecording() override { return nullptr; }
};

// Reads in binary mode, so line ends and odd bytes compare exactly. A file that cannot be opened
// reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are on disk
// before the next line opens the file. Existing content is replaced.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class ScriptEditorTest : public fixtures::GuiTest {
 protected:
  // The editor needs the main window and the main window needs targets_, so the pointer back to
  // the editor can only be filled in once all three exist.
  ScriptEditorTest() {
    targets_.scripts = &editor_;
    // Takes the place of the file dialog: it records the name the dialog would start from and
    // answers with saveAnswer_. An empty answer counts as a cancelled dialog.
    editor_.SetSaveDialog([this](const std::string& initial) {
      asked_.push_back(initial);
      return saveAnswer_;
    });
  }

  std::string Caption() const { return editor_.windowTitle().toStdString(); }
  std::string Text() const { return editor_.EditMemo().Text().toStdString(); }
  // Keys go in at the caret, which stands at the start of a fresh or newly opened text, so a typed
  // "x" lands before "Program".
  void Type(const char* keys) { QTest::keyClicks(&editor_.EditMemo(), QString::fromUtf8(keys)); }
  std::vector<std::string> Pane() { return editor_.MsgMemo().Lines(); }

  // The declaration order matters here: members are built from top to bottom, and main_ and
  // editor_ are handed the ones above them. They are destroyed in reverse, the editor before the
  // main window it was given.
  QtUiThread ui_{session()};
  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  NoTargets scriptTargets_;
  TScriptEditForm editor_{session(), main_, scriptTargets_};
  fixtures::TempDirectory folder_;
  std::vector<std::string> asked_;  // the save dialog's initial names
  std::string saveAnswer_;
};

TEST_F(ScriptEditorTest, SavingAnUntitledScriptAsksForANameANamedOneIsOverwrittenWithoutAQuestion) {
  EXPECT_EQ(Text(), "Program Prog1;\nbegin\nend.");
  editor_.show();
  EXPECT_EQ(Caption(), "Untitled1");

  saveAnswer_ = folder_.File("first.usc");
  EXPECT_TRUE(editor_.SaveActionExecute());
  // One entry, and it is empty: the dialog was asked once, and "Untitled1" was not offered as a
  // file name.
  EXPECT_EQ(asked_, std::vector<std::string>{""});
  EXPECT_EQ(ReadFile(saveAnswer_), "Program Prog1;\nbegin\nend.");
  EXPECT_EQ(Caption(), "first.usc");
  EXPECT_EQ(main_.RecentFiles().Names(), std::vector<std::string>{saveAnswer_});

  Type("x");
  EXPECT_EQ(Caption(), "first.usc - Modified");
  EXPECT_TRUE(editor_.SaveActionExecute());
  EXPECT_EQ(asked_.size(), 1u) << "a named script is saved under its name";
  EXPECT_TRUE(dialogs().Shown().empty()) << "and without a question";
  EXPECT_EQ(ReadFile(saveAnswer_), "xProgram Prog1;\nbegin\nend.");
  EXPECT_EQ(Caption(), "first.usc");
}

TEST_F(ScriptEditorTest, SaveAsOntoAnExistingFileAsksAndNoKeepsTheOldFileAndTheName) {
  const std::string other = folder_.File("other.usc");
  WriteFile(other, "old");
  saveAnswer_ = folder_.File("mine.usc");
  // Gives the script the name mine.usc, which the refused overwrite below has to leave in place.
  ASSERT_TRUE(editor_.SaveAsActionExecute());
  ASSERT_TRUE(dialogs().Shown().empty()) << "a new file is no question";

  saveAnswer_ = other;
  // The answer is set before the call because the question is asked and answered inside it.
  dialogs().Answer(DialogButton::No);
  EXPECT_FALSE(editor_.SaveAsActionExecute());
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"File Exists. Overwrite?"});
  EXPECT_EQ(dialogs().Shown()[0].caption, "Warning");
  EXPECT_EQ(dialogs().Shown()[0].buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}));
  EXPECT_EQ(ReadFile(other), "old");
  EXPECT_EQ(editor_.FileName(), folder_.File("mine.usc"));
  EXPECT_EQ(asked_.back(), folder_.File("mine.usc")) << "Save As starts from the current name";

  dialogs().Answer(DialogButton::Yes);
  EXPECT_TRUE(editor_.SaveAsActionExecute());
  EXPECT_EQ(ReadFile(other), "Program Prog1;\nbegin\nend.");
  EXPECT_EQ(editor_.FileName(), other);
}

TEST_F(ScriptEditorTest, TheCaptionShowsThePathAfterOpeningAndTheFileNameAfterAChange) {
  const std::string path = folder_.File("walk.usc");
  WriteFile(path, "begin\nend.");
  ASSERT_TRUE(editor_.Open(path));
  EXPECT_EQ(Caption(), path);
  EXPECT_EQ(Text(), "begin\nend.");
  EXPECT_FALSE(editor_.Modified());
  EXPECT_EQ(main_.RecentFiles().Names(), std::vector<std::string>{path});
  Type("x");
  EXPECT_EQ(Caption(), "walk.usc - Modified");
  // Undoing back to the saved text is no change.
  editor_.UndoActionExecute();
  // The marker goes, but the caption does not return to the full path shown after opening: once
  // the text has changed, the bare file name stays.
  EXPECT_EQ(Caption(), "walk.usc");
  EXPECT_EQ(Text(), "begin\nend.");
}

TEST_F(ScriptEditorTest, NewAndOpenOverUnsavedTextAskAndCancelKeepsIt) {
  const std::string path = folder_.File("b.usc");
  WriteFile(path, "begin end.");
  editor_.show();
  Type("mine ");
  const std::string typed = Text();
  // New goes first, then Open, both over the same typed text. The second round therefore also
  // shows that the first cancel left the text modified and still worth a question.
  for (const bool open : {false, true}) {
    // Drops the dialogs of the round before; otherwise the second round would find two questions
    // where exactly one is expected.
    dialogs().Clear();
    dialogs().Answer(DialogButton::Cancel);
    if (open) {
      EXPECT_FALSE(editor_.Open(path));
    } else {
      editor_.NewActionExecute();
    }
    EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"Save changes to Untitled1?"});
    EXPECT_EQ(Text(), typed);
    EXPECT_EQ(editor_.FileName(), "Untitled1");
    EXPECT_EQ(Caption(), "Untitled1 - Modified");
  }
  dialogs().Answer(DialogButton::No);
  editor_.NewActionExecute();
  EXPECT_EQ(Text(), "Program Prog1;\nbegin\nend.");
  // The cancelled New used up no number: after one cancelled and one accepted, the name is
  // Untitled2, not Untitled3.
  EXPECT_EQ(editor_.FileName(), "Untitled2");
}

TEST_F(ScriptEditorTest, AFailedOpenKeepsTextNameAndCaptionAndSaysWhichFile) {
  editor_.show();
  Type("kept");
  const std::string missing = folder_.File("missing.usc");
  dialogs().Answer(DialogButton::No);  // the unsaved text may go, but the file is not there
  EXPECT_FALSE(editor_.Open(missing));
  // Entry 0 is the question about the unsaved text and entry 1 the report of the failed open,
  // hence the index below.
  ASSERT_EQ(dialogs().Shown().size(), 2u);
  EXPECT_EQ(dialogs().Shown()[1].caption, "General Error");
  EXPECT_NE(dialogs().Shown()[1].text.find(missing), std::string::npos) << dialogs().Shown()[1].text;
  EXPECT_EQ(editor_.FileName(), "Untitled1");
  // Answering No does not clear the modified mark by itself; the old text is given up only when
  // the new file has been read.
  EXPECT_EQ(Caption(), "Untitled1 - Modified");
  EXPECT_NE(Text().find("kept"), std::string::npos);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
  // The next save still asks for a name, so no file is written over by surprise.
  saveAnswer_.clear();
  // The empty answer cancels the dialog, so the save reports failure. The count of one shows that
  // the dialog was asked here and not during the failed open.
  EXPECT_FALSE(editor_.SaveActionExecute());
  EXPECT_EQ(asked_.size(), 1u);
}

TEST_F(ScriptEditorTest, AFailedWriteKeepsTheOldFileAndTheModifiedFlag) {
  const std::string path = folder_.File("kept.usc");
  WriteFile(path, "begin end.");
  ASSERT_TRUE(editor_.Open(path));
  Type("x");
  // Set after the open, so only saving fails. This writer never touches the disk, so the check of
  // the old bytes shows that the editor itself does not empty or remove the file around the write.
  editor_.SetFileWriter([](const std::string& target, std::span<const std::uint8_t>) {
    return FileResult{target + ": No space left on device"};
  });
  EXPECT_FALSE(editor_.SaveActionExecute());
  EXPECT_EQ(ReadFile(path), "begin end.");
  EXPECT_TRUE(editor_.Modified());
  EXPECT_EQ(Caption(), "kept.usc - Modified");
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{path + ": No space left on device"});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The close query answers what the save came to: the text is not given up.
  dialogs().Answer(DialogButton::Yes);
  EXPECT_FALSE(editor_.CloseQuery());
}

TEST_F(ScriptEditorTest, ClosingTheProgramWithAModifiedUntitledScriptAsksForANameAndCancelKeepsItRunning) {
  main_.show();
  editor_.show();
  Type("x");
  dialogs().Answer(DialogButton::Yes);
  saveAnswer_.clear();  // the save dialog cancelled
  // The close is asked of the main window, yet the question comes from the editor. QWidget::close
  // returns false when the window refuses, and the refusal comes from the cancelled name dialog,
  // not from a Cancel button.
  EXPECT_FALSE(main_.close());
  EXPECT_EQ(dialogs().Texts(), std::vector<std::string>{"Save changes to Untitled1?"});
  EXPECT_EQ(asked_, std::vector<std::string>{""});
  EXPECT_TRUE(main_.isVisible());
  EXPECT_TRUE(editor_.Modified());
}

// Bytes as they are in the file come back as they were, and a compile error's position
// lands on its character whatever the bytes before it.
TEST_F(ScriptEditorTest, FilesRoundTripByteForByteAndTheCaretLandsOnTheError) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each case parts byte offsets from caret positions or tests decoding. Read as UTF-8, the first
  // literal is 2 + 3 + 4 = 9 bytes but 1 + 1 + 2 = 4 QString units, so a byte offset used as a
  // caret position would land 5 too far. The second has a two-byte line end before the error. The
  // third is not valid UTF-8, so replacing bad bytes while decoding would lose them on saving.
  const Case cases[] = {
      {"LF", "begin\n  AddMsg('\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'); zz := 1;\nend.\n"},
      {"CRLF", "begin\r\n  AddMsg('ab'); zz := 1;\r\nend.\r\n"},
      {"Latin-1", "begin\n  AddMsg('\xE9\xA0\xFF'); zz := 1;\nend."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.File(std::string(c.name) + ".usc");
    WriteFile(path, c.bytes);
    dialogs().Answer(DialogButton::No);
    ASSERT_TRUE(editor_.Open(path));
    editor_.RunActionExecute();
    // Read without pumping events: a compile failure is already in the pane when RunActionExecute
    // returns.
    const std::vector<std::string> pane = Pane();
    ASSERT_FALSE(pane.empty());
    EXPECT_EQ(pane.front(), "Failed when compiling");
    const QString text = editor_.EditMemo().Text();
    // Both sides count UTF-16 units, and zz, the undeclared name, occurs only once in each text.
    EXPECT_EQ(editor_.EditMemo().textCursor().position(), text.indexOf(QStringLiteral("zz")));
    // Saved under its own name without a change: the same bytes.
    ASSERT_TRUE(editor_.SaveActionExecute());
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

TEST_F(ScriptEditorTest, RunAndStopByTheirKeysWhileTheScriptWaits) {
  editor_.show();
  editor_.activateWindow();
  // Qt delivers window shortcuts only to the active window, so F9 would be lost before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor_));
  // The wait is in microseconds, 2000 s in all, so the script is still waiting when the stop key
  // arrives.
  editor_.EditMemo().setPlainText("begin AddMsgDebug('waiting'); Wait(2000000000); end.");
  QAction& run = fixtures::Child<QAction>(editor_, "RunAction");
  QAction& stop = fixtures::Child<QAction>(editor_, "StopAction");
  EXPECT_FALSE(stop.isEnabled());

  QTest::keyClick(&editor_.EditMemo(), Qt::Key_F9);
  ASSERT_TRUE(editor_.Running());
  EXPECT_FALSE(run.isEnabled());
  EXPECT_TRUE(stop.isEnabled());
  // Two lines mean that the compile message and "waiting" have both arrived, so the key below
  // stops a script that is really running. Pumping is needed because the script's lines reach the
  // pane through the event loop.
  ASSERT_TRUE(fixtures::PumpUntil([&] { return Pane().size() >= 2; }));
  QTest::keyClick(&editor_.EditMemo(), Qt::Key_F2, Qt::ControlModifier);
  ASSERT_TRUE(fixtures::PumpUntil([&] { return !editor_.Running(); }));
  EXPECT_EQ(Pane(), (std::vector<std::string>{"Succesfully compiled", "waiting", "Successfully executed"}));
  EXPECT_TRUE(run.isEnabled());
  EXPECT_FALSE(stop.isEnabled());
}

TEST_F(ScriptEditorTest, TheCloseQueryWaitsForARunningScriptToEnd) {
  editor_.EditMemo().setPlainText("begin while True do ; end.");
  // With the text marked unmodified the query has no reason to ask about saving, which leaves the
  // running script as its only concern.
  editor_.EditMemo().document()->setModified(false);
  editor_.RunActionExecute();
  ASSERT_TRUE(editor_.Running());
  // The loop never ends by itself, so the query has to stop the script and see its end reported
  // before it returns; nothing pumps events between here and the checks below.
  EXPECT_TRUE(editor_.CloseQuery());
  EXPECT_FALSE(editor_.Running());
  EXPECT_EQ(Pane().back(), "Successfully executed");
}

TEST_F(ScriptEditorTest, ActivationBindsTheMainWindowsFileCommandsAndMergesTheMenus) {
  editor_.show();
  editor_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor_));
  QMenu& file = fixtures::Child<QMenu>(main_, "FileMenu");
  for (const char* name : {"SaveAction", "SaveAsAction", "CloseAction", "PrintAction"}) {
    // Compares the action objects, not their texts, so entries of the main window with the same
    // captions would not pass.
    EXPECT_TRUE(file.actions().contains(&fixtures::Child<QAction>(editor_, name))) << name;
  }
  QStringList menus;
  for (QAction* menu : main_.menuBar()->actions()) menus << menu->text().remove('&');
  EXPECT_EQ(menus, (QStringList{"File", "Edit", "Script", "Tools", "Window", "Help"}));
  QStringList edit;
  for (QAction* item : editor_.EditMenu().actions()) edit << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(edit, (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete"}));
}

TEST_F(ScriptEditorTest, TheRedoKeyDoesNothingAsTheRedoCommandDoes) {
  editor_.show();
  Type("ab");
  editor_.UndoActionExecute();
  // Taken from the editor rather than written out, since how many typed keys one undo takes back
  // is up to the text document.
  const std::string undone = Text();
  // Ctrl+Shift+Z and Ctrl+Y are both usual redo keys, depending on the platform, so both are tried
  // before the command itself.
  QTest::keyClick(&editor_.EditMemo(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(&editor_.EditMemo(), Qt::Key_Y, Qt::ControlModifier);
  editor_.RedoActionExecute();
  EXPECT_EQ(Text(), undone);
}

}  // namespace
}  // namespace tormix
