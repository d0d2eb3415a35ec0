/*
 * Drives File > New in the main window and checks that each picture closes the dialog and makes
 * one document in the window it stands for. The fixture ties the windows together through one
 * MainWindowTargets, handed both to the main window and to the dialog. A real hex editor window
 * takes the images, while two counting windows take the places of the analyser and the script
 * editor.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include "editor/ui/CompareForm.h"
#include "shell/e2Main.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/NewFileForm.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// A document window that only counts the documents it was asked to make and shows itself,
// as each window's New does.
class CountingWindow : public QWidget, public DocumentWindow {
 public:
  QWidget& Window() override { return *this; }
  bool OpenDocument(const std::string&) override { return false; }
  void NewDocument() override {
    ++made;
    show();
  }
  bool CloseQuery() override { return true; }
  int made = 0;
};

class NewFileFormTest : public fixtures::GuiTest {
 protected:
  NewFileFormTest() {
    CalibratePorts();
    EXPECT_TRUE(main_.FormCreate());
    // main_ and form_ were built with targets_ while these pointers were still unset, so they must
    // be filled here, before a test triggers an action.
    targets_.images = &images_;
    targets_.recordings = &recordings_;
    targets_.scripts = &scripts_;
    targets_.newFile = &form_;
  }

  // File > New, and a click on one of the dialog's pictures once it is up.
  void ChooseFromNew(const char* button) {
    bool wasModal = false;
    // The click is arranged before the action is triggered, because a modal dialog holds trigger()
    // until it closes. Both expectations after it therefore look at a finished dialog.
    fixtures::WhenModalShows([&](QWidget& modal) {
      wasModal = &modal == &form_;
      QTest::mouseClick(&fixtures::Child<QToolButton>(form_, button), Qt::LeftButton);
    });
    fixtures::Child<QAction>(main_, "NewItem").trigger();
    EXPECT_TRUE(wasModal) << button;
    EXPECT_FALSE(form_.isVisible()) << button;
  }

  // Order matters: targets_ comes before the two forms that take it, and main_ and compare_ before
  // images_, which is built on them. Destruction runs the other way round.
  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  TCompareForm compare_{session()};
  THexEditForm images_{session(), main_, compare_};
  CountingWindow recordings_;
  CountingWindow scripts_;
  TNewFileForm form_{session(), targets_};
};

TEST_F(NewFileFormTest, EachPictureClosesTheDialogAndMakesADocumentOfItsKind) {
  EXPECT_EQ(form_.windowTitle(), "New File");
  EXPECT_EQ(fixtures::Child<QToolButton>(form_, "AnalyserBtn").text(), "Analyser");
  EXPECT_EQ(fixtures::Child<QToolButton>(form_, "ScriptBtn").text(), "Script");
  EXPECT_EQ(fixtures::Child<QToolButton>(form_, "HexEditorBtn").text(), "Hex Editor Programmer");

  ChooseFromNew("HexEditorBtn");
  EXPECT_TRUE(images_.isVisible());
  ASSERT_EQ(images_.DocumentCount(), 1);
  EXPECT_EQ(images_.ActiveDocument()->FileName, "Untitled1");

  ChooseFromNew("AnalyserBtn");
  EXPECT_EQ(recordings_.made, 1);
  EXPECT_TRUE(recordings_.isVisible());

  ChooseFromNew("ScriptBtn");
  EXPECT_EQ(scripts_.made, 1);
  // The earlier counts are checked again, so a picture that also made a document of another kind
  // would fail here.
  EXPECT_EQ(recordings_.made, 1);
  EXPECT_EQ(images_.DocumentCount(), 1);
}

}  // namespace
}  // namespace tormix
