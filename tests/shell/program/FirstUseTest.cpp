/*
 * Plays one session through clicks and keys on the real widgets and checks each step in the status
 * text, the message log and the document. The steps form a chain: the read fills the image, the
 * data box changes one byte of it, and the saved file is parsed into a fresh HexDocument to find
 * that byte again. Checks that later steps rest on are ASSERTs, so the chain stops at the first
 * break.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <iterator>

#include "editor/IntelHex.h"
#include "editor/ui/CompareForm.h"
#include "shell/e2Main.h"
#include "shell/program/HexEditForm.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// A new user's first session: the programmer, a 24C02 read from the bench's socket, a byte
// edited, programmed and verified, the image saved as Intel HEX.
class FirstUseTest : public fixtures::GuiTest {
 protected:
  FirstUseTest() : GuiTest("socket = auto\n") {
    CalibratePorts();
    EXPECT_TRUE(main_.FormCreate());
    StatusForm();
    MessageForm();
  }

  QString StatusText() { return fixtures::Child<QLabel>(StatusForm(), "StatusLabel").text(); }
  void Click(TPanelView& panel, const char* name) {
    QTest::mouseClick(&fixtures::Child<QPushButton>(panel, name), Qt::LeftButton);
  }

  // main_ is constructed from targets_, and members are built in the order of their declaration,
  // so targets_ has to stay above it.
  MainWindowTargets targets_;
  TMainForm main_{session(), targets_};
  fixtures::TempDirectory dir_;
};

TEST_F(FirstUseTest, ReadEditProgramVerifyAndSaveA24C02) {
  TCompareForm compare(session());
  THexEditForm window(session(), main_, compare);
  window.resize(1000, 520);
  window.show();  // Window > Programmer
  ASSERT_EQ(window.DocumentCount(), 1);
  TProgrammerFrameView& programmer = window.ActiveHexForm()->ProgrammerFrame1();
  fixtures::ChooseEntry(fixtures::Child<QComboBox>(fixtures::Child(programmer, "DeviceFrame1"), "SelectDeviceBox"), QStringLiteral("EEPROM I2C"));
  fixtures::ClickEntry(fixtures::Child<QListWidget>(*programmer.FrontPanel(), "DeviceList"), QStringLiteral("24C02"));
  TPanelView& panel = *programmer.FrontPanel();

  Click(panel, "ReadBtn");
  EXPECT_TRUE(StatusText().endsWith(" Success")) << StatusText().toStdString();
  EXPECT_EQ(session().Messages().Lines().back(), "Reading: Success  Device: 24C02 Range: 0 - FF");
  HexDocument& image = *window.ActiveDocument();
  ASSERT_EQ(image.DataSize(), 256);
  // Bytes read from a device count as unsaved changes; the save at the end clears the mark.
  EXPECT_TRUE(image.Modified());

  // A byte typed in the data box.
  TXHexEdit& edit = window.ActiveHexForm()->XHexEdit1();
  edit.GoToOffset(5);
  // XOR with a value other than zero always changes the byte, so the edit can't pass by chance:
  // 0xFF read gives 0xA5 typed.
  const std::uint8_t typed = static_cast<std::uint8_t>(image.GetByte(5) ^ 0x5A);
  auto& dataBox = fixtures::Child<QLineEdit>(window, "DataEdit");
  // Padded to two digits, so a value of 5 goes in as "05". Setting the text alone is not the edit;
  // the Return key that follows commits it.
  dataBox.setText(QString("%1").arg(typed, 2, 16, QLatin1Char('0')));
  QTest::keyClick(&dataBox, Qt::Key_Return);
  ASSERT_EQ(image.GetByte(5), typed);

  Click(panel, "ProgramBtn");
  EXPECT_TRUE(StatusText().endsWith(" Success")) << StatusText().toStdString();
  Click(panel, "VerifyBtn");
  EXPECT_TRUE(StatusText().endsWith(" Success")) << StatusText().toStdString();

  // Saved under a name with the Intel HEX extension: another reader gets the same bytes.
  const std::string path = dir_.File("24c02.hex");
  dialogs().AnswerFile(path);
  fixtures::Child<QAction>(window, "SaveAs").trigger();
  EXPECT_FALSE(image.Modified());
  std::ifstream file(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(0, 1), ":");
  HexDocument reread;
  ASSERT_EQ(LoadIntelHex(reread, path, std::int64_t{1} << 20).result, TextLoad::Result::Loaded);
  ASSERT_EQ(reread.DataSize(), 256);
  EXPECT_EQ(reread.GetByte(5), typed);
}

}  // namespace
}  // namespace tormix
