/*
 * Takes the programmer frame through the steps of a user and compares what it shows with the
 * device table and the model. Choosing a group fills the group panel's list; choosing a device
 * there brings the panel of its family to the front, sets the range and sizes the document. The
 * selector box then lists the devices of that group behind a "..." entry, which leads back to the
 * groups. As the front panel changes on the way, the tests look it up again after each step.
 */
#include "devices/ui/ProgrammerView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "session/HardwareBusy.h"
#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

// Flattens the entries in display order, so a comparison checks the order as well as the content.
QStringList Entries(const QComboBox& box) {
  QStringList entries;
  for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
  return entries;
}

QStringList Entries(const QListWidget& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << list.item(i)->text();
  return entries;
}

// Expected lists come from the device table itself, so the comparisons keep holding when devices
// are added to it.
QStringList Names(const std::vector<DeviceRow>& rows) {
  QStringList names;
  for (DeviceRow row : rows) names << QString::fromLatin1(DeviceInfo(row).Name);
  return names;
}

// For names the tests rely on: an unknown one throws with its text, where dereferencing the empty
// optional would be undefined.
DeviceRow Row(const char* name) {
  const std::optional<DeviceRow> row = FindRowByName(name);
  if (!row) throw std::logic_error(std::string("no row ") + name);
  return *row;
}

class ProgrammerViewTest : public fixtures::GuiTest {
 protected:
  ProgrammerViewTest() {
    view_.SetHexEdit(&image_);
    view_.resize(300, 560);
    view_.show();
    fixtures::PumpEvents();
  }

  // Searched below the selector because the Emulator page has a box of the same name.
  QComboBox& SelectDeviceBox() { return fixtures::Child<QComboBox>(view_.Selector(), "SelectDeviceBox"); }
  // Gives the panel in front at the moment of the call. A reference kept from before a device was
  // chosen still names the earlier panel.
  TPanelView& Front() {
    TPanelView* front = view_.FrontPanel();
    if (!front) throw std::logic_error("no panel in front");
    return *front;
  }
  // The result of ModuleFor is dereferenced unchecked, so the code must be that of a family the
  // model has.
  TPanelView* PanelOfFamily(const char* code) { return view_.PanelOf(*view_.Model().ModuleFor(code)); }
  QLineEdit& FrontEdit(const char* name) { return fixtures::Child<QLineEdit>(Front(), name); }

  // The two steps a user takes to a device.
  void ChooseDevice(const char* group, const char* device) {
    // Works just while the box lists the groups. After a device has been chosen it lists devices,
    // and the caller must choose "..." first.
    fixtures::ChooseEntry(SelectDeviceBox(), QString::fromLatin1(group));
    fixtures::ClickEntry(fixtures::Child<QListWidget>(Front(), "DeviceList"), QString::fromLatin1(device));
  }

  HexDocument image_;
  TProgrammerFrameView view_{session()};
};

TEST_F(ProgrammerViewTest, PagesAndSelectorAsTheProgramNamesThem) {
  EXPECT_EQ(view_.objectName(), "ProgrammerFrame1");
  auto& pages = fixtures::Child<QTabWidget>(view_, "PageControl1");
  ASSERT_EQ(pages.count(), 2);
  EXPECT_EQ(pages.tabText(0), "Programmer");
  EXPECT_EQ(pages.widget(0)->objectName(), "TabSheet1");
  EXPECT_EQ(pages.tabText(1), "Emulator");
  EXPECT_EQ(pages.widget(1)->objectName(), "TabSheet2");

  auto& selector = fixtures::Child<QWidget>(*pages.widget(0), "DeviceFrame1");
  EXPECT_TRUE(fixtures::Child<QPushButton>(selector, "RunButton").isHidden());
  // The box offers the rows marked as groups, in table order.
  EXPECT_EQ(Entries(SelectDeviceBox()), Names(RowsWithCapabilities({kCapGroup})));
  EXPECT_EQ(SelectDeviceBox().currentText(), "All Devices");
  EXPECT_EQ(fixtures::Child<QLabel>(selector, "e2InfoText").text(),
            QString::fromLatin1(DeviceInfo(Row("All Devices")).Description));
  // Compares addresses: it must be the very panel kept for the group frame, not one that looks the
  // same.
  EXPECT_EQ(&Front(), view_.PanelOf(view_.Model().GroupFrame()));
  EXPECT_EQ(Entries(fixtures::Child<QListWidget>(Front(), "DeviceList")), Names(RowsInGroup(Row("All Devices"))));
}

