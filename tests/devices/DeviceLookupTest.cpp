#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "devices/e2device.h"

namespace tormix {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> Names(const std::vector<DeviceRow>& rows) {
  std::vector<std::string> names;
  for (const DeviceRow row : rows) names.emplace_back(DeviceInfo(row).Name);
  return names;
}

// The device rows of the given families, in table order.
std::vector<std::string> FamilyMembers(std::initializer_list<std::string_view> families, bool devicesOnly = true) {
  std::vector<std::string> names;
  for (int row = devicesOnly ? 17 : 0; row < kDeviceRowCount; ++row) {
    const TE2Info& info = DeviceTable()[row];
    for (const std::string_view family : families) {
      if (info.FamilyCode() == family) names.emplace_back(info.Name);
    }
  }
  return names;
}

std::vector<std::string> Without(std::vector<std::string> names, const std::string& name) {
  std::erase(names, name);
  return names;
}

TEST(DeviceLookup, SharedCodesFindTheirFirstRow) {
  EXPECT_EQ(DeviceInfo(FindRowByCode("hcsxxx")).Name, "HCS101");
  EXPECT_EQ(DeviceInfo(FindRowByCode("11es8_4")).Name, "MC68HC11A8/4MHz - old");
  EXPECT_EQ(DeviceInfo(FindRowByCode("90s2m16")).Name, "ATmega16");
  EXPECT_EQ(NameOfCode("hcs200"), "HCS200");
  EXPECT_EQ(NameOfCode("i2cn02"), "24C02");
}

TEST(DeviceLookup, UnknownNamesAndCodesAreNotFound) {
  EXPECT_EQ(FindRowByName("24C03"), std::nullopt);
  EXPECT_EQ(FindRowByName(""), std::nullopt);
  EXPECT_EQ(FindRowByCode("i2cn03"), -1);
  EXPECT_EQ(NameOfCode("i2cn03"), "Undefined");
  EXPECT_EQ(NameOfCode(""), "Undefined");
  EXPECT_EQ(FindRowByName("24c02"), std::nullopt) << "names compare exactly";
  EXPECT_THROW(DeviceInfo(kDeviceRowCount), std::out_of_range);
}

TEST(DeviceLookup, TheTopLevelSelectorListsTheTwelveGroups) {
  EXPECT_THAT(Names(RowsWithCapabilities({kCapGroup})),
              ElementsAreArray({"All Devices", "EEPROM I2C", "EEPROM Microwire", "EEPROM SPI", "EEPROM Miscellaneous",
                                "Atmel MCU", "Motorola MCU", "Microchip MCU (PIC's)", "Microchip Encoders (HCS)",
                                "EPROM 27", "Parallel EEPROM 28", "Parallel Flash 29"}));
}

TEST(DeviceLookup, TheEmulatorListsTheI2cAndMicrowireEeproms) {
  const std::vector<std::string> emulated = Names(RowsWithCapabilities({kCapEmulator}));
  EXPECT_THAT(emulated, ElementsAreArray(FamilyMembers({"i2cn", "miwi"})));
  EXPECT_EQ(emulated.size(), 47u);
}

TEST(DeviceLookup, TheMonitorListsTheProtocolsAndTheDecodableEeproms) {
  std::vector<std::string> expected{"I2C Protocol", "SPI Protocol 0,0", "SPI Protocol 0,1"};
  for (const auto& names : {Without(FamilyMembers({"i2cn"}), "24C16"), FamilyMembers({"spi8"}),
                            Without(FamilyMembers({"spis"}), "M25P10 - not tested"), FamilyMembers({"miwi"}),
                            FamilyMembers({"miws"}), FamilyMembers({"m350"})}) {
    expected.insert(expected.end(), names.begin(), names.end());
  }
  EXPECT_THAT(Names(RowsWithCapabilities({kCapMonitor})), ElementsAreArray(expected));
}

TEST(DeviceLookup, CapabilityQueriesNeedEveryElement) {
  EXPECT_THAT(Names(RowsWithCapabilities({kCapMonitor, kCapEmulator})),
              ElementsAreArray(Without(FamilyMembers({"i2cn", "miwi"}), "24C16")));
  EXPECT_EQ(RowsWithCapabilities({}).size(), static_cast<std::size_t>(kDeviceRowCount));
  EXPECT_TRUE(RowsWithCapabilities({39}).empty());
}

TEST(DeviceLookup, GroupsListTheirCategory) {
  const auto group = [](std::string_view name) { return FindRowByName(name).value(); };
  const std::vector<std::string> i2c = Names(RowsInGroup(group("EEPROM I2C")));
  EXPECT_THAT(i2c, ElementsAreArray(FamilyMembers({"i2cn", "i2cx", "i2cs", "i2co"})));
  EXPECT_EQ(std::count(i2c.begin(), i2c.end(), "I2C Protocol"), 0);
  EXPECT_THAT(Names(RowsInGroup(group("EEPROM SPI"))), ElementsAreArray(FamilyMembers({"spi8", "spis", "spi0", "m350"})));
  EXPECT_THAT(Names(RowsInGroup(group("Microchip Encoders (HCS)"))),
              ElementsAreArray({"HCS101", "HCS200", "HCS201", "HCS300", "HCS301", "HCS320", "HCS360", "HCS361"}));
  EXPECT_EQ(RowsInGroup(group("Motorola MCU")).size(), 85u);
  EXPECT_EQ(RowsInGroup(group("Microchip MCU (PIC's)")).size(), 74u);
  EXPECT_EQ(RowsInGroup(group("Atmel MCU")).size(), 22u);
  EXPECT_EQ(RowsInGroup(group("EPROM 27")).size(), 11u);
  EXPECT_EQ(RowsInGroup(group("Parallel EEPROM 28")).size(), 8u);
  EXPECT_EQ(RowsInGroup(group("Parallel Flash 29")).size(), 25u);
  // A row that is no group lists nothing rather than the whole table.
  EXPECT_TRUE(RowsInGroup(FindRowByName("24C02").value()).empty());
  EXPECT_TRUE(RowsInGroup(0).empty());
}

TEST(DeviceLookup, SetsKeepTheRecordsByteLayout) {
  const ElementSet set{0, 9, 17, 25, 39};
  EXPECT_EQ(set.Bytes(), (std::array<std::uint8_t, 5>{0x01, 0x02, 0x02, 0x02, 0x80}));
  EXPECT_EQ(set.Elements(), (std::vector<int>{0, 9, 17, 25, 39}));
  EXPECT_TRUE(set.ContainsAll({9, 25}));
  EXPECT_FALSE(set.ContainsAll({9, 10}));
  EXPECT_FALSE(set.Has(40));
  EXPECT_FALSE(set.Has(-1));
}

TEST(DeviceLookup, FamiliesSelectTheirModules) {
  EXPECT_EQ(FindFamily("i2cn02")->ModuleClass, "TI2CFrame");
  EXPECT_EQ(FindFamily("05e67054")->ModuleClass, "TM68HC05EFrame");
  EXPECT_EQ(FindFamily("fl32f512")->ModuleClass, "TFlash32Frame");
  EXPECT_EQ(FindFamily("hcsxxx")->ModuleClass, "THCSXXXFrame");
  EXPECT_EQ(FindFamily("spipro"), nullptr) << "the protocol rows are the analyser's only";
  EXPECT_EQ(DeviceFamilies().size(), 45u);
}

}  // namespace
}  // namespace tormix
