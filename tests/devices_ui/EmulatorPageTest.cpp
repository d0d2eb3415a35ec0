// The programmer panel's "Emulator" page on a bench whose target system plays a script.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "devices/ui/ProgrammerView.h"
#include "shell/QtUiThread.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// The target writes 42 at 00, reads it back, then stays on the bus for a long time
// (a minute of bench time) unless the Stop Button ends the emulation first.
std::string TargetProfile(bool longRun) {
  // Static because the returned profile carries just the script's path: the directory object has
  // to outlive this call.
  static fixtures::TempDirectory files;
  const std::string path = files.File(longRun ? "long.txt" : "short.txt");
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // script is complete before its path is handed out. A repeated call truncates the file and
  // writes the same text again.
  std::ofstream(path) << "S A0 00 42 P\nwait 1\nS A0 00 S A1 r1 P\n" << (longRun ? "wait 60000\n" : "");
  return "target = i2c " + path + "\n";
}

class EmulatorPageTest : public fixtures::GuiTest {
 protected:
  // The base class is constructed first, so the script is written before the view is built on the
  // session. The view keeps to a document declared ahead of it, which is therefore destroyed after
  // it.
  explicit EmulatorPageTest(bool longRun = false) : GuiTest(TargetProfile(longRun)) {
    view_.SetHexEdit(&image_);
    view_.resize(320, 560);
    view_.show();
    fixtures::PumpEvents();
  }

  // The programmer page has a SelectDeviceBox and a RunButton of its own, so look-ups start from
  // this page and not from the whole view.
  QWidget& Page() { return fixtures::Child<QWidget>(view_, "TabSheet2"); }
  QComboBox& Box() { return fixtures::Child<QComboBox>(Page(), "SelectDeviceBox"); }
  QListWidget& Log() { return fixtures::Child<QListWidget>(Page(), "ListBox1"); }
  // Throws when the text matches no entry, so a changed caption fails the test by name instead of
  // through a bad reference.
  QAction& MenuAction(const char* text) {
    for (QAction* action : fixtures::Child<QMenu>(Page(), "PopupMenu1").actions()) {
      if (action->text() == QString::fromLatin1(text)) return *action;
    }
    throw std::logic_error(std::string("no menu entry ") + text);
  }
  // The click is handled synchronously: the tests read the log and the document straight after
  // this returns.
  void Run(const char* device) {
    fixtures::ChooseEntry(Box(), QString::fromLatin1(device));
    QTest::mouseClick(&fixtures::Child<QPushButton>(Page(), "RunButton"), Qt::LeftButton);
  }

  HexDocument image_;
  TProgrammerFrameView view_{session()};
};

TEST_F(EmulatorPageTest, ListsExactlyTheI2cAndMicrowireEepromsWithItsRunButtonShown) {
  EXPECT_TRUE(fixtures::Child<QPushButton>(Page(), "RunButton").isVisibleTo(&Page()));
  // Counting by family code and comparing the whole map also rules out a third family: 27 + 20
  // entries, and an entry that is no device row stops the test.
  std::map<std::string, int> families;
  for (int i = 0; i < Box().count(); ++i) {
    const auto row = FindRowByName(Box().itemText(i).toStdString());
    ASSERT_TRUE(row);
    ++families[std::string(DeviceInfo(*row).FamilyCode())];
  }
  EXPECT_EQ(families, (std::map<std::string, int>{{"i2cn", 27}, {"miwi", 20}}));
  EXPECT_EQ(Box().currentText(), QString()) << "nothing chosen: the emulator row is File";
  EXPECT_EQ(view_.Model().Emulator().EmulatorRow, 0);
  EXPECT_EQ(MenuAction("Clear List").text(), "Clear List");
  EXPECT_EQ(MenuAction("Save").text(), "Save");
}

TEST_F(EmulatorPageTest, TheRunButtonDoesNothingForFile) {
  QTest::mouseClick(&fixtures::Child<QPushButton>(Page(), "RunButton"), Qt::LeftButton);
  EXPECT_EQ(Log().count(), 0);
  EXPECT_TRUE(session().Messages().Lines().empty());
}