TEST_F(ProgrammerViewTest, TwoStepSelectionAndBackAgain) {
  fixtures::ChooseEntry(SelectDeviceBox(), QStringLiteral("EEPROM I2C"));
  auto& deviceList = fixtures::Child<QListWidget>(Front(), "DeviceList");
  EXPECT_EQ(&Front(), view_.PanelOf(view_.Model().GroupFrame()));
  EXPECT_EQ(Entries(deviceList), Names(RowsInGroup(Row("EEPROM I2C"))));
  EXPECT_TRUE(Entries(deviceList).contains("24C02"));
  EXPECT_FALSE(Entries(deviceList).contains("93C46"));

  fixtures::ClickEntry(deviceList, QStringLiteral("24C02"));
  EXPECT_EQ(SelectDeviceBox().itemText(0), "...");
  // Skips the "..." entry, which is no device row.
  EXPECT_EQ(Entries(SelectDeviceBox()).mid(1), Names(RowsInGroup(Row("EEPROM I2C"))));
  EXPECT_EQ(SelectDeviceBox().currentText(), "24C02");
  EXPECT_EQ(fixtures::Child<QLabel>(view_.Selector(), "e2InfoText").text(), QString::fromLatin1(DeviceInfo(Row("24C02")).Description));
  ASSERT_EQ(&Front(), PanelOfFamily("i2cn"));
  EXPECT_EQ(FrontEdit("StartEdit").text(), "0");
  // 256 bytes give FF as the last address; the document takes the same size.
  EXPECT_EQ(FrontEdit("EndEdit").text(), "FF");
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "EraseBtn").isHidden()) << "a 24C02 has no erase command";
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "ReadBtn").isVisible());
  EXPECT_TRUE(FrontEdit("RegisterEdit").isHidden());
  EXPECT_EQ(image_.DataSize(), 256);

  // Leads to the top of the groups: the box shows All Devices again, not the EEPROM I2C group the
  // device was chosen from.
  fixtures::ChooseEntry(SelectDeviceBox(), QStringLiteral("..."));
  EXPECT_EQ(Entries(SelectDeviceBox()), Names(RowsWithCapabilities({kCapGroup})));
  EXPECT_EQ(SelectDeviceBox().currentText(), "All Devices");
  EXPECT_EQ(&Front(), view_.PanelOf(view_.Model().GroupFrame()));
  EXPECT_EQ(Entries(fixtures::Child<QListWidget>(Front(), "DeviceList")), Names(RowsInGroup(Row("All Devices"))));
}

TEST_F(ProgrammerViewTest, TheMicrowireAndSpiPanelsShowTheirOwnControls) {
  ChooseDevice("EEPROM Microwire", "93C46 x16");
  ASSERT_EQ(&Front(), PanelOfFamily("miwi"));
  // The range counts bytes even for a device organised in words: 64 words of 16 bits are 128
  // bytes, so the end is 7F and not 3F.
  EXPECT_EQ(FrontEdit("EndEdit").text(), "7F");
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "EraseBtn").isVisible()) << "ERAL";
  EXPECT_TRUE(FrontEdit("RegisterEdit").isHidden());

  // The box still lists Microwire devices here, and the SPI group can be chosen only from the list
  // of groups.
  fixtures::ChooseEntry(SelectDeviceBox(), QStringLiteral("..."));
  ChooseDevice("EEPROM SPI", "25C040");
  ASSERT_EQ(&Front(), PanelOfFamily("spi8"));
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "EraseBtn").isHidden());
  EXPECT_TRUE(FrontEdit("RegisterEdit").isVisible());
  EXPECT_TRUE(fixtures::Child<QLabel>(Front(), "RegisterLabel").isVisible());
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "ReadStatusBtn").isVisible());
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "WriteStatusBtn").isVisible());
  EXPECT_TRUE(fixtures::Child<QPushButton>(Front(), "ClearProtectBtn").isHidden());
  // Both devices stand in the same group, so this is chosen straight from the box; it belongs to
  // another family, and the panel in front has to change with it.
  fixtures::ChooseEntry(SelectDeviceBox(), QStringLiteral("25C080"));
  EXPECT_EQ(&Front(), PanelOfFamily("spis"));
}

