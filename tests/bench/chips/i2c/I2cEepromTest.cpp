/*
 * Drives simulated I2C EEPROMs clock by clock through I2cTestMaster and checks what they answer on
 * the bus and what their memory holds afterwards. A write is accepted at its STOP but keeps the
 * chip busy, so tests wait kWriteCycle before they address it again, unless being busy is the
 * point. Where memory is inspected with no bus transfer after the wait, Settle first brings the
 * chip up to the master's time.
 */
#include "bench/chips/i2c/I2cEeprom.h"

#include <gtest/gtest.h>

#include "tests/bench/chips/i2c/I2cTestMaster.h"

namespace tormix::bench {
namespace {

using fixtures::I2cTestMaster;

// 10 ms in nanoseconds, long enough for the write cycles of the parts used here.
constexpr simpc::VirtualTime kWriteCycle = 10'000'000;

// The name must be a known part, as the lookup result is dereferenced unchecked. The 0 ties the
// address pins low: a 24C02 then answers 0xA0 but not 0xA2.
I2cEeprom Chip(const char* name) { return I2cEeprom(*FindI2cEepromPart(name), 0); }

TEST(I2cEeprom, ByteWriteThenRandomRead) {
  I2cEeprom chip = Chip("24C02");
  I2cTestMaster master(chip);
  EXPECT_TRUE(master.WriteByte(0xA0, 0x42, 0x5A));
  master.Wait(kWriteCycle);
  EXPECT_EQ(master.ReadByte(0xA0, 0x42), 0x5A);
  EXPECT_EQ(master.ReadByte(0xA0, 0x43), 0xFF) << "a fresh chip is erased";
  EXPECT_EQ(chip.Memory().Get(0x42), 0x5A);
}

TEST(I2cEeprom, PageWriteWrapsInsideItsPage) {
  I2cEeprom chip = Chip("24C02");  // 8-byte pages
  I2cTestMaster master(chip);
  // Spelled out because WriteByte sends just one data byte before its STOP.
  master.Start();
  ASSERT_TRUE(master.Send(0xA0));
  ASSERT_TRUE(master.Send(0x06));
  for (std::uint8_t value = 1; value <= 10; ++value) ASSERT_TRUE(master.Send(value));
  master.Stop();
  master.Wait(kWriteCycle);
  chip.Settle(master.Now());
  std::vector<std::uint8_t> page;
  // Nine bytes, one more than the page: address 8 must still be erased, which shows that the wrap
  // did not spill over.
  for (std::size_t i = 0; i < 9; ++i) page.push_back(chip.Memory().Get(i));
  // 6, 7, then round to 0..5, where 9 and 10 overwrite what 1 and 2 left at 6 and 7.
  EXPECT_EQ(page, (std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 9, 10, 0xFF}));
}

TEST(I2cEeprom, SequentialAndCurrentAddressReadsFollowTheCounter) {
  I2cEeprom chip = Chip("24C02");
  // The XOR gives each address a value of its own, so a counter that is off by one shows up.
  for (int i = 0; i < 256; ++i) chip.Memory().Set(i, static_cast<std::uint8_t>(i ^ 0x55));
  I2cTestMaster master(chip);
  // Leaves the counter at 0xFF, where the current address read below picks up.
  EXPECT_EQ(master.ReadByte(0xA0, 0xFE), 0xFE ^ 0x55);
  master.Start();
  ASSERT_TRUE(master.Send(0xA1));  // current address: the byte after the last one read
  EXPECT_EQ(master.Receive(true), 0xFF ^ 0x55);
  EXPECT_EQ(master.Receive(true), 0x00 ^ 0x55) << "the counter rolls over";
  EXPECT_EQ(master.Receive(false), 0x01 ^ 0x55);
  master.Stop();
}

TEST(I2cEeprom, BlockBitsAddressTheUpperBlocks) {
  I2cEeprom chip = Chip("24C16");
  I2cTestMaster master(chip);
  // Bits 3 to 1 of 0xAE are 111, block 7, so the address is 7 * 256 + 0xFF = 0x7FF. Were the block
  // bits ignored, the byte would land at 0x0FF, checked last.
  EXPECT_TRUE(master.WriteByte(0xAE, 0xFF, 0x77));  // address 7FF
  master.Wait(kWriteCycle);
  EXPECT_EQ(master.ReadByte(0xAE, 0xFF), 0x77);
  EXPECT_EQ(chip.Memory().Get(0x7FF), 0x77);
  EXPECT_EQ(chip.Memory().Get(0x0FF), 0xFF);
}

TEST(I2cEeprom, TheModuleWayOfEndingAReadIsAccepted) {
  // Eight clocks in, then the STOP with SDA already low: the chip sees an acknowledge on
  // the ninth clock and must still take the STOP.
  I2cEeprom chip = Chip("24C02");
  chip.Memory().Set(0x10, 0x3C);
  chip.Memory().Set(0x11, 0x4D);
  I2cTestMaster master(chip);
  master.Start();
  ASSERT_TRUE(master.Send(0xA0));
  ASSERT_TRUE(master.Send(0x10));
  master.Start();
  ASSERT_TRUE(master.Send(0xA1));
  EXPECT_EQ(master.ReceiveBits(), 0x3C);
  master.Stop();
  // The bus line is high only if master and chip both release it.
  EXPECT_TRUE(master.BusSda()) << "the chip let go of the bus";
  EXPECT_EQ(master.ReadByte(0xA0, 0x11), 0x4D);
}

// The chip is passed along so that a case can look into its memory. Being a plain function
// pointer, run takes only lambdas without captures.
struct WrongMaster {
  const char* what;
  void (*run)(I2cTestMaster& master, I2cEeprom& chip);
};

TEST(I2cEeprom, RefusesWhatARealPartRefuses) {
  // ReadByte gives -1 when a byte is not acknowledged. 0xB0 differs from 0xA0 in its upper four
  // bits, 0xA2 in an address pin bit.
  const WrongMaster cases[] = {
      {"another type code", [](I2cTestMaster& m, I2cEeprom&) { EXPECT_EQ(m.ReadByte(0xB0, 0), -1); }},
      {"address pins that are not tied so",
       [](I2cTestMaster& m, I2cEeprom&) { EXPECT_EQ(m.ReadByte(0xA2, 0), -1); }},
      {"writing during the write cycle",
       [](I2cTestMaster& m, I2cEeprom& chip) {
         EXPECT_TRUE(m.WriteByte(0xA0, 1, 0x11));
         // Follows the first STOP with no wait, so it falls into the write cycle.
         EXPECT_FALSE(m.WriteByte(0xA0, 2, 0x22));
         m.Wait(kWriteCycle);
         chip.Settle(m.Now());
         EXPECT_EQ(chip.Memory().Get(1), 0x11);
         EXPECT_EQ(chip.Memory().Get(2), 0xFF) << "the second write is lost";
       }},
      {"no repeated START before the read",
       [](I2cTestMaster& m, I2cEeprom& chip) {
         m.Start();
         EXPECT_TRUE(m.Send(0xA0));
         EXPECT_TRUE(m.Send(0x20));
         // With no START before it, this is the third byte of a write, so it is stored at 0x20.
         EXPECT_TRUE(m.Send(0xA1));  // taken as data to write
         m.Stop();
         m.Wait(kWriteCycle);
         chip.Settle(m.Now());
         EXPECT_EQ(chip.Memory().Get(0x20), 0xA1);
       }},
  };
  for (const WrongMaster& c : cases) {
    SCOPED_TRACE(c.what);
    I2cEeprom chip = Chip("24C02");
    I2cTestMaster master(chip);
    c.run(master, chip);
  }
}

TEST(I2cEeprom, BlockBitsBeyondThePartAreAddressPins) {
  I2cEeprom chip = Chip("24C04");  // one block bit; bits 2 and 3 are A1 and A2
  I2cTestMaster master(chip);
  // 0xA2 sets bit 1, which a 24C04 takes as its block bit; 0xA4 sets bit 2, which it compares with
  // a pin.
  EXPECT_NE(master.ReadByte(0xA2, 0), -1) << "block 1";
  EXPECT_EQ(master.ReadByte(0xA4, 0), -1) << "A1 is tied low";
}

TEST(I2cEeprom, AClockTooFastForThePartLosesTheTransfer) {
  I2cEeprom chip = Chip("24C02");
  I2cTestMaster fast(chip, 1'000);  // 1 µs high and low: below tHIGH and tLOW
  EXPECT_EQ(fast.ReadByte(0xA0, 0), -1);
}

// Pin 7 works in opposite senses: high blocks writing on the 24C02, low blocks it on the PCF8582.
// The master starts with the pin low, so a PCF8582 needs Pin7(true) before it stores anything.
TEST(I2cEeprom, WriteProtectAndProgrammingTimerPins) {
  I2cEeprom protectedChip = Chip("24C02");
  I2cTestMaster wp(protectedChip);
  wp.Pin7(true);  // WP high
  EXPECT_TRUE(wp.WriteByte(0xA0, 5, 0x12)) << "the data is acknowledged";
  wp.Wait(kWriteCycle);
  EXPECT_EQ(wp.ReadByte(0xA0, 5), 0xFF) << "but not stored";
  wp.Pin7(false);
  EXPECT_TRUE(wp.WriteByte(0xA0, 5, 0x12));
  wp.Wait(kWriteCycle);
  EXPECT_EQ(wp.ReadByte(0xA0, 5), 0x12);

  I2cEeprom pcf = Chip("PCF8582");
  I2cTestMaster ptc(pcf);
  ptc.Pin7(false);  // PTC driven low
  EXPECT_TRUE(ptc.WriteByte(0xA0, 5, 0x34));
  ptc.Wait(kWriteCycle);
  EXPECT_EQ(ptc.ReadByte(0xA0, 5), 0xFF);
  ptc.Pin7(true);  // left open
  EXPECT_TRUE(ptc.WriteByte(0xA0, 5, 0x34));
  ptc.Wait(kWriteCycle);
  EXPECT_EQ(ptc.ReadByte(0xA0, 5), 0x34);
}

TEST(I2cEeprom, WithoutSupplyTheChipLetsGoAndKeepsItsMemory) {
  I2cEeprom chip = Chip("24C02");
  chip.Memory().Set(0, 0x99);
  I2cTestMaster master(chip);
  master.Power(false);
  // The master clocks on as usual; nothing pulls SDA low, so the first byte already goes
  // unacknowledged.
  EXPECT_EQ(master.ReadByte(0xA0, 0), -1);
  master.Power(true);
  EXPECT_EQ(master.ReadByte(0xA0, 0), 0x99);
}

}  // namespace
}  // namespace tormix::bench
