// The EEPROM emulator end to end: the adapter answers the bench's target system, a bus
// master written from the 24Cxx and 93Cxx waveforms, with the document's image as cells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "devices/FamilyModules.h"
#include "devices/eeprom/i2c.h"
#include "tests/devices/EmulatorOnTheBench.h"

namespace tormix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class Emulator : public fixtures::EmulatorOnTheBench {
 protected:
  // An image of `size` bytes, loaded as from a file: not modified, each byte its offset's
  // low byte XOR `salt`.
  void LoadImage(std::int32_t size, std::uint8_t salt = 0) {
    image_.SetLastAddress(size - 1);
    for (std::int32_t i = 0; i < size; ++i) image_.SetByte(i, static_cast<std::uint8_t>(i ^ salt));
    image_.SetModified(false);
  }
};

TEST_F(Emulator, I2cWriteAndRandomReadGiveTheMonitorsLinesAndReachTheImage) {
  LoadImage(256);
  image_.History().Reset();
  const auto lines = Emulate("24C02", "S A0 10 11 22 33 P\nwait 1\nS A0 10 S A1 r3 P\n");
  EXPECT_EQ(result_, OperationResult::Done);
  EXPECT_THAT(lines, ElementsAre("00000   Start      A0  Ack ", "00001   Addr      10  Ack ", "00002   Write     11  Ack ",
                                 "00003   Write     22  Ack ", "00004   Write     33  Ack ", "00005   Stop      00  ",
                                 // a repeated START after the word address, with no empty byte before it
                                 "00006   Start      A0  Ack ", "00007   Addr      10  Ack ", "00008   Start      A1  Ack ",
                                 "00009   Read     11  Ack ", "00010   Read     22  Ack ", "00011   Read     33  ",
                                 "00012   Stop      00  ", "00013   Write     00  "));
  EXPECT_THAT(TargetSaw(), ElementsAre("", "", "11 22 33"));
  EXPECT_EQ(image_.GetByte(0x10), 0x11);
  EXPECT_EQ(image_.GetByte(0x12), 0x33);
  EXPECT_EQ(image_.GetByte(0x13), 0x13);
  // What the target wrote is no longer the file's content, and no earlier edit applies.
  EXPECT_TRUE(image_.Modified());
  EXPECT_FALSE(image_.CanClose()) << "closing the document asks first";
  EXPECT_FALSE(image_.History().CanUndo());
  // Ended at the Stop Button, which the bench pressed once the script had played.
  EXPECT_THAT(session().Messages().Lines(), ElementsAre("Success  Device: 24C02 Range: 0 - FF"));
}

TEST_F(Emulator, AnEmulationThatOnlyReadsLeavesTheDocumentUnmodified) {
  LoadImage(256);
  Emulate("24C02", "S A0 40 S A1 r2 P\n");
  EXPECT_THAT(TargetSaw(), ElementsAre("40 41"));
  EXPECT_FALSE(image_.Modified());
}

struct I2cCase {
  const char* name;
  const char* device;
  std::int32_t imageSize;  // 0: a new document's one byte
  const char* script;
  std::vector<std::string> saw;
  std::vector<std::pair<std::int32_t, int>> cells;  // offset, value after the run
};

class I2cCases : public Emulator, public ::testing::WithParamInterface<I2cCase> {};

TEST_P(I2cCases, TargetSeesWhatTheRealPartWouldGiveIt) {
  const I2cCase& c = GetParam();
  if (c.imageSize) LoadImage(c.imageSize, 0x80);
  Emulate(c.device, c.script);
  EXPECT_EQ(result_, OperationResult::Done);
  EXPECT_EQ(TargetSaw(), c.saw);
  EXPECT_EQ(image_.DataSize(), DeviceInfo(*FindRowByName(c.device)).Size) << "the image is the part's size";
  for (const auto& [offset, value] : c.cells) EXPECT_EQ(image_.GetByte(offset), value) << "offset " << offset;
}

