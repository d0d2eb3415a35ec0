// Scripts in the desktop program: the script editor over the program's workspace reaches
// the hex editor window's active document, survives the user closing that document in the
// middle of a run, and closing the program while a script runs stops it before any
// question, so the bytes it wrote are asked about.
#include <gtest/gtest.h>

#include <QTest>

#include "editor/ui/CompareForm.h"
#include "script/ui/MessagePane.h"
#include "script/ui/ScriptMemo.h"
#include "script/ui/scrEdit.h"
#include "shell/QtUiThread.h"
#include "shell/e2Main.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/ProgramWorkspace.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class ScriptWorkspaceTest : public fixtures::GuiTest {
 protected:
  ScriptWorkspaceTest() : fixtures::GuiTest("adapter = i2c\n") {
    targets_.images = &images_;
    targets_.scripts = &editor_;
  }

  // Starts `text` and waits for its first pane line after "Succesfully compiled".
  void Start(const std::string& text) {
    editor_.EditMemo().setPlainText(QString::fromStdString(text));
    editor_.EditMemo().document()->setModified(false);
    editor_.RunActionExecute();
    ASSERT_TRUE(fixtures::PumpUntil([this] { return editor_.MsgMemo().Lines().size() >= 2; }));
  }

  QtUiThread ui_{session()};
  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  TCompareForm compare_{session()};
  THexEditForm images_{session(), main_, compare_};
  QWidget messages_;
  ProgramWorkspace workspace_{images_, messages_};
  TScriptEditForm editor_{session(), main_, workspace_};
};

TEST_F(ScriptWorkspaceTest, AScriptWorksOnTheActiveDocumentAndMarksItModified) {
  editor_.EditMemo().setPlainText("begin AddMsgDebug(inttostr(GetSizeHexEdit)); end.");
  editor_.RunActionExecute();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !editor_.Running(); }));
  EXPECT_EQ(editor_.MsgMemo().Lines().at(1), "0") << "no document yet";

  ASSERT_TRUE(images_.Open(""));
  HexDocument& image = *images_.ActiveDocument();
  image.SetModified(false);
  editor_.EditMemo().setPlainText(
      "begin SetSizeHexEdit(32); SetByteHexEdit(5, $AA); ShowHexEdit; AddMsgDebug(inttostr(GetByteHexEdit(5))); end.");
  editor_.RunActionExecute();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !editor_.Running(); }));
  fixtures::PumpEvents();
  EXPECT_EQ(editor_.MsgMemo().Lines(), (std::vector<std::string>{"Succesfully compiled", "170", "Successfully executed"}));
  EXPECT_EQ(image.DataSize(), 32);
  EXPECT_EQ(image.GetByte(5), 0xAA);
  EXPECT_TRUE(image.Modified());
  EXPECT_TRUE(images_.isVisible());
}

TEST_F(ScriptWorkspaceTest, AScriptFollowsTheActivePageAndNoDocumentClosesUnderIt) {
  ASSERT_TRUE(images_.Open(""));
  Start("var i: integer; begin AddMsgDebug('go'); while True do begin SetSizeHexEdit(1 + i mod 300); "
        "SetByteHexEdit(i mod 300, i); GetByteHexEdit(i mod 300); i := i + 1; end; end.");
  for (int round = 0; round < 20; ++round) {
    // A new page becomes the active one: the script's next call works on it.
    ASSERT_TRUE(images_.Open(""));
    HexDocument& opened = *images_.ActiveDocument();
    opened.SetLastAddress(999);
    ASSERT_TRUE(fixtures::PumpUntil([&] { return opened.DataSize() <= 300; }));
  }
  // The adapter is the script's until it ends: no document closes meanwhile.
  EXPECT_FALSE(images_.CloseActive());
  editor_.StopActionExecute();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !editor_.Running(); }));
  EXPECT_EQ(editor_.MsgMemo().Lines().back(), "Successfully executed");
  for (int page = 1; page < images_.DocumentCount(); ++page) {
    EXPECT_TRUE(images_.Document(page)->Image().Modified()) << "page " << page << " was written";
  }
}

TEST_F(ScriptWorkspaceTest, ClosingTheProgramStopsTheScriptBeforeItsQuestions) {
  main_.show();
  ASSERT_TRUE(images_.Open(""));
  images_.ActiveDocument()->SetModified(false);
  Start("var i: integer; begin AddMsgDebug('go'); while True do begin SetByteHexEdit(0, i); i := i + 1; end; end.");
  dialogs().Answer(DialogButton::No);  // the document's question: its bytes may go
  main_.close();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !main_.isVisible(); }));
  EXPECT_FALSE(editor_.Running());
  EXPECT_EQ(editor_.MsgMemo().Lines().back(), "Successfully executed");
  ASSERT_EQ(dialogs().Shown().size(), 1u) << "the written document is asked about";
}

TEST_F(ScriptWorkspaceTest, AWorkspaceMadeAndGoneBeforeTheWindowLeavesItsPagesAlone) {
  ASSERT_TRUE(images_.Open(""));
  for (int made = 0; made < 50; ++made) {
    auto passing = std::make_unique<ProgramWorkspace>(images_, messages_);
    EXPECT_EQ(passing->ActiveImage().get(), images_.ActiveDocument());
  }
  // Each page change would renew the workspaces that are gone.
  for (int round = 0; round < 50; ++round) ASSERT_TRUE(images_.Open(""));
  while (images_.DocumentCount() > 1) ASSERT_TRUE(images_.CloseActive());
  EXPECT_EQ(workspace_.ActiveImage().get(), images_.ActiveDocument());
}

}  // namespace
}  // namespace tormix
