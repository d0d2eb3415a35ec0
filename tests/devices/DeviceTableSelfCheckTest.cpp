// Walks every row of the device table and holds it against the rules the rows keep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "devices/e2device.h"
#include "devices/McuRow.h"
#include "devices/atmel/AtmelRow.h"
#include "devices/eeprom/E2Row.h"
#include "devices/parallel/FlashRow.h"
#include "devices/pic/PicRow.h"

namespace tormix {
namespace {

constexpr int kFirstDeviceRow = 17;

std::string NameOf(int row) { return std::string(DeviceTable()[row].Name); }

bool IsMicrocontroller(const TE2Info& info) {
  return info.Categories.Has(kCatMotorola) || info.Categories.Has(kCatAtmel) || info.Categories.Has(kCatPic);
}

// The category a parallel memory belongs to, by its name.
int ParallelCategory(std::string_view name) {
  if (name.rfind("28", 0) == 0) return kCatEeprom28;
  if (name.rfind("27", 0) == 0) return kCatEprom27;
  return kCatFlash29;
}

// "N x W bits ..." or "NK x W bits ...": the number of words N, or -1 when the description
// does not start with a size.
long WordsInDescription(std::string_view description) {
  const std::string text(description);
  char* end = nullptr;
  long words = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return -1;
  if (*end == 'K') {
    words *= 1024;
    ++end;
  }
  return std::string(end).rfind(" x ", 0) == 0 ? words : -1;
}

TEST(DeviceTableSelfCheck, HasTheRowsOfTheTableWithUniqueNames) {
  ASSERT_EQ(DeviceTable().size(), 347u);
  std::set<std::string_view> names;
  for (const TE2Info& info : DeviceTable()) {
    EXPECT_FALSE(info.Name.empty());
    EXPECT_TRUE(names.insert(info.Name).second) << "duplicate name " << info.Name;
  }
}

TEST(DeviceTableSelfCheck, CodesFitAndAreSharedOnlyWhereTheTableSharesThem) {
  const std::map<std::string_view, std::set<std::string_view>> shared{
      {"hcsxxx", {"HCS101", "HCS201", "HCS300", "HCS301", "HCS320", "HCS360", "HCS361"}},
      {"11es8_4", {"MC68HC11A8/4MHz - old", "MC68HC11A8/8MHz - old"}},
      {"90s2m16", {"ATmega16", "ATmega161"}},
      {"gdev", {"All Devices", "EEPROM I2C", "EEPROM Microwire", "EEPROM SPI", "EEPROM Miscellaneous", "Atmel MCU",
                "Motorola MCU", "Microchip MCU (PIC's)", "Microchip Encoders (HCS)", "EPROM 27",
                "Parallel EEPROM 28", "Parallel Flash 29"}},
  };
  std::map<std::string_view, std::set<std::string_view>> byCode;
  for (const TE2Info& info : DeviceTable()) {
    EXPECT_GE(info.Code.size(), 4u) << info.Name;
    EXPECT_LE(info.Code.size(), 11u) << info.Name << " has the code " << info.Code;
    byCode[info.Code].insert(info.Name);
  }
  for (const auto& [code, names] : byCode) {
    if (names.size() == 1) continue;
    ASSERT_TRUE(shared.count(code)) << "code " << code << " is shared by " << names.size() << " rows";
    EXPECT_EQ(names, shared.at(code)) << code;
  }
}

TEST(DeviceTableSelfCheck, TheFirstSeventeenRowsAreFileGroupsBackAndProtocols) {
  const auto& table = DeviceTable();
  EXPECT_EQ(table[0].Code, "file");
  EXPECT_EQ(table[0].Name, "File");
  EXPECT_EQ(table[0].WordBits, 8);
  EXPECT_EQ(table[0].Capabilities, (ElementSet{1, 2}));
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(table[row].Code, "gdev") << row;
    EXPECT_EQ(table[row].Capabilities, ElementSet{kCapGroup}) << row;
    EXPECT_EQ(table[row].GroupSelect.Elements().size(), 1u) << row;
    EXPECT_TRUE(table[row].Categories.Empty()) << row;
    EXPECT_EQ(table[row].WordBits, 0) << row;
    EXPECT_FALSE(table[row].Description.empty()) << row;
  }
  EXPECT_EQ(table[13].Code, "exit");
  EXPECT_EQ(table[13].Name, "...");
  EXPECT_EQ(table[13].Categories, ElementSet{kCatBackRow});
  for (int row = 14; row <= 16; ++row) {
    EXPECT_EQ(table[row].Capabilities, ElementSet{kCapMonitor}) << row;
    EXPECT_TRUE(table[row].Categories.Empty()) << row;
  }
}

TEST(DeviceTableSelfCheck, EveryDeviceRowBelongsToAKnownFamilyAndItsCategory) {
  for (int row = kFirstDeviceRow; row < kDeviceRowCount; ++row) {
    const TE2Info& info = DeviceTable()[row];
    const DeviceFamily* family = FindFamily(info.Code);
    ASSERT_NE(family, nullptr) << NameOf(row) << ": family " << info.FamilyCode();
    EXPECT_FALSE(family->ModuleClass.empty()) << NameOf(row);
    EXPECT_FALSE(family->Categories.Empty()) << NameOf(row) << " is in a family of no device";
    const std::vector<int> categories = info.Categories.Elements();
    ASSERT_EQ(categories.size(), 2u) << NameOf(row);
    EXPECT_TRUE(info.Categories.Has(kCatAllDevices)) << NameOf(row);
    const int own = categories[0] == kCatAllDevices ? categories[1] : categories[0];
    EXPECT_TRUE(family->Categories.Has(own)) << NameOf(row) << " in category " << own;
    if (info.FamilyCode() == "fl32") {
      EXPECT_EQ(own, ParallelCategory(info.Name)) << NameOf(row);
    }
    EXPECT_TRUE(info.GroupSelect.Empty()) << NameOf(row);
    EXPECT_FALSE(info.Capabilities.Has(kCapGroup)) << NameOf(row);
  }
  // The family codes of the rows that are no device are known too.
  for (int row = 0; row <= 13; ++row) {
    EXPECT_NE(FindFamily(DeviceTable()[row].Code), nullptr) << row;
  }
}

TEST(DeviceTableSelfCheck, SizesAgreeWithTheWordWidth) {
  // Kept as given although odd: 0xFF image bytes of EEPROM on a 16-bit row.
  const std::set<std::string_view> oddEeprom{"PIC12F629", "PIC12F675"};
  for (int row = kFirstDeviceRow; row < kDeviceRowCount; ++row) {
    const TE2Info& info = DeviceTable()[row];
    ASSERT_TRUE(info.WordBits == 8 || info.WordBits == 16) << NameOf(row);
    EXPECT_GE(info.Size, 0) << NameOf(row);
    if (info.WordBits == 16 && !oddEeprom.count(info.Name)) {
      EXPECT_EQ(info.Size % 2, 0) << NameOf(row);
    }
    if (!IsMicrocontroller(info)) {
      EXPECT_GT(info.Size, 0) << NameOf(row);
    }
    const long words = WordsInDescription(info.Description);
    if (words >= 0) {
      EXPECT_EQ(words * (info.WordBits / 8), info.Size) << NameOf(row) << ": " << info.Description;
    }
    if (IsMicrocontroller(info) || info.Categories.Has(kCatHcs)) {
      EXPECT_TRUE(info.Description.empty()) << NameOf(row);
    } else {
      EXPECT_GE(words, 0) << NameOf(row) << " has no size in \"" << info.Description << '"';
    }
  }
}

// The flag byte of parameter 15 is Pin7Open on the I2C rows and Answers on the "miwi" rows
// (the 93Cxx, whose datasheets say they drive DO); everywhere else it is 0.
TEST(DeviceTableSelfCheck, PinSevenRowsSayItAndOnlyI2cAndMicrowireRowsCarryTheFlag) {
  const std::set<std::string_view> pinSeven{"MCM2814", "PCF8582", "PCF8594", "PCF8598", "BAW574252"};
  const std::string_view warning = " PIN 7 must be OPEN!";
  for (int row = kFirstDeviceRow; row < kDeviceRowCount; ++row) {
    const TE2Info& info = DeviceTable()[row];
    const bool open = pinSeven.count(info.Name) != 0;
    if (info.FamilyCode() == "miwi") {
      EXPECT_EQ(MicrowireOf(info).answers, info.Name.substr(0, 3) == "93C") << NameOf(row);
    } else {
      EXPECT_EQ(I2cOf(info).pin7Open, open ? 1 : 0) << NameOf(row);
    }
    const bool says = info.Description.size() > warning.size() &&
                      info.Description.substr(info.Description.size() - warning.size()) == warning;
    EXPECT_EQ(says, open) << NameOf(row);
    if (open) {
      EXPECT_TRUE(info.Categories.Has(kCatI2c)) << NameOf(row);
    }
  }
}

TEST(DeviceTableSelfCheck, MicrocontrollerMapsHoldTheirMemories) {
  for (int row = kFirstDeviceRow; row < kDeviceRowCount; ++row) {
    const TE2Info& info = DeviceTable()[row];
    if (info.Categories.Has(kCatMotorola) || info.Categories.Has(kCatAtmel)) {
      EXPECT_EQ(info.Has(McuCap::HasEeprom), info.Size > 0) << NameOf(row);
      EXPECT_GT(McuOf(info).memorySize, 0u) << NameOf(row);
      if (info.WordBits == 16) {
        EXPECT_EQ(McuOf(info).memorySize % 2, 0u) << NameOf(row);
      }
      if (info.Has(AtmelCap::PageWrite)) {
        EXPECT_GT(McuOf(info).pageWords, 0u) << NameOf(row);
      }
    }
    if (info.Categories.Has(kCatMotorola)) {
      EXPECT_LE(McuOf(info).eepromStart + static_cast<std::uint32_t>(info.Size), McuOf(info).memorySize) << NameOf(row);
      if (info.FamilyCode() == "m912" || info.FamilyCode() == "9s12") {
        EXPECT_TRUE(McuOf(info).crystalKHz == 4000 || McuOf(info).crystalKHz == 8000 || McuOf(info).crystalKHz == 16000)
            << NameOf(row);
      }
    }
    if (info.Categories.Has(kCatPic)) {
      EXPECT_EQ(info.Has(McuCap::HasEeprom), info.Size > 0) << NameOf(row);
      EXPECT_TRUE(info.BitCount == 12 || info.BitCount == 14 || info.BitCount == 16) << NameOf(row);
      EXPECT_EQ(info.ClockDelay, 10) << NameOf(row);
      EXPECT_LE(PicOf(info).programStart + PicOf(info).programSize, PicOf(info).imageSize) << NameOf(row);
      EXPECT_LT(PicOf(info).configAddress, PicOf(info).imageSize) << NameOf(row);
      EXPECT_LE(PicOf(info).idStart + PicOf(info).idSize, PicOf(info).imageSize) << NameOf(row);
      EXPECT_LE(McuOf(info).eepromStart + static_cast<std::uint32_t>(info.Size), PicOf(info).imageSize) << NameOf(row);
      if (info.Has(McuCap::Calibration)) {
        EXPECT_LT(PicOf(info).calibrationAddress, PicOf(info).imageSize) << NameOf(row);
      }
      if (info.Has(McuCap::HasEeprom) && info.FamilyCode() != "p18f") {
        EXPECT_EQ(McuOf(info).eepromStart + static_cast<std::uint32_t>(info.Size), PicOf(info).imageSize) << NameOf(row);
      }
    }
    if (info.FamilyCode() == "fl32") {
      EXPECT_EQ(std::int32_t{1} << info.BitCount, info.Size) << NameOf(row);
      EXPECT_EQ(info.Size % static_cast<std::int32_t>(FlashOf(info).pageSize), 0) << NameOf(row);
    }
  }
}

TEST(DeviceTableSelfCheck, EveryDeviceIsInAllDevicesAndInExactlyOneOtherGroup) {
  std::map<int, int> groupsOfRow;
  for (const DeviceRow group : RowsWithCapabilities({kCapGroup})) {
    const std::vector<DeviceRow> members = RowsInGroup(group);
    EXPECT_FALSE(members.empty()) << NameOf(group);
    for (const DeviceRow member : members) {
      EXPECT_GE(member, kFirstDeviceRow) << NameOf(group) << " lists " << NameOf(member);
      ++groupsOfRow[member];
    }
  }
  EXPECT_EQ(RowsInGroup(1).size(), static_cast<std::size_t>(kDeviceRowCount - kFirstDeviceRow));
  for (int row = kFirstDeviceRow; row < kDeviceRowCount; ++row) {
    EXPECT_EQ(groupsOfRow[row], 2) << NameOf(row);
  }
}

TEST(DeviceTableSelfCheck, MonitorCodesAreUnique) {
  // Recordings restore the monitor's selection by code.
  std::set<std::string_view> codes;
  for (const DeviceRow row : RowsWithCapabilities({kCapMonitor})) {
    EXPECT_TRUE(codes.insert(DeviceTable()[row].Code).second) << NameOf(row);
  }
}

}  // namespace
}  // namespace tormix
