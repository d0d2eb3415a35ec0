// Tools > Options in the whole program: what OK hands the hex editor window and the analyser.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "analyser/ui/AnalyserForm.h"
#include "shell/options.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/ProgramWindows.h"
#include "tests/shell/program/FindWindow.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

using fixtures::Child;

class OptionsOkTest : public fixtures::GuiTest {
 protected:
  OptionsOkTest() {
    CalibratePorts();
    windows_ = ProgramWindows::Create(session());
  }
  // Holds all windows of the program; the references the test gets from FindWindow are good only
  // while this lives.
  std::unique_ptr<ProgramWindows> windows_;
};

TEST_F(OptionsOkTest, DocumentsOpenedAfterOkShowTheNewRecordAndTheNextCaptureTheNewBufferSize) {
  auto& hexWindow = fixtures::FindWindow<THexEditForm>(*windows_);
  auto& options = fixtures::FindWindow<TOptionsForm>(*windows_);
  // Takes the place of the colour dialog: the click on the swatch below gets this colour at once,
  // with no second modal window to answer.
  options.SetColorDialog([](const QColor&) -> std::optional<QColor> { return QColor(0xFF, 0xFF, 0xE0); });
  ASSERT_TRUE(hexWindow.Open(""));
  // Opened before the options change, and kept by reference to show later that OK leaves it alone.
  TXHexEdit& before = hexWindow.ActiveHexForm()->XHexEdit1();
  EXPECT_EQ(before.BytesPerLine(), 8);

  // Must be set before OptionsItem is triggered, since the modal form holds trigger() until OKBtn
  // is clicked in here.
  fixtures::WhenModalShows([&](QWidget& modal) {
    ASSERT_EQ(&modal, &options);
    auto& edit = Child<QLineEdit>(options, "BytesPerLineEdit");
    // Selecting everything first makes the typed digits replace the present text instead of being
    // added to it.
    edit.selectAll();
    QTest::keyClicks(&edit, "16");
    auto& buffer = Child<QLineEdit>(options, "BufferSizeEdit");
    buffer.selectAll();
    QTest::keyClicks(&buffer, "1000");
    QTest::mouseClick(&Child<TColorSwatch>(options, "BGColorSwatch"), Qt::LeftButton);
    Child<QPushButton>(options, "OKBtn").click();
  });
  Child<QAction>(windows_->Main(), "OptionsItem").trigger();

  EXPECT_EQ(before.BytesPerLine(), 8) << "an open document keeps its settings";
  ASSERT_TRUE(hexWindow.Open(""));
  // Opening made the new document the active one, so this is a different editor from `before`.
  TXHexEdit& after = hexWindow.ActiveHexForm()->XHexEdit1();
  EXPECT_EQ(after.BytesPerLine(), 16);
  EXPECT_EQ(after.BGColor(), QColor(0xFF, 0xFF, 0xE0));
  EXPECT_EQ(after.HighLightColor(), after.palette().color(QPalette::Highlight)) << "a system colour in this desktop's shade";
  EXPECT_EQ(fixtures::FindWindow<TAnalyserForm>(*windows_).SizeBuffer(), 1000u) << "the analyser's next capture takes it";
}

}  // namespace
}  // namespace tormix
