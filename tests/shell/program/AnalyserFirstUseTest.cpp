#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "analyser/ui/Analyser.h"
#include "analyser/ui/AnalyserForm.h"
#include "analyser/ui/MonitorListView.h"
#include "analyser/ui/RunAnlForm.h"
#include "shell/QtUiThread.h"
#include "shell/e2Main.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// A new user's first look at the analyser: opened from the main window, a capture of the
// bench's I2C source, its lines, a measurement and a zoom, saved, closed, opened again, and
// the program's close with its question.
class AnalyserFirstUseTest : public fixtures::GuiTest {
 protected:
  AnalyserFirstUseTest() : GuiTest("source = i2c\n") {
    CalibratePorts();
    EXPECT_TRUE(main_.FormCreate());
    targets_.recordings = &analyser_;
    analyser_.SetRunForm(&runForm_);
    main_.WindowsCreated();
  }

  QAction& MainItem(const char* name) { return fixtures::Child<QAction>(main_, name); }
  QToolButton& Button(const char* name) { return fixtures::Child<QToolButton>(main_, name); }

  QtUiThread ui_{session()};
  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  TAnalyserForm analyser_{session(), main_};
  TRunAnlForm runForm_{session()};
  fixtures::TempDirectory dir_;
};

TEST_F(AnalyserFirstUseTest, CaptureReadMeasureZoomSaveReopenAndClose) {
  MainItem("AnalyserItem").trigger();  // Window > Analyser
  ASSERT_TRUE(analyser_.isVisible());
  analyser_.resize(1000, 420);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&analyser_, &activate);

  fixtures::WhenModalShows([](QWidget& modal) { fixtures::Child<QPushButton>(modal, "RunBtn").click(); });
  Button("AnalyserRunButton").click();
  ASSERT_TRUE(fixtures::PumpUntil([this] { return !analyser_.Capturing(); }));
  TanlForm& page = *analyser_.ActiveAnlForm();
  fixtures::ChooseEntry(fixtures::Child<QComboBox>(page, "SelectDeviceBox"), QStringLiteral("I2C Protocol"));
  fixtures::Child<QPushButton>(page, "RunButton").click();
  ASSERT_EQ(page.ListBox1().model()->rowCount(), 5);
  EXPECT_EQ(page.ListBox1().model()->index(1, 0).data().toString(), "00001   Addr      10  Ack ");

  // Measure across the control, then zoom with the tool bar's button.
  TAnalyser& control = page.Analyser1();
  ASSERT_TRUE(fixtures::PumpUntil([&] { return control.width() > 200; }));
  Button("LeftBtnModeButton").click();
  QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(10, 50));
  QTest::mouseMove(&control, QPoint(110, 50));
  QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(110, 50));
  ASSERT_FALSE(dialogs().Texts().empty());
  EXPECT_EQ(dialogs().Texts().back().rfind("Time Measured = ", 0), 0u) << dialogs().Texts().back();
  const std::int64_t whole = control.View().ViewWidth();
  Button("ZoomInButton").click();
  EXPECT_EQ(control.View().ViewWidth(), whole / 2);

  // File > Save (bound to this window) asks for the untitled page's name.
  const std::string path = dir_.File("bus.ltf");
  dialogs().AnswerFile(path);
  for (QAction* item : fixtures::Child<QMenu>(main_, "FileMenu").actions()) {
    if (item->objectName() == "SaveAction") item->trigger();
  }
  EXPECT_EQ(analyser_.windowTitle().toStdString(), path);
  EXPECT_EQ(main_.RecentFiles().Names(), std::vector<std::string>{path});
  fixtures::Child<QAction>(analyser_, "CloseAction").trigger();
  EXPECT_EQ(analyser_.PageCount(), 0);

  // Opened again from the recent-file list: the monitor of its stored device runs.
  MainItem("RecentFile0").trigger();
  ASSERT_EQ(analyser_.PageCount(), 1);
  EXPECT_EQ(analyser_.ActiveAnlForm()->ListBox1().model()->rowCount(), 5);
  EXPECT_EQ(analyser_.ActiveAnlForm()->windowTitle(), "bus");

  // A changed recording: the program's close asks, and Cancel keeps it running.
  analyser_.ActiveAnlForm()->Analyser1().SelectAll();
  analyser_.ActiveAnlForm()->Analyser1().DeleteSelectedSamples();
  dialogs().Answer(DialogButton::Cancel);
  EXPECT_FALSE(main_.close());
  EXPECT_EQ(dialogs().Texts().back(), "Save changes to " + path + "?");
  EXPECT_EQ(analyser_.PageCount(), 1);
}

}  // namespace
}  // namespace tormix