INSTANTIATE_TEST_SUITE_P(
    Emulator, I2cCases,
    ::testing::Values(
        I2cCase{"ReadingOnFromFFGetsTheByteAt00", "24C02", 256, "S A0 FF S A1 r2 P\n", {"7F 80"}, {}},
        I2cCase{"AnotherTypeCodeGetsNoAcknowledge", "24C02", 256, "S B0 00 P\nS A0 00 S A1 r1 P\n", {"NACK", "80"}, {}},
        // A new document holds one byte: it becomes the part's 128, and the address bit the
        // 24C01 does not have is ignored.
        I2cCase{"AOneByteImageGrowsAndThe24C01IgnoresAddressBit7", "24C01", 0, "S A0 85 5A P\nwait 1\nS A0 05 S A1 r1 P\n",
                {"", "", "5A"}, {{0x05, 0x5A}, {0x06, 0x00}}},
        // The block bits of the device address choose the 256-byte block; block 0 stays.
        I2cCase{"A24C04WriteToBlock1LeavesBlock0", "24C04", 512, "S A2 00 77 P\nwait 1\nS A0 00 S A1 r1 P\nS A2 00 S A3 r1 P\n",
                {"", "", "80", "77"}, {{0x000, 0x80}, {0x100, 0x77}}},
        I2cCase{"TheWordAddressWrapsInsideItsBlock", "24C04", 512, "S A2 FF S A3 r2 P\n", {"7F 80"}, {}},
        I2cCase{"AWriteRunsOnAcrossAPage", "24C02", 256, "S A0 0E 01 02 03 P\n", {""}, {{0x0E, 1}, {0x0F, 2}, {0x10, 3}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Emulator, MicrowireWriteThenReadOfAByteRow) {
  const auto lines = Emulate("93C46", "EWEN\nWRITE 3 5A\npoll\nREAD 3\n");
  EXPECT_EQ(result_, OperationResult::Done);
  EXPECT_THAT(lines, ElementsAre("00000  Start Write Enable", "00001  Start  Write", "00002  Addr  03", "00003  Data  5A",
                                 "00004  Start  Read", "00005  Addr  03", "00006  Data  5A"));
  EXPECT_THAT(TargetSaw(), ElementsAre("", "", "READY", "5A"));
  EXPECT_EQ(image_.DataSize(), 128);
  EXPECT_EQ(image_.GetByte(3), 0x5A);
  EXPECT_TRUE(image_.Modified());
}

TEST_F(Emulator, MicrowireWordsSitHighByteFirst) {
  Emulate("93C46 x16", "WRITE 3 1234\nREAD 3\nREAD 43\n");
  // Address 43 has a bit the 64-word part does not have: it reads word 3.
  EXPECT_THAT(TargetSaw(), ElementsAre("", "1234", "1234"));
  EXPECT_EQ(image_.GetByte(6), 0x12);
  EXPECT_EQ(image_.GetByte(7), 0x34);
}

TEST_F(Emulator, A93C56IgnoresItsDontCareAddressBit) {
  Emulate("93C56", "WRITE 1FF 5A\nREAD FF\n");
  EXPECT_THAT(TargetSaw(), ElementsAre("", "5A"));
  EXPECT_EQ(image_.DataSize(), 256);
  EXPECT_EQ(image_.GetByte(0xFF), 0x5A);
}

TEST_F(Emulator, CsDroppedInsideAnAddressGivesAnErrorItemAndTheNextStartIsTaken) {
  LoadImage(128);
  const auto lines = Emulate("93C46", "cut 5 READ 3\nREAD 3\n");
  EXPECT_THAT(TargetSaw(), ElementsAre("", "03"));
  // The broken command's start and its address so far, the error item unlisted, then the
  // next command whole.
  EXPECT_THAT(lines, ElementsAre("00000  Start  Read", "00001  Addr  00", "00003  Start  Read", "00004  Addr  03",
                                 "00005  Data  03"));
}

TEST_F(Emulator, DoIsLetGoAfterAReadSoAReadyPollSeesReady) {
  LoadImage(128);  // the byte at 2 is 02: its last bit is a 0
  Emulate("93C46", "READ 2\npoll\n");
  EXPECT_THAT(TargetSaw(), ElementsAre("02", "READY"));
}

TEST_F(Emulator, WriteAllLogsItsDataNotItsAddressBits) {
  LoadImage(128);
  const auto lines = Emulate("93C46", "WRAL A5\nERAL\nERASE 4\nREAD 4\n");
  EXPECT_THAT(lines, ElementsAre("00000  Start Write All", "00001  Data  A5", "00002  Start Erase All", "00003  Start Erase",
                                 "00004  Addr  04", "00005  Start  Read", "00006  Addr  04", "00007  Data  04"));
  // Neither WRAL, ERAL nor ERASE changes a cell.
  EXPECT_THAT(TargetSaw(), ElementsAre("", "", "", "04"));
  EXPECT_FALSE(image_.Modified());
}

TEST_F(Emulator, OtherFamiliesCannotEmulate) {
  Emulate("24C02", "\n");
  std::vector<std::string> emulating;
  for (const FamilyDescriptor* family : FamilyModules()) {
    SCOPED_TRACE(family->code);
    TFamilyFrame* module = programmer_->ModuleFor(family->code);
    ASSERT_TRUE(module);
    if (module->SupportsEmulation()) {
      emulating.emplace_back(family->code);
      continue;
    }
    // One of the family's own rows ("File" for the file family, a group for the group page).
    DeviceRow row = 0;
    while (row + 1 < kDeviceRowCount && DeviceInfo(row).FamilyCode() != family->code) ++row;
    std::vector<std::string> lines;
    EXPECT_EQ(module->Emulate(row, lines), OperationResult::NotSupported);
    EXPECT_TRUE(lines.empty());
  }
  EXPECT_THAT(emulating, ::testing::UnorderedElementsAre("i2cn", "miwi"));
}

TEST_F(Emulator, AFaultThatEndsTheLoopIsNoSuccessAndStillEndsTheEmulation) {
  struct Failing : TI2CFrame {
    using TI2CFrame::TI2CFrame;
    bool Run(DeviceRow row, ItemLog& log) {
      return RunEmulation(row, log, [](EmulatedMemory&) -> void { throw std::runtime_error("the port went away"); });
    }
  };
  Emulate("24C02", "\n");
  Failing module(session());
  module.HexEdit = &image_;
  ItemLog log;
  EXPECT_THROW(module.Run(*FindRowByName("24C02"), log), std::runtime_error);
  EXPECT_EQ(session().Messages().Lines().back(), "Errors Found  Device: 24C02 Range: 0 - FF");
  EXPECT_FALSE(session().HardwareBusy());
  EXPECT_FALSE(image_.ReadOnly);
}

TEST_F(Emulator, AThrottledRealtimeThreadIsReportedWithHowToLiftIt) {
  simpc::SimPcConfig throttled = fixtures::BenchSession::DefaultConfig();
  throttled.realtimeThrottle = RealtimeBudget{950'000, 1'000'000};
  fixtures::BenchSession host(throttled);
  HexDocument image;
  TProgrammerFrame programmer(host.session());
  programmer.SetHexEdit(&image);
  host.session().portSettings.PrinterPortAddress = 0x378;
  std::vector<std::string> lines;
  host.backend().Adapter()->PressStopButton();  // no target: the emulation ends at once
  programmer.ModuleFor("i2cn")->Emulate(*FindRowByName("24C02"), lines);
  ASSERT_FALSE(host.session().Messages().Lines().empty());
  EXPECT_EQ(host.session().Messages().Lines().front(),
            "Emulation: real-time threads may run only 950 ms of every 1000 ms (kernel.sched_rt_runtime_us = 950000), "
            "so the emulation misses edges; lift the limit with: sysctl -w kernel.sched_rt_runtime_us=-1");
  EXPECT_EQ(host.session().Messages().Lines().back(), "Success  Device: 24C02 Range: 0 - FF");
}

TEST_F(Emulator, WithoutAPrinterPortNothingStarts) {
  const auto row = FindRowByName("24C02");
  Emulate("24C02", "\n");
  session().portSettings.PrinterPort = "LPT4";
  session().portSettings.PrinterPortAddress = 0;
  std::vector<std::string> lines;
  EXPECT_EQ(programmer_->ModuleFor("i2cn")->Emulate(*row, lines), OperationResult::Failed);
  EXPECT_EQ(bench_->dialogs().Texts().back(), "LPT4 is not open! See Options Parallel Port.");
}

}  // namespace
}  // namespace tormix
