// The SPI EEPROM families ("spis", "spi8") end to end, in both of their modes: the modules
// drive the SPI adapter's lines through the simulated printer port, or through the serial
// programmer box on COM2, and the bench's 25Cxxx model in the adapter's socket answers.
#include <gtest/gtest.h>

#include "bench/serial/SerialProgrammerBox.h"
#include "devices/eeprom/spi.h"
#include "devices/eeprom/spi8.h"
#include "devices/motorola/serprog.h"
#include "ports/LptPins.h"
#include "tests/devices/FamilyOnTheBench.h"
#include "tests/devices/SocketFrames.h"

namespace tormix {
namespace {

class SpiBench : public fixtures::FamilyOnTheBench<TSpiBaseFrame> {
 protected:
  void SetUpBench(const std::string& socket) { FamilyOnTheBench::SetUpBench("spi", socket); }
  // The status register through the panel, as a user does it.
  bool WriteRegister(TSpiBaseFrame& module, const std::string& text) {
    module.RegisterEditChange(text);
    return module.Perform(DeviceOperation::WriteRegister) == OperationResult::Done;
  }
  std::string ReadRegister(TSpiBaseFrame& module) {
    EXPECT_EQ(module.Perform(DeviceOperation::ReadRegister), OperationResult::Done);
    return module.Panel.Get("RegisterEdit").text;
  }
  // The bytes the module sends on SI, one string per selection.
  fixtures::SocketFrames Probe() { return {*bench_, {"CS", "SCK", "SI", "SO"}, "CS", false, "SCK", "SI"}; }
};
using SpiOnTheBench = fixtures::InBothModes<SpiBench>;

using fixtures::PartRange;

TEST_P(SpiOnTheBench, ProgramReadVerifyAndBlankCheckEachFamily) {
  // The last page of a 25C256 shows its top address bits; a blank check of the whole 32 KB
  // would only take its time.
  const PartRange cases[] = {{"25C040", 0, -1}, {"ST95010", 0, -1}, {"25C080", 0, -1}, {"25C256", 0x7FC0, -1},
                             {"ST95160", 0, 0x3F}};
  for (const PartRange& c : cases) {
    SCOPED_TRACE(c.part);
    SetUpBench("auto");
    TSpiBaseFrame& module = Choose(c.part);
    const bool checkBlank = c.start == 0;
    if (checkBlank) {
      EXPECT_TRUE(module.BlankCheck()) << "a fresh chip is erased";
    }
    ProgramAndReadBack(module, c.start, c.end);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(module.VerifyDevice());
    if (checkBlank) {
      EXPECT_FALSE(module.BlankCheck());
    }
    EXPECT_EQ(module.Perform(DeviceOperation::Erase), OperationResult::NotSupported);
  }
}

TEST_P(SpiOnTheBench, TheStatusRegisterThroughThePanel) {
  SetUpBench("auto");
  TSpiBaseFrame& big = Choose("25C320");  // BP1, BP0 and WPEN
  EXPECT_TRUE(big.Panel.Get("ReadStatusBtn").visible);
  EXPECT_FALSE(big.Panel.Get("EraseBtn").visible);
  EXPECT_FALSE(big.Panel.Get("ClearProtectBtn").visible);
  EXPECT_EQ(ReadRegister(big), "00");
  ASSERT_TRUE(WriteRegister(big, "8c"));
  EXPECT_EQ(ReadRegister(big), "8C");
  TSpiBaseFrame& small = Choose("25C040");  // another chip: BP1 and BP0 only
  ASSERT_TRUE(WriteRegister(small, "8c"));
  EXPECT_EQ(ReadRegister(small), "0C");
  EXPECT_FALSE(WriteRegister(small, "zz"));
  EXPECT_EQ(bench_->dialogs().Texts().back(), "Wrong Register value");
}

TEST_P(SpiOnTheBench, AWriteProtectedPartProgramsInSilenceAndFailsItsVerify) {
  SetUpBench("auto");
  TSpiBaseFrame& module = Choose("25C080");
  ASSERT_TRUE(WriteRegister(module, "04"));  // the upper quarter protected
  FillPattern(0);
  EXPECT_TRUE(module.ProgramDevice()) << "the part gives no sign of a refused write";
  EXPECT_FALSE(module.VerifyDevice());
  int protectedDifferences = 0;
  for (std::int32_t i = 0x300; i <= 0x3FF; ++i) protectedDifferences += image_.GetByte(i) != 0xFF;
  EXPECT_EQ(Lines().back(),
            "Verifying:  " + std::to_string(protectedDifferences) + " Errors Found  Device: 25C080 Range: 0 - 3FF");
  EXPECT_EQ(ChipCells().Get(0x2FF), image_.GetByte(0x2FF));
  EXPECT_EQ(ChipCells().Get(0x300), 0xFF);
  ASSERT_TRUE(WriteRegister(module, "00"));
  EXPECT_TRUE(module.ProgramDevice());
  EXPECT_TRUE(module.VerifyDevice());
}

TEST_P(SpiOnTheBench, AnAbsentChipFailsAtTheFirstWriteEnable) {
  SetUpBench("");
  TSpiBaseFrame& module = Choose("25C040");
  EXPECT_FALSE(module.ProgramDevice());
  EXPECT_EQ(Lines().back(), "Programming: Errors Found  Device: 25C040 Range: 0 - 1FF");
  EXPECT_FALSE(WriteRegister(module, "0c"));
  // A read gives no sign of its own: nothing reads as erased cells, as it always did.
  EXPECT_TRUE(Choose("25C080").ReadDevice());
}

TEST_P(SpiOnTheBench, WithoutThePrinterPortOrTheProgrammerNothingStarts) {
  SetUpBench("auto");
  ExpectNothingStartsWithoutTheHardware(Choose("25C040"), {DeviceOperation::ReadRegister, DeviceOperation::Read,
                                                           DeviceOperation::Program, DeviceOperation::WriteRegister});
}

TEST_P(SpiOnTheBench, ConnectPresetsTheAdapterLinesOrOnlyFindsTheProgrammer) {
  SetUpBench("");
  ASSERT_TRUE(Choose("25C040").Connect());
  if (Serial()) {
    // The parts have no configuration line: identify and version, and no line command.
    const auto& frames = bench_->backend().SerialProgrammer()->Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][2], spcIdentify);
    EXPECT_EQ(frames[1][2], spcVersion);
  } else {
    EXPECT_EQ(session().Ports().In8(session().portSettings.PrinterPortAddress), 0x1C) << "CS, SI and SCK low";
  }
}

