/*
 * Sends Microwire instructions to simulated 93Cxx EEPROMs and checks DO, the BUSY and READY status
 * and the memory cells. The part's size and its ORG level decide how many address and data bits an
 * instruction has, and each test passes those counts itself, so they must fit the chip and the ORG
 * level given to the master. Writing and erasing need an Enable first and a wait of kCycle after,
 * except where a test leaves one out on purpose.
 */
#include "bench/chips/microwire/MicrowireEeprom.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/bench/chips/microwire/MicrowireTestMaster.h"

namespace tormix::bench {
namespace {

using fixtures::MicrowireTestMaster;

constexpr simpc::VirtualTime kCycle = 15'000'000;  // longer than any write or erase cycle

MicrowireEeprom Chip(const char* name) { return MicrowireEeprom(*FindMicrowireEepromPart(name)); }

TEST(MicrowireEeprom, WordWriteThenReadWithItsDummyZero) {
  MicrowireEeprom chip = Chip("93C46");
  MicrowireTestMaster master(chip, true);  // ORG high: 64 x 16, 6 address bits
  master.Enable(6);
  master.Write(5, 0xBEEF, 6, 16);
  EXPECT_FALSE(master.Status()) << "BUSY right after CS fell";
  master.Wait(kCycle);
  EXPECT_TRUE(master.Do()) << "READY once the cycle is over";
  const auto read = master.Read(5, 6, 16);
  EXPECT_FALSE(read.dummy) << "a dummy 0 before the data";
  EXPECT_EQ(read.data, 0xBEEFu);
  // Word 5 occupies bytes 10 and 11, high byte first.
  EXPECT_EQ(chip.Memory().Get(10), 0xBE);
  EXPECT_EQ(chip.Memory().Get(11), 0xEF);
}

TEST(MicrowireEeprom, OrgLowOrganisesTheSameCellsAsBytes) {
  MicrowireEeprom chip = Chip("93C66");
  for (std::uint32_t i = 0; i < 512; ++i) chip.Memory().Set(i, static_cast<std::uint8_t>(i * 3));
  MicrowireTestMaster bytes(chip, false);  // 512 x 8, 9 address bits
  // 0x1A5 * 3 is 0x4EF, of which the cell keeps 0xEF. The address needs the ninth bit, so a lost
  // top bit would read another cell.
  EXPECT_EQ(bytes.Read(0x1A5, 9, 8).data, static_cast<std::uint8_t>(0x1A5 * 3));
  MicrowireTestMaster words(chip, true);  // 256 x 16, 8 address bits
  // Word 0x10 is made of bytes 0x20 and 0x21, holding 0x60 and 0x63, so 0x6063 is expected.
  EXPECT_EQ(words.Read(0x10, 8, 16).data, static_cast<std::uint32_t>(0x20 * 3 << 8 | (0x21 * 3)));
}

TEST(MicrowireEeprom, AReadRunsOnIntoTheNextLocationsWhileCsStaysHigh) {
  MicrowireEeprom chip = Chip("93C46");
  for (std::uint32_t i = 0; i < 128; ++i) chip.Memory().Set(i, static_cast<std::uint8_t>(i));
  MicrowireTestMaster master(chip, false);
  // 0b10 is the READ opcode. Starting at 0x7E, three bytes come from 0x7E, 0x7F and, past the end
  // of the 128 bytes, 0x00.
  master.Instruction(0b10, 0x7E, 7);
  EXPECT_EQ(master.ReceiveBits(24), 0x7E7F00u) << "no dummy bit between locations; the address wraps";
}

TEST(MicrowireEeprom, EraseEraseAllAndWriteAll) {
  MicrowireEeprom chip = Chip("93C56");
  MicrowireTestMaster master(chip, true);  // 128 x 16, 8 address bits, the top one not decoded
  master.Enable(8);
  master.WriteAll(0x1234, 8, 16);
  master.Wait(kCycle);
  EXPECT_EQ(master.Read(0x7F, 8, 16).data, 0x1234u);
  master.Erase(0x80 | 0x7F, 8);  // the top address bit is not decoded: word 7F
  master.Wait(kCycle);
  EXPECT_EQ(master.Read(0x7F, 8, 16).data, 0xFFFFu);
  // Another word still holds the pattern, so the erase touched a single word.
  EXPECT_EQ(master.Read(0x00, 8, 16).data, 0x1234u);
  master.EraseAll(8);
  EXPECT_FALSE(master.Status());
  master.Wait(kCycle);
  EXPECT_TRUE(master.Do());
  // Checks the cells directly, both bytes of each of the 128 words.
  for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(chip.Memory().Get(i), 0xFF) << i;
}

TEST(MicrowireEeprom, WithoutOrgThePartIsAlwaysWordOrganised) {
  MicrowireEeprom chip = Chip("93C06");  // 16 x 16, 6 address bits, the top two not decoded
  MicrowireTestMaster master(chip, false);
  master.Enable(6);
  // Of 0x3F only the low four bits count, so the word lands at 0x0F, where it is read back. The
  // master holds ORG low, and 16 data bits are still right.
  master.Write(0x3F, 0xA55A, 6, 16);
  master.Wait(kCycle);
  EXPECT_EQ(master.Read(0x0F, 6, 16).data, 0xA55Au);
}

// Masters that get something wrong, each trying to write 0x1234 to word 3 of a 93C46 in
// 16-bit organisation: the word must stay erased.
TEST(MicrowireEeprom, RefusesWhatTheRealPartRefuses) {
  // Each case sets its own clock speed, because in one of them the speed is the mistake.
  struct WrongMaster {
    const char* what;
    simpc::VirtualTime halfPeriod;
    std::function<void(MicrowireTestMaster&)> run;
  };
  const WrongMaster cases[] = {
      {"no EWEN before the write", 2'000, [](MicrowireTestMaster& m) { m.Write(3, 0x1234, 6, 16); }},
      {"EWDS after EWEN", 2'000,
       [](MicrowireTestMaster& m) {
         m.Enable(6);
         m.Disable(6);
         m.Write(3, 0x1234, 6, 16);
       }},
      {"CS falls before the last data bit", 2'000,
       [](MicrowireTestMaster& m) {
         m.Enable(6);
         m.Instruction(0b01, 3, 6);
         // The shift drops the lowest bit, so the first 15 of the 16 data bits go out and CS falls
         // one clock early.
         m.SendBits(0x1234 >> 1, 15);
         m.Deselect();
       }},
      {"the supply went away after EWEN", 2'000,
       [](MicrowireTestMaster& m) {
         m.Enable(6);
         m.Power(false);
         m.Power(true);
         // EWEN does not outlast a loss of supply, so this write finds the chip locked again.
         m.Write(3, 0x1234, 6, 16);
       }},
      {"a write during the cycle of another", 2'000,
       [](MicrowireTestMaster& m) {
         m.Enable(6);
         m.Write(4, 0x5678, 6, 16);
         // Starts without a wait, while word 4 is still being programmed.
         m.Write(3, 0x1234, 6, 16);
       }},
      {"SK faster than the part allows", 100,
       [](MicrowireTestMaster& m) {
         m.Enable(6);
         m.Write(3, 0x1234, 6, 16);
       }},
      {"the power lost during the cycle", 2'000,
       [](MicrowireTestMaster& m) {
         m.Enable(6);
         m.Write(3, 0x1234, 6, 16);
         // 1 ms puts the power loss inside the programming cycle, after the write has been
         // accepted.
         m.Wait(1'000'000);
         m.Power(false);
       }},
  };
  for (const WrongMaster& c : cases) {
    SCOPED_TRACE(c.what);
    MicrowireEeprom chip = Chip("93C46");
    MicrowireTestMaster master(chip, true, c.halfPeriod);
    c.run(master);
    // Gives a write that was wrongly accepted the time to finish, so that it would show in the
    // cells.
    master.Wait(kCycle);
    // Word 3 is bytes 6 and 7.
    EXPECT_EQ(chip.Memory().Get(6), 0xFF);
    EXPECT_EQ(chip.Memory().Get(7), 0xFF);
  }
}

TEST(MicrowireEeprom, AMasterSamplingBeforeTheRisingEdgeReadsTheDummyBitAsData) {
  MicrowireEeprom chip = Chip("93C46");
  // With the cell at 0xFF, a 0 among the bits read can only be the dummy bit.
  chip.Memory().Set(0x11, 0xFF);
  MicrowireTestMaster master(chip, false);
  master.Instruction(0b10, 0x11, 7);
  std::uint32_t early = 0;
  for (int bit = 0; bit < 8; ++bit) {
    early = (early << 1) | (master.Do() ? 1u : 0u);  // DO looked at before the edge
    master.Clock(false);
  }
  // The first look sees the dummy 0 and the next seven see data ones, 0111 1111; the eighth data
  // bit is never read.
  EXPECT_EQ(early, 0x7Fu);
}

}  // namespace
}  // namespace tormix::bench
