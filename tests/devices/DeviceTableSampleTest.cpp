// A sample of rows of every family, held against the values the families give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/e2device.h"
#include "devices/McuRow.h"
#include "devices/atmel/AtmelRow.h"
#include "devices/eeprom/E2Row.h"
#include "devices/motorola/MotorolaRow.h"
#include "devices/parallel/FlashRow.h"
#include "devices/pic/PicRow.h"

namespace tormix {
namespace {

struct Field {
  const char* label;
  std::function<long long(const TE2Info&)> read;
};

const Field kBitCount{"BitCount", [](const TE2Info& i) { return i.BitCount; }};
const Field kSize{"Size", [](const TE2Info& i) { return i.Size; }};
const Field kWordBits{"WordBits", [](const TE2Info& i) { return i.WordBits; }};
const Field kWriteWait{"WriteWait", [](const TE2Info& i) { return i.WriteWait; }};
const Field kClockDelay{"ClockDelay", [](const TE2Info& i) { return i.ClockDelay; }};
const Field kPin7{"Pin7Open", [](const TE2Info& i) { return I2cOf(i).pin7Open; }};
const Field kEepromStart{"EEPROMStart", [](const TE2Info& i) { return McuOf(i).eepromStart; }};
const Field kMemorySize{"MemorySize", [](const TE2Info& i) { return McuOf(i).memorySize; }};
const Field kPageWords{"PageWords", [](const TE2Info& i) { return McuOf(i).pageWords; }};
const Field kCrystal{"CrystalKHz", [](const TE2Info& i) { return McuOf(i).crystalKHz; }};
const Field kDivider{"DividerFlag", [](const TE2Info& i) { return McuOf(i).dividerFlag; }};
const Field kPage{"FlashPageSize", [](const TE2Info& i) { return FlashOf(i).pageSize; }};
const Field kStrobe{"FlashStrobeTime", [](const TE2Info& i) { return FlashOf(i).strobeTime; }};
const Field kErase{"FlashEraseTime", [](const TE2Info& i) { return FlashOf(i).eraseTime; }};
const Field kCommand1{"FlashCommandAddress1", [](const TE2Info& i) { return FlashOf(i).commandAddress1; }};
const Field kCommand2{"FlashCommandAddress2", [](const TE2Info& i) { return FlashOf(i).commandAddress2; }};
const Field kType{"FlashCommandType", [](const TE2Info& i) { return FlashOf(i).commandType; }};
const Field kPackage{"FlashPackage", [](const TE2Info& i) { return FlashOf(i).package; }};
const Field kPicImage{"PicImageSize", [](const TE2Info& i) { return PicOf(i).imageSize; }};
const Field kPicConfig{"PicConfigAddress", [](const TE2Info& i) { return PicOf(i).configAddress; }};
const Field kPicId{"PicIdStart", [](const TE2Info& i) { return PicOf(i).idStart; }};
const Field kPicCalibration{"PicCalibrationAddress", [](const TE2Info& i) { return PicOf(i).calibrationAddress; }};
const Field kPicErase{"PicEraseTime", [](const TE2Info& i) { return PicOf(i).eraseTime; }};
const Field kPicReset{"PicResetWait", [](const TE2Info& i) { return PicOf(i).resetWait; }};
const Field kPicTable{"PicConfigTable", [](const TE2Info& i) { return PicOf(i).configTable; }};
// 1 when the row's Capabilities hold the element, 0 when not.
template <typename Cap>
Field Has(Cap cap) {
  return {"Capabilities element", [cap](const TE2Info& i) { return i.Capabilities.Has(static_cast<int>(cap)) ? 1 : 0; }};
}

struct Expectation {
  Field field;
  long long value;
};

struct Sample {
  const char* name;
  const char* code;
  const char* description;
  std::vector<Expectation> values;
};

const std::vector<Sample> kSamples{
    // Serial EEPROMs.
    {"24C01", "i2cn01", "128 x 8 bits I2C", {{kSize, 128}, {kClockDelay, 200}, {kWriteWait, 40000}}},
    {"24C02", "i2cn02", "256 x 8 bits I2C",
     {{kBitCount, 8}, {kSize, 256}, {kWordBits, 8}, {kClockDelay, 100}, {kWriteWait, 10000}, {kPin7, 0}}},
    {"24C16", "i2cn16", "2K x 8 bits I2C", {{kBitCount, 11}, {kClockDelay, 50}, {Has(kCapMonitor), 0}}},
    {"85C72", "i2cn85c72", "128 x 8 bits I2C", {{kWriteWait, 40000}}},
    {"KKZ-06f", "i2cnkkz06f", "256 x 8 bits I2C", {{kWriteWait, 40000}}},
    {"MCM2814", "i2cn2814", "256 x 8 bits I2C PIN 7 must be OPEN!", {{kWriteWait, 20000}, {kPin7, 1}}},
    {"PCF8582", "i2cn8582", "256 x 8 bits I2C PIN 7 must be OPEN!", {{kPin7, 1}}},
    {"SDA2526", "i2cn2526", "256 x 8 bits I2C", {{kWriteWait, 20000}}},
    {"24C32", "i2cx32", "4K x 8 bits I2C", {{kSize, 4096}, {kBitCount, 12}, {kClockDelay, 25}, {kWriteWait, 10000}}},
    {"24C512", "i2cx512", "64K x 8 bits I2C", {{kSize, 65536}, {kBitCount, 16}, {kClockDelay, 25}}},
    {"X24C00", "i2cs00", "16 x 8 bits I2C*", {{kSize, 16}, {kBitCount, 4}, {kClockDelay, 100}}},
    {"X24C01", "i2co01", "128 x 8 bits I2C*", {{kSize, 128}, {kBitCount, 7}, {kClockDelay, 100}}},
    {"93C46 x16", "miwi46B", "64 x 16 bits Microwire",
     {{kBitCount, 6}, {kSize, 128}, {kWordBits, 16}, {kClockDelay, 100}, {kWriteWait, 20000}}},
    {"93C66", "miwi66", "512 x 8 bits Microwire", {{kBitCount, 9}, {kWordBits, 8}}},
    {"93S66", "miws66", "256 x 16 bits Microwire", {{kSize, 512}, {kBitCount, 8}, {kWordBits, 16}}},
    {"25C040", "spi8040", "512 x 8 bits SPI", {{kClockDelay, 100}, {kWriteWait, 10000}}},
    {"25C080", "spis080", "1K x 8 bits SPI", {{kClockDelay, 10}}},
    {"ST95080", "spis95080", "1K x 8 bits SPI", {{kClockDelay, 10}}},
    {"M25P10 - not tested", "spism25p10", "128K x 8 bits SPI",
     {{kBitCount, 24}, {kClockDelay, 3}, {kWriteWait, 5000}, {Has(kCapMonitor), 0}}},
    {"CAT64LC40", "spi0lc40", "256 x 16 bits SPI", {{kSize, 512}, {kBitCount, 8}, {kWriteWait, 20000}}},
    // Special serial memories.
    {"M35080", "m35080", "1K x 8 bits 16 x 16 Counters SPI", {{kSize, 1024}, {kBitCount, 10}, {kWriteWait, 10000}}},
    {"77007", "ford007", "16 x 16 bits", {{kSize, 32}, {kBitCount, 4}, {kWriteWait, 50000}}},
    {"NVM3060", "nvm3060", "512 x 8 bits", {{kBitCount, 9}, {kClockDelay, 20}, {kWriteWait, 40000}}},
    {"CXK1011", "cxso11", "64 x 8 bits", {{kBitCount, 6}, {kWriteWait, 100000}}},
    {"TC89101P x16", "tcto01B", "64 x 16 bits", {{kWordBits, 16}, {Has(E2Cap::EraseAll), 1}}},
    {"M6M80041", "m6m80041", "256 x 16 bits", {{kSize, 512}, {kBitCount, 8}}},
    {"X24C44", "xxio44", "16 x 16 bits", {{kSize, 32}, {kBitCount, 5}, {kWriteWait, 10000}}},
    {"M5G1400", "er14m5g", "100 x 14 bits", {{kSize, 200}, {kWordBits, 16}, {kClockDelay, 35}, {kWriteWait, 50000}}},
    {"SDE2506", "sdes06", "128 x 8 bits", {{kBitCount, 7}, {kWriteWait, 20000}}},
    // Parallel memories.
    {"28C64", "fl32e64", "8K x 8 bits EEPROM",
     {{kSize, 8192}, {kWriteWait, 6000}, {kCommand1, 0x1555}, {kCommand2, 0x0AAA}, {kPackage, 28}}},
    {"29C010", "fl32c010", "128K x 8 bits Flash",
     {{kSize, 131072}, {kPage, 128}, {kWriteWait, 10000}, {Has(FlashCap::Protection), 1}}},
    {"29F020", "fl32f020", "256K x 8 bits Flash",
     {{kStrobe, 1}, {kErase, 7000000}, {kType, 2}, {kWriteWait, 1}, {Has(FlashCap::ChipErase), 1}}},
    {"29F512", "fl32f512", "64K x 8 bits Flash", {{kErase, 2000000}, {kType, 2}, {kCommand1, 0}}},
    {"MX29F001T", "fl32mx001T", "128K x 8 bits Flash", {{kCommand1, 0x555}, {kCommand2, 0x2AA}, {kType, 1}}},
    {"SST29C020", "fl32sst020", "256K x 8 bits Flash",
     {{kPage, 128}, {kWriteWait, 7000}, {kErase, 2000000}, {Has(FlashCap::Program), 1},
      {Has(FlashCap::Protection), 1}, {Has(FlashCap::ChipErase), 1}}},
    {"27C08", "fl32p08", "1K x 8 bits EPROM", {{kBitCount, 10}, {kPackage, 24}}},
    {"27C256", "fl32p256", "32K x 8 bits EPROM",
     {{kPackage, 28}, {Has(FlashCap::Program), 0}, {Has(FlashCap::ChipErase), 0}}},
    {"27C080", "fl32p080", "1024K x 8 bits EPROM", {{kSize, 1048576}, {kBitCount, 20}}},
    // Atmel.
    {"AT89S51", "90s2s51", "", {{kWordBits, 8}, {Has(AtmelCap::At89), 1}, {kMemorySize, 4096}}},
    {"AT90S2313", "90s22313", "",
     {{kWordBits, 16}, {kSize, 128}, {kMemorySize, 2048}, {kWriteWait, 10000}, {kClockDelay, 100},
      {Has(AtmelCap::LockNoRead), 1}}},
    {"ATmega8", "90s2m8", "", {{kPageWords, 32}, {Has(AtmelCap::PageWrite), 1}, {Has(McuCap::Calibration), 1}}},
    {"ATmega161", "90s2m16", "", {{kMemorySize, 16384}, {Has(AtmelCap::FuseBits), 1}}},
    {"AT89S8252", "89s58252", "", {{kWordBits, 8}, {kSize, 2048}, {Has(AtmelCap::LockNoRead), 1}}},
    // Motorola.
    {"MC68HC05B4/4MHz", "mc05b4", "",
     {{Has(McuCap::HasEeprom), 0}, {kMemorySize, 0x2000}, {kCrystal, 4000}}},
    {"MC68HC05B16/4MHz", "mc05b16", "", {{kEepromStart, 0x0100}, {kSize, 256}, {Has(McuCap::HasEeprom), 1}}},
    {"MC68HC705E6/4MHz", "05e67054", "", {{kCrystal, 4000}}},
    {"MC68HC05H12/4.194MHz", "05h12_4194", "", {{kCrystal, 4194}}},
    {"MC68HC05P3/4MHz-1E25B", "05p31e25b", "", {{Has(MotorolaCap::SecondEeprom), 1}}},
    {"MC68HC705P3/4MHz-1F75B", "05p31f75b", "", {{Has(MotorolaCap::SecondEeprom), 0}}},
    {"MC68HC11E9/8MHz", "mc11e9_8", "", {{kEepromStart, 0xB600}, {kSize, 512}, {kMemorySize, 0x10000}, {kCrystal, 8000}}},
    {"MC68HC11F1/16MHz", "mc11f1_16", "", {{kEepromStart, 0xFE00}, {kCrystal, 16000}}},
    {"MC68HC11A8/8MHz - old", "11es8_4", "", {{kCrystal, 8000}}},
    {"MC68HC11K4/8.664MHz", "11k4k4_8664", "", {{kEepromStart, 0x0D80}, {kSize, 640}, {kCrystal, 8664}}},
    {"MC68HC908AZ60A/8MHz", "908az60A", "",
     {{kWriteWait, 10000}, {kCrystal, 8000}, {Has(MotorolaCap::Eeprom2Divider), 1},
      {Has(MotorolaCap::SecondEeprom), 1}, {Has(MotorolaCap::FlashProgrammable), 1}}},
    {"MC68HC08AZ32", "908az32", "", {{kEepromStart, 0x0800}, {Has(MotorolaCap::FlashProgrammable), 0}}},
    {"MC68HC912B32/8MHz", "m912b3208", "",
     {{kEepromStart, 0x0D00}, {kWriteWait, 12000}, {kDivider, 0}, {Has(MotorolaCap::BdmLockout), 0}}},
    {"MC68HC912D60A/4MHz", "m912d60A04", "", {{kEepromStart, 0x0C00}, {kDivider, 1}, {Has(MotorolaCap::BdmLockout), 1}}},
    {"MC68HC912DG128/16MHz", "m912g12816", "", {{kEepromStart, 0x0800}, {kWriteWait, 15000}, {kDivider, 0}}},
    {"MC68HC912DG256/4MHz", "m912g25604", "", {{kEepromStart, 0x8000}, {Has(MotorolaCap::Initee), 1}}},
    {"MC9S12H256/16MHz", "9s12h25616", "",
     {{kEepromStart, 0x8000}, {kDivider, 1}, {kCrystal, 16000}, {kWriteWait, 15000}, {kMemorySize, 0x10000}}},
    // PIC.
    {"PIC12C508", "p12c508", "",
     {{kBitCount, 12}, {kWriteWait, 150}, {kPicReset, 30}, {kPicImage, 0x2000}, {kPicConfig, 0x1FFE}, {kPicId, 0x400},
      {kPicCalibration, 0x3FE}, {Has(McuCap::Calibration), 1}}},
    {"PIC12C672", "p12c672", "", {{kPicConfig, 0x400E}, {kPicCalibration, 0xFFE}, {kPicImage, 0x8000}}},
    {"PIC12F675", "p12f675", "",
     {{kBitCount, 14}, {kSize, 0xFF}, {kEepromStart, 0x4200}, {kPicErase, 10000}, {kPicTable, 8},
      {Has(PicCap::ChipErase), 1}}},
    {"PIC16C74", "p16c74", "", {{kWriteWait, 150}, {kPicReset, 0}, {kPicImage, 0x8000}, {kPicTable, 0}}},
    {"PIC16F72", "p16f72", "",
     {{kPicErase, 40000}, {kPicTable, 6}, {kPicImage, 0x4100}, {Has(PicCap::EndProgramming), 1}}},
    {"PIC16F77", "p16f77", "", {{kPicErase, 30000}}},
    {"PIC16F84", "p16f84", "",
     {{kBitCount, 14}, {kWriteWait, 10000}, {kClockDelay, 10}, {kSize, 0x80}, {kEepromStart, 0x4200}, {kPicTable, 7},
      {kPicConfig, 0x400E}, {kPicId, 0x4000}, {Has(PicCap::DisableSequence), 1}}},
    {"PIC16F628", "p16f628", "", {{kSize, 0x100}, {kPicTable, 0}}},
    {"PIC16F873", "p16f873", "", {{kSize, 0x100}, {kPicTable, 4}}},
    {"PIC16F877", "p16f877", "", {{kSize, 0x200}, {kPicTable, 3}, {kPicImage, 0x4400}}},
    {"PIC16F819", "p168f819", "", {{kSize, 0x200}, {kPicErase, 40000}, {kPicTable, 2}}},
    {"PIC18F452", "p18f452", "",
     {{kBitCount, 16}, {kPicImage, 0xF00100}, {kEepromStart, 0xF00000}, {kPicConfig, 0x300000}, {kPicId, 0x200000},
      {kPicTable, 1}}},
    // HCS.
    {"HCS200", "hcs200", "", {{kSize, 24}, {kWordBits, 16}}},
    {"HCS361", "hcsxxx", "", {{kSize, 24}}},
};

TEST(DeviceTableSample, RowsCarryTheirFamiliesValues) {
  for (const Sample& sample : kSamples) {
    const std::optional<DeviceRow> row = FindRowByName(sample.name);
    ASSERT_TRUE(row) << sample.name;
    const TE2Info& info = DeviceInfo(*row);
    EXPECT_EQ(info.Code, sample.code) << sample.name;
    EXPECT_EQ(info.Description, sample.description) << sample.name;
    for (const Expectation& expectation : sample.values) {
      EXPECT_EQ(expectation.field.read(info), expectation.value) << sample.name << ": " << expectation.field.label;
    }
  }
}

TEST(DeviceTableSample, FamiliesKeepTheirOrderInTheTable) {
  // Blocks follow one another as the table lists them; crystals rise within a device.
  const std::vector<std::string_view> firsts{"28C04", "24C01", "24C32", "25C010", "25C080", "CAT64LC10", "93C06",
                                             "93S46", "77005", "CXK1011", "ER1400", "M35080", "M6M80011", "SDE2506",
                                             "TC89101P", "X24C00", "X24C01", "X24C30", "NVM3060", "AT89S51",
                                             "AT89S53", "MC68HC05B4/4MHz", "PIC12C508", "HCS101"};
  int previous = 16;
  for (const std::string_view name : firsts) {
    const std::optional<DeviceRow> row = FindRowByName(name);
    EXPECT_GT(row, previous) << name;
    previous = row.value_or(0);
  }
  EXPECT_GT(FindRowByName("HCS361"), FindRowByName("PIC18F458"));
  EXPECT_EQ(*FindRowByName("MC68HC11K4/8MHz") + 1, FindRowByName("MC68HC11K4/8.664MHz"));
  EXPECT_EQ(*FindRowByName("MC68HC11K4/8.664MHz") + 1, FindRowByName("MC68HC11K4/16MHz"));
  EXPECT_EQ(*FindRowByName("MC68HC05E6/2MHz") + 1, FindRowByName("MC68HC05E6/4MHz"));
}

}  // namespace
}  // namespace tormix