TEST_F(ProgrammerViewTest, RangeFieldsRefuseABadEntryWithABeepAndPutTheRangeBack) {
  ChooseDevice("EEPROM I2C", "24C02");
  ASSERT_EQ(&Front(), PanelOfFamily("i2cn"));
  // The model side of the same panel, to check that field text and stored range agree with the
  // widget.
  const TFamilyFrame& module = *view_.Model().ModuleFor("i2cn");

  // Each case selects the field's text and types over it, a key at a time.
  struct Case {
    const char* field;
    const char* typed;
    const char* shown;  // the field afterwards
    int beeps;
  };
  // The cases build on each other, and a range is applied at every key. After the second case the
  // start is 1, so on the way to 100 a lone 1 passes as an end equal to the start; then 10 passes
  // and 100 exceeds FF. The end stays 10, which is why the 2 of 20 is accepted as a start and 20
  // is not.
  const Case cases[] = {
      {"StartEdit", "10", "10", 0},
      {"StartEdit", "1g", "1", 1},   // "1" is taken, "1g" is no number: back to 1
      {"EndEdit", "80", "80", 0},
      {"EndEdit", "100", "10", 1},   // beyond the 24C02: back to 10
      {"StartEdit", "20", "2", 1},   // above the end: back to 2
      {"EndEdit", "x", "10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
    QLineEdit& field = FrontEdit(c.field);
    field.setFocus();
    field.selectAll();
    // Taken anew for each case, because the counter is never reset between them.
    const int beeps = dialogs().Beeps();
    QTest::keyClicks(&field, QString::fromLatin1(c.typed));
    EXPECT_EQ(dialogs().Beeps() - beeps, c.beeps);
    EXPECT_EQ(field.text(), c.shown);
    // The model must hold the restored text too, or the next change from its side could bring the
    // refused entry back.
    EXPECT_EQ(module.Panel.Get(c.field).text, c.shown);
    // After a refusal the whole field is selected, so the next key replaces it.
    if (c.beeps) {
      EXPECT_EQ(field.selectedText(), c.shown);
    }
  }
  // What the last accepted entries leave behind: a refused key changes neither address.
  EXPECT_EQ(module.StartAddress, 0x2);
  EXPECT_EQ(module.EndAddress, 0x10);
}

TEST_F(ProgrammerViewTest, ReturnInTheDeviceListChoosesTheCurrentDevice) {
  fixtures::ChooseEntry(SelectDeviceBox(), QStringLiteral("EEPROM I2C"));
  auto& deviceList = fixtures::Child<QListWidget>(Front(), "DeviceList");
  deviceList.setFocus();
  // Moves the current row without a click or a key, as a user's arrow keys would end up doing.
  deviceList.setCurrentRow(static_cast<int>(Entries(deviceList).indexOf("24C04")));
  EXPECT_EQ(&Front(), view_.PanelOf(view_.Model().GroupFrame())) << "moving through the list chooses nothing";
  QTest::keyClick(&deviceList, Qt::Key_Return);
  EXPECT_EQ(SelectDeviceBox().currentText(), "24C04");
  ASSERT_EQ(&Front(), PanelOfFamily("i2cn"));
  // The 24C04 has 512 bytes, so its last address is 1FF.
  EXPECT_EQ(FrontEdit("EndEdit").text(), "1FF");
}

TEST_F(ProgrammerViewTest, TheDeviceStaysWhileTheHardwareIsBusy) {
  ChooseDevice("EEPROM I2C", "24C02");
  const TFamilyFrame& module = *view_.Model().ModuleFor("i2cn");
  // Claimed after the device has been chosen, since the choice itself would be refused otherwise,
  // and held to the end of the test by its scope.
  HardwareBusyScope operation(session());  // another activity holds the adapter
  ASSERT_TRUE(operation.Claimed());

  const int beeps = dialogs().Beeps();
  // The box itself accepts the new entry at first, so the refusal has to put its text back as well
  // as beep.
  fixtures::ChooseEntry(SelectDeviceBox(), QStringLiteral("24C16"));
  EXPECT_EQ(dialogs().Beeps(), beeps + 1);
  EXPECT_EQ(SelectDeviceBox().currentText(), "24C02");
  // Module, document and range must all still belong to the 24C02; a change that got halfway would
  // show in one of them.
  EXPECT_EQ(module.DeviceIndex, Row("24C02"));
  EXPECT_EQ(image_.DataSize(), 256);
  EXPECT_EQ(FrontEdit("EndEdit").text(), "FF");
}

}  // namespace
}  // namespace tormix
