/*
 * Drives the programmer window's device selection on a simulated bench: a test picks a group in
 * the selector, clicks a row of the list this fills, and checks what the selector, the list and
 * the front panel then show. Control runs from the selector to the group frame, and from a list
 * click back to the selector and on to the family module that comes to the front. The group has to
 * be chosen before a device is looked up, since the list holds that group's rows. Most expected
 * values are read from the device table itself.
 */
#include "devices/programmer.h"

#include <gtest/gtest.h>

#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

std::vector<std::string> Items(const TDeviceFrame& frame) { return frame.Panel.Get("SelectDeviceBox").items; }

class Programmer : public ::testing::Test {
 protected:
  fixtures::BenchSession bench_;
  // Built on the session of bench_, so it has to stay declared after it: members are constructed
  // in order and destroyed in reverse.
  TProgrammerFrame programmer_{bench_.session()};
  TDeviceFrame& selector() { return programmer_.DeviceFrame1; }
  const std::vector<std::string>& GroupList() { return programmer_.GroupFrame().Panel.Get("DeviceList").items; }
};

TEST_F(Programmer, StartsWithTheGroupRowsAndAllDevicesShown) {
  std::vector<std::string> groups;
  for (DeviceRow row : RowsWithCapabilities({kCapGroup})) groups.emplace_back(DeviceInfo(row).Name);
  EXPECT_EQ(Items(selector()), groups);
  EXPECT_EQ(selector().Text(), groups.front());
  EXPECT_FALSE(selector().Panel.Get("RunButton").visible);
  EXPECT_EQ(programmer_.Front(), &programmer_.GroupFrame());
  EXPECT_EQ(GroupList().size(), RowsInGroup(FindRowByName(groups.front()).value()).size());
}

TEST_F(Programmer, TwoStepSelectionAndBackAgain) {
  ASSERT_TRUE(selector().SelectByName("EEPROM I2C"));
  std::vector<std::string> expected;
  // Walking the table from row 0 gives the expected order as well as the content. Rows of the four
  // families without kCatAllDevices are left out.
  for (int row = 0; row < kDeviceRowCount; ++row) {
    const TE2Info& info = DeviceInfo(static_cast<DeviceRow>(row));
    const auto family = info.FamilyCode();
    const bool device = info.Categories.Has(kCatAllDevices);
    if (device && (family == "i2cn" || family == "i2cx" || family == "i2cs" || family == "i2co")) {
      expected.emplace_back(info.Name);
    }
  }
  EXPECT_EQ(GroupList(), expected) << "the I2C devices in table order";

  const std::optional<DeviceRow> hcsGroup = FindRowByName("Microchip Encoders (HCS)");
  ASSERT_TRUE(hcsGroup);
  ASSERT_TRUE(selector().SelectByName(DeviceInfo(*hcsGroup).Name));
  const auto& list = GroupList();
  auto hcs301 = std::find(list.begin(), list.end(), "HCS301");
  ASSERT_NE(hcs301, list.end());
  // The click takes a position in the list, not a table row, hence the distance from the list's
  // start.
  programmer_.GroupFrame().DeviceListClick(static_cast<int>(hcs301 - list.begin()));
  EXPECT_EQ(Items(selector()).front(), "...");
  EXPECT_EQ(selector().Text(), "HCS301") << "the clicked row, not another row of its code";
  EXPECT_EQ(selector().Panel.Get("e2InfoText").text, DeviceInfo(FindRowByName("HCS301").value()).Description);

  // Entry 0 leads back to the first step: the group rows return and the first of them is selected.
  selector().SelectIndex(0);  // "..."
  std::vector<std::string> groups;
  for (DeviceRow row : RowsWithCapabilities({kCapGroup})) groups.emplace_back(DeviceInfo(row).Name);
  EXPECT_EQ(Items(selector()), groups);
  EXPECT_EQ(selector().Text(), groups.front());
}

TEST_F(Programmer, SelectByCodeFindsTheFirstRowOfTheCode) {
  TDeviceFrame frame("Selector");
  EXPECT_TRUE(frame.SelectByCode(DeviceInfo(5).Code));
  // Several rows can share a code, so the expected name is that of the row FindRowByCode gives,
  // which need not be row 5.
  EXPECT_EQ(frame.Text(), DeviceInfo(static_cast<DeviceRow>(FindRowByCode(DeviceInfo(5).Code))).Name);
  EXPECT_FALSE(frame.SelectByCode("nonesuch"));
}

}  // namespace
}  // namespace tormix

namespace tormix {
namespace {

TEST(ProgrammerDispatch, Choosing24C02ShowsTheI2cPanelAndSizesTheImage) {
  fixtures::BenchSession bench;
  TProgrammerFrame programmer(bench.session());
  HexDocument image;
  // The image is handed over before the device is chosen, because the choice is what sizes it.
  programmer.SetHexEdit(&image);
  ASSERT_TRUE(programmer.DeviceFrame1.SelectByName("EEPROM I2C"));
  const auto& list = programmer.GroupFrame().Panel.Get("DeviceList").items;
  programmer.GroupFrame().DeviceListClick(static_cast<int>(std::find(list.begin(), list.end(), "24C02") - list.begin()));

  TFamilyFrame* front = programmer.Front();
  ASSERT_EQ(front, programmer.ModuleFor("i2cn"));
  EXPECT_EQ(front->Panel.Get("StartEdit").text, "0");
  // 256 bytes from address 0 end at 255, which the panel shows in hexadecimal as FF.
  EXPECT_EQ(front->Panel.Get("EndEdit").text, "FF");
  EXPECT_FALSE(front->Panel.Get("EraseBtn").visible);
  EXPECT_EQ(image.DataSize(), 256);
  EXPECT_EQ(programmer.ModuleFor("file")->HexEdit, nullptr) << "the file page has no image";
}

}  // namespace
}  // namespace tormix
