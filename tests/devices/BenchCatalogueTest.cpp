// The bench's chip catalogue and the program's device table describe the same parts from
// two sources (the datasheets and the program); where they disagree one of them is wrong.
#include <gtest/gtest.h>

#include "devices/e2device.h"
#include "bench/chips/i2c/I2cEepromCatalogue.h"
#include "bench/chips/microwire/MicrowireEepromCatalogue.h"
#include "bench/chips/spi/SpiEepromCatalogue.h"
#include "devices/eeprom/E2Row.h"

namespace tormix {
namespace {

TEST(BenchCatalogue, EveryOneByteI2cRowHasAModelOfItsSize) {
  int rows = 0;
  for (const TE2Info& row : DeviceTable()) {
    if (row.FamilyCode() != "i2cn" || !row.Categories.Has(kCatAllDevices)) continue;
    ++rows;
    SCOPED_TRACE(std::string(row.Name));
    // One address byte and three block bits reach 2 KB at the most.
    EXPECT_LE(row.Size, 2048);
    const bench::I2cEepromPart* part = bench::FindI2cEepromPart(row.Name);
    ASSERT_NE(part, nullptr) << "no bench model";
    EXPECT_EQ(static_cast<std::int32_t>(part->size), row.Size);
    EXPECT_EQ(part->size, 256u << part->blockBits >> (part->size < 256 ? 1 : 0)) << "block bits for the size";
    EXPECT_EQ(I2cOf(row).pin7Open == 1, part->pin7 == bench::Pin7Role::ProgrammingTimer) << "pin 7 left open";
  }
  EXPECT_EQ(static_cast<std::size_t>(rows), bench::I2cEepromParts().size());
}

TEST(BenchCatalogue, EveryMicrowireRowHasAModelThatTakesItsAddressLength) {
  int rows = 0;
  for (const TE2Info& row : DeviceTable()) {
    if (row.FamilyCode() != "miwi" || !row.Categories.Has(kCatAllDevices)) continue;
    ++rows;
    SCOPED_TRACE(std::string(row.Name));
    const bench::MicrowireEepromPart* part = bench::FindMicrowireEepromPart(row.Name);
    ASSERT_NE(part, nullptr) << "no bench model";
    EXPECT_EQ(static_cast<std::int32_t>(part->size), row.Size);
    // The chip's instruction in the organisation the row uses is the row's BitCount long.
    if (row.WordBits == 8) {
      EXPECT_EQ(part->addressBits8, row.BitCount);
    } else {
      EXPECT_EQ(part->addressBits16, row.BitCount);
    }
    EXPECT_GE(1u << part->addressBits16, part->size / 2) << "the words are all addressable";
  }
  EXPECT_EQ(static_cast<std::size_t>(rows), bench::MicrowireEepromParts().size());
}

TEST(BenchCatalogue, EverySpiRowHasAModelThatTakesItsAddressFormat) {
  int rows = 0;
  for (const TE2Info& row : DeviceTable()) {
    const bool oneByte = row.FamilyCode() == "spi8";
    if ((!oneByte && row.FamilyCode() != "spis") || !row.Categories.Has(kCatAllDevices)) continue;
    ++rows;
    SCOPED_TRACE(std::string(row.Name));
    const bench::SpiEepromPart* part = bench::FindSpiEepromPart(row.Name);
    ASSERT_NE(part, nullptr) << "no bench model";
    EXPECT_EQ(static_cast<std::int32_t>(part->size), row.Size);
    EXPECT_EQ(part->addressBytes, oneByte ? 1 : row.BitCount == 24 ? 3 : 2);
    if (row.BitCount != 24) {
      EXPECT_EQ(1 << row.BitCount, row.Size) << "BitCount is the address length";
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(rows), bench::SpiEepromParts().size());
}

}  // namespace
}  // namespace tormix
