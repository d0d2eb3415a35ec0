// Scripts in the whole desktop program: the script editor reaches the analyser window's
// active page through the program's workspace, and follows it when another page becomes
// the active one.
#include <gtest/gtest.h>

#include "analyser/ui/AnalyserForm.h"
#include "analyser/ui/AnlForm.h"
#include "script/ui/MessagePane.h"
#include "script/ui/ScriptMemo.h"
#include "script/ui/scrEdit.h"
#include "shell/QtUiThread.h"
#include "shell/program/ProgramWindows.h"
#include "tests/shell/program/FindWindow.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class ProgramScriptTest : public fixtures::GuiTest {
 protected:
  ProgramScriptTest() { windows_ = ProgramWindows::Create(session()); }

  // Runs `text` in the program's script editor: the lines it wrote to the pane between
  // "Succesfully compiled" and "Successfully executed".
  std::vector<std::string> Run(const char* text) {
    auto& editor = fixtures::FindWindow<TScriptEditForm>(*windows_);
    editor.EditMemo().setPlainText(QString::fromLatin1(text));
    editor.EditMemo().document()->setModified(false);
    editor.RunActionExecute();
    EXPECT_TRUE(fixtures::PumpUntil([&] { return !editor.Running(); }));
    fixtures::PumpEvents();
    std::vector<std::string> lines = editor.MsgMemo().Lines();
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return lines;
    EXPECT_EQ(lines.back(), "Successfully executed");
    return {lines.begin() + 1, lines.end() - 1};
  }

  QtUiThread ui_{session()};
  std::unique_ptr<ProgramWindows> windows_;
};

TEST_F(ProgramScriptTest, AScriptReadsTheActiveAnalyserPageAndWritesToItsList) {
  auto& analyser = fixtures::FindWindow<TAnalyserForm>(*windows_);
  EXPECT_EQ(Run("begin AddMsgDebug(inttostr(GetSampleCount)); end."), std::vector<std::string>{"0"}) << "no page";

  TanlForm& first = *analyser.NewPage();
  {
    const auto lock = first.Shared()->Lock();
    first.Events().SetEvents({0x80, 0x00, 0x80}, {0, 10, 20});
  }
  EXPECT_EQ(Run("begin AddMsgDebug(inttostr(GetSampleCount)); AddMsgAnalyser('from the script'); end."),
            std::vector<std::string>{"3"});
  ASSERT_FALSE(first.Monitor().Lines().empty());
  EXPECT_EQ(first.Monitor().Lines().back(), "from the script");

  // A second page becomes the active one: the next run works on it.
  TanlForm& second = *analyser.NewPage();
  ASSERT_EQ(analyser.ActiveAnlForm(), &second);
  EXPECT_EQ(Run("begin AddMsgDebug(inttostr(GetSampleCount)); end."), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace tormix