TEST_P(SpiOnTheBench, TheInstructionsByteByByte) {
  SetUpBench("");
  fixtures::SocketFrames probe = Probe();
  std::uint16_t word = 0;
  TSpiBaseFrame& small = Choose("25C040");
  ASSERT_TRUE(small.Connect());
  PowerOn(session());
  small.Transfer(E2Command::Read, word, small.DeviceIndex, 0x1A5);
  EXPECT_EQ(probe.Bytes(), (std::vector<std::string>{"0B A5 FF"})) << "A8 in bit 3 of the instruction";
  probe.Clear();
  TSpiBaseFrame& flash = Choose("M25P10 - not tested");
  ASSERT_TRUE(flash.Connect());
  flash.Transfer(E2Command::Read, word, flash.DeviceIndex, 0x012345);
  // The printer port's preset lines select the part (CS low) without a clock: an empty
  // selection. The programmer's find leaves CS high (no break).
  std::vector<std::string> expected{"03 01 23 45 FF"};
  if (!Serial()) expected.insert(expected.begin(), "");
  EXPECT_EQ(probe.Bytes(), expected);
  PowerOff(session());
}

TEST_P(SpiOnTheBench, ProgramSendsWrenBeforeEveryWriteAndLooksAtTheFirst) {
  SetUpBench("auto");
  TSpiBaseFrame& module = Choose("25C080");
  fixtures::SocketFrames probe = Probe();
  image_.SetByte(0, 0x11);
  image_.SetByte(1, 0x22);
  ASSERT_EQ(module.SetRange(0, 1), RangeError::None);
  ASSERT_TRUE(module.ProgramDevice());
  // RDSR after the first WREN (SI stays at the instruction's last bit while the status
  // comes back).
  EXPECT_EQ(probe.Bytes(), (std::vector<std::string>{"06", "05 FF", "02 00 00 11", "06", "02 00 01 22"}));
  probe.Clear();
  module.RegisterEditChange("8c");
  ASSERT_EQ(module.Perform(DeviceOperation::WriteRegister), OperationResult::Done);
  EXPECT_EQ(probe.Bytes(), (std::vector<std::string>{"06", "05 FF", "01 8C"}));
}

INSTANTIATE_TEST_SUITE_P(BothModes, SpiOnTheBench, fixtures::kBothModes, fixtures::ModeName);

}  // namespace
}  // namespace tormix