TEST_F(EmulatorPageTest, ARunFillsTheLogRunsAppendAndClearListEmptiesIt) {
  StatusForm();
  Run("24C02");
  // The start condition shares a line with the address byte A0, so the data byte 42, the third
  // byte on the bus, is item 2.
  ASSERT_EQ(Log().count(), 10);
  EXPECT_EQ(Log().item(0)->text(), "00000   Start      A0  Ack ");
  EXPECT_EQ(Log().item(2)->text(), "00002   Write     42  Ack ");
  EXPECT_EQ(image_.DataSize(), 256);
  EXPECT_EQ(image_.GetByte(0), 0x42);
  Run("24C02");
  EXPECT_EQ(Log().count(), 20) << "the log keeps its lines across runs";
  MenuAction("Clear List").trigger();
  EXPECT_EQ(Log().count(), 0);
}

TEST_F(EmulatorPageTest, SaveWritesTheLinesWithLfAndAFailedWriteShowsTheGeneralErrorBox) {
  fixtures::TempDirectory files;
  // With no run yet, Save is expected to create a file of 0 bytes, not to skip the writing.
  const std::string empty = files.File("empty.txt");
  view_.SetSaveQuestion([&] { return QString::fromStdString(empty); });
  MenuAction("Save").trigger();
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);

  Run("93C46");
  const std::string saved = files.File("log.txt");
  view_.SetSaveQuestion([&] { return QString::fromStdString(saved); });
  MenuAction("Save").trigger();
  // Binary mode keeps the line ends as they are on disk; a text-mode read could hide a CR before
  // the LF on some platforms.
  std::ifstream in(saved, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string expected;
  // The expectation is rebuilt from the list, so it holds for however many lines the run left. It
  // fixes one LF after each line, the last included.
  for (int i = 0; i < Log().count(); ++i) expected += Log().item(i)->text().toStdString() + "\n";
  EXPECT_EQ(text.str(), expected);

  // The folder does not exist, so the file cannot be opened for writing.
  view_.SetSaveQuestion([&] { return QString::fromStdString(files.File("no/such/folder/log.txt")); });
  MenuAction("Save").trigger();
  ASSERT_FALSE(dialogs().Shown().empty());
  EXPECT_EQ(dialogs().Shown().back().caption, "General Error");
}

class EmulatorPageWhileRunning : public EmulatorPageTest {
 protected:
  EmulatorPageWhileRunning() : EmulatorPageTest(true) {}
};

TEST_F(EmulatorPageWhileRunning, TheDocumentIsBusyAndPushButtonToStopEndsTheEmulation) {
  QtUiThread ui(session());  // the emulation answers the bus on a worker
  Te2StatusForm& status = StatusForm();
  bool looked = false;
  // A std::function, because the callback has to name itself to be armed again. It is captured by
  // reference and so must live until the run is over.
  std::function<void()> look = [&] {
    // A running operation is not enough: before the 42 arrives, the checks on the log and on
    // Modified after the run would depend on timing.
    if (!status.OperationRunning() || image_.GetByte(0) != 0x42) {
      QTimer::singleShot(10, look);  // until the target's write has reached the image
      return;
    }
    looked = true;
    EXPECT_TRUE(session().HardwareBusy());
    EXPECT_TRUE(image_.ReadOnly);
    EXPECT_FALSE(image_.TypeCharacter(0x31, false)) << "no edits while the target owns the cells";
    auto& push = fixtures::Child<QLabel>(status, "PushButtonLabel");
    EXPECT_TRUE(push.isVisible());
    EXPECT_FALSE(fixtures::Child<QPushButton>(status, "CancelBtn").isVisible());
    // Comes last, because this click ends the emulation that the checks above look at.
    QTest::mouseClick(&push, Qt::LeftButton);
  };
  // Armed before the run, since Run does not return while the emulation lasts; the timer fires
  // from the event loop inside it.
  QTimer::singleShot(10, look);
  Run("24C02");  // returns once the emulation ended
  // Without this, an emulation that ended before the callback saw it would skip the checks in it
  // unnoticed.
  EXPECT_TRUE(looked);
  EXPECT_FALSE(session().HardwareBusy());
  EXPECT_FALSE(image_.ReadOnly);
  EXPECT_TRUE(image_.Modified());
  EXPECT_EQ(Log().item(2)->text(), "00002   Write     42  Ack ");
  EXPECT_EQ(session().Messages().Lines().back(), "Success  Device: 24C02 Range: 0 - FF");
}

}  // namespace
}  // namespace tormix
