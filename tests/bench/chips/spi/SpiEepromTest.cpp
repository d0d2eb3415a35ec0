/*
 * Exercises emulated SPI EEPROMs over their pins: each test builds a part by name, attaches a
 * SpiTestMaster that clocks whole instructions into it, and judges the outcome by the bytes
 * shifted back or by looking into the chip's memory directly. Time is virtual and moves only when
 * the master changes a pin or waits, so a write needs Enable, Frame and Wait, in that order,
 * before its result is checked. The last test runs a table of faulty masters, each against a fresh
 * chip.
 */
#include "bench/chips/spi/SpiEeprom.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/bench/chips/spi/SpiTestMaster.h"

namespace tormix::bench {
namespace {

using fixtures::SpiTestMaster;
using Bytes = std::vector<std::uint8_t>;

// Waited after a write so its cycle is over. A status read alone takes 51 pin steps of 1,000, far
// less than this, so it can still catch the chip busy.
constexpr simpc::VirtualTime kCycle = 6'000'000;

// The lookup result is dereferenced unchecked, so the name must be one the part table knows.
SpiEeprom Chip(const char* name) { return SpiEeprom(*FindSpiEepromPart(name)); }

TEST(SpiEeprom, WrenWriteAndTheStatusBitsThroughTheCycle) {
  SpiEeprom chip = Chip("25C080");
  SpiTestMaster master(chip);
  EXPECT_EQ(master.Status(), 0x00) << "powered up with the latch reset";
  master.Enable();
  EXPECT_EQ(master.Status(), 0x02) << "WEL";
  master.Frame({0x02, 0x03, 0x21, 0x5A, 0xA5});
  EXPECT_EQ(master.Status() & 0x01, 0x01) << "WIP during the cycle";
  master.Wait(kCycle);
  EXPECT_EQ(master.Status(), 0x00) << "the latch is reset after the write";
  // Frame returns one byte for each byte sent: three 0xFF while instruction and address go out,
  // then data clocked out by the two zero bytes.
  EXPECT_EQ(master.Frame({0x03, 0x03, 0x21, 0, 0}), (Bytes{0xFF, 0xFF, 0xFF, 0x5A, 0xA5}));
}

TEST(SpiEeprom, TheOneByteAddressPartsTakeAddressBitEightInTheInstruction) {
  SpiEeprom chip = Chip("25C040");
  SpiTestMaster master(chip);
  master.Enable();
  // 0x0A is the WRITE code 0x02 with bit 3 added, and that bit becomes address bit 8: 0x100 + 0xA5
  // = 0x1A5. READ works alike, 0x03 becoming 0x0B.
  master.Frame({0x0A, 0xA5, 0x77});  // WRITE with A8 set
  master.Wait(kCycle);
  EXPECT_EQ(chip.Memory().Get(0x1A5), 0x77);
  EXPECT_EQ(chip.Memory().Get(0x0A5), 0xFF);
  EXPECT_EQ(master.Frame({0x0B, 0xA5, 0})[2], 0x77);
  EXPECT_EQ(master.Frame({0x03, 0xA5, 0})[2], 0xFF);
}

TEST(SpiEeprom, AWriteWrapsInsideItsPageAndAReadRunsOn) {
  SpiEeprom chip = Chip("25C080");  // 16-byte pages
  SpiTestMaster master(chip);
  master.Enable();
  // Starting at 0x1E in the page 0x10 to 0x1F, values 1 and 2 land at 0x1E and 0x1F, and 3 and 4
  // wrap to 0x10 and 0x11. The read crosses into 0x20, which is still blank.
  Bytes write{0x02, 0x00, 0x1E};
  for (std::uint8_t value = 1; value <= 4; ++value) write.push_back(value);
  master.Frame(write);
  master.Wait(kCycle);
  EXPECT_EQ(master.Frame({0x03, 0x00, 0x1E, 0, 0, 0, 0}), (Bytes{0xFF, 0xFF, 0xFF, 1, 2, 0xFF, 0xFF}));
  EXPECT_EQ(chip.Memory().Get(0x10), 3);
  EXPECT_EQ(chip.Memory().Get(0x11), 4);
}

TEST(SpiEeprom, BlockProtectionKeepsTheUpperBlocks) {
  SpiEeprom chip = Chip("25C160");  // 2 KB
  SpiTestMaster master(chip);
  master.Enable();
  master.WriteStatus(0xF4);
  master.Wait(kCycle);
  EXPECT_EQ(master.Status(), 0x04) << "BP0 alone: the upper quarter; bits 7..4 are not writable here";
  // The upper quarter of 0x800 bytes starts at 0x600, so these are the last open address, the
  // first protected one and the last of the chip.
  for (const std::uint16_t address : {std::uint16_t{0x5FF}, std::uint16_t{0x600}, std::uint16_t{0x7FF}}) {
    master.Enable();
    master.Frame({0x02, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), 0x00});
    // Only WEL is looked at, because the accepted write to 0x5FF may still show WIP here.
    EXPECT_EQ(master.Status() & 0x02, 0) << "the latch is reset even when the write is refused";
    master.Wait(kCycle);
  }
  EXPECT_EQ(chip.Memory().Get(0x5FF), 0x00);
  EXPECT_EQ(chip.Memory().Get(0x600), 0xFF);
  EXPECT_EQ(chip.Memory().Get(0x7FF), 0xFF);
}

TEST(SpiEeprom, TheStPartsReadTheirUnusedStatusBitsAsOnes) {
  SpiEeprom chip = Chip("ST95040");
  SpiTestMaster master(chip);
  EXPECT_EQ(master.Status(), 0xF0);
}

TEST(SpiEeprom, TheFlashProgramsOnlyZeros) {
  SpiEeprom chip = Chip("M25P10 - not tested");
  SpiTestMaster master(chip);
  // Preloaded past the bus so that programming can only clear bits: 0xF0 & 0x3C = 0x30.
  chip.Memory().Set(0x12345, 0xF0);
  master.Enable();
  master.Frame({0x02, 0x01, 0x23, 0x45, 0x3C});
  master.Wait(kCycle);
  EXPECT_EQ(master.Frame({0x03, 0x01, 0x23, 0x45, 0})[4], 0x30);
}

// Masters that get something wrong, each trying to write 0x42 to address 0x10 of a 25C080.
TEST(SpiEeprom, RefusesWhatTheRealPartRefuses) {
  struct WrongMaster {
    const char* what;
    std::function<void(SpiTestMaster&)> run;
  };
  const WrongMaster cases[] = {
      {"no WREN", [](SpiTestMaster& m) { m.Frame({0x02, 0x00, 0x10, 0x42}); }},
      {"WREN then WRDI",
       [](SpiTestMaster& m) {
         m.Enable();
         m.Frame({0x04});
         m.Frame({0x02, 0x00, 0x10, 0x42});
       }},
      {"one WREN for two writes",
       [](SpiTestMaster& m) {
         m.Enable();
         // This write goes to 0x11 so that 0x10 stays blank. The wait then rules out a busy chip
         // as the reason for the second refusal.
         m.Frame({0x02, 0x00, 0x11, 0x00});
         m.Wait(kCycle);
         m.Frame({0x02, 0x00, 0x10, 0x42});
       }},
      {"a write during the cycle of another",
       [](SpiTestMaster& m) {
         m.Enable();
         m.Frame({0x02, 0x00, 0x11, 0x00});
         m.Enable();
         m.Frame({0x02, 0x00, 0x10, 0x42});
       }},
      {"CS rises inside a data byte",
       [](SpiTestMaster& m) {
         m.Enable();
         m.Select();
         for (const std::uint8_t byte : {std::uint8_t{0x02}, std::uint8_t{0x00}, std::uint8_t{0x10}, std::uint8_t{0x42}}) {
           m.Byte(byte);
         }
         // Without these extra bits the four bytes above would be a complete write.
         m.Bits(0, 3);  // CS rises three bits into the next byte
         m.Deselect();
       }},
      {"the latch lost with the supply",
       [](SpiTestMaster& m) {
         m.Enable();
         m.Power(false);
         m.Power(true);
         m.Frame({0x02, 0x00, 0x10, 0x42});
       }},
      {"a one-byte-part instruction with A8",
       [](SpiTestMaster& m) {
         m.Enable();
         m.Frame({0x0A, 0x10, 0x42});
       }},
  };
  for (const WrongMaster& c : cases) {
    SCOPED_TRACE(c.what);
    SpiEeprom chip = Chip("25C080");
    SpiTestMaster master(chip);
    c.run(master);
    // Gives a write that was wrongly accepted its full cycle before memory is checked.
    master.Wait(kCycle);
    EXPECT_EQ(chip.Memory().Get(0x10), 0xFF);
  }
}

}  // namespace
}  // namespace tormix::bench
