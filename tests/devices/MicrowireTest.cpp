// The Microwire EEPROM family end to end, in both of its modes: the module drives the
// Microwire adapter's lines through the simulated printer port, or through the serial
// programmer box on COM2, and the bench's 93Cxx model in the adapter's socket answers.
#include "devices/eeprom/microwire.h"

#include <gtest/gtest.h>

#include "ports/LptPins.h"
#include "tests/devices/FamilyOnTheBench.h"
#include "tests/devices/SocketFrames.h"

namespace tormix {
namespace {

class MicrowireBench : public fixtures::FamilyOnTheBench<TMicrowireFrame> {
 protected:
  void SetUpBench(const std::string& socket, const std::string& more = {}) {
    FamilyOnTheBench::SetUpBench("microwire", socket, more);
  }
  // The bits the module clocks into DI while CS is high, one string per selection.
  fixtures::SocketFrames Probe() { return {*bench_, {"CS", "CLK", "DI", "DO", "ORG"}, "CS", true, "CLK", "DI"}; }
};
using MicrowireOnTheBench = fixtures::InBothModes<MicrowireBench>;

using fixtures::PartRange;

TEST_P(MicrowireOnTheBench, ProgramReadVerifyBlankCheckAndEraseAllInBothOrganisations) {
  const PartRange cases[] = {{"93C46", 0, -1}, {"93C66 x16", 0, -1}, {"93C86", 0x7E0, -1}, {"93C06", 0, -1},
                             {"KKZ-01", 0, 0x1F}};
  for (const PartRange& c : cases) {
    SCOPED_TRACE(c.part);
    SetUpBench("auto");
    TMicrowireFrame& module = Choose(c.part);
    EXPECT_TRUE(module.BlankCheck()) << "a fresh chip is erased";
    ProgramAndReadBack(module, c.start, c.end);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(module.VerifyDevice());
    EXPECT_FALSE(module.BlankCheck());
    if (module.Supports(DeviceOperation::Erase)) {
      EXPECT_EQ(module.Perform(DeviceOperation::Erase), OperationResult::Done) << Lines().back();
      EXPECT_TRUE(module.BlankCheck()) << Lines().back();
    }
  }
}

TEST_P(MicrowireOnTheBench, EraseAllIsOfferedOnlyForTheDatasheetParts) {
  SetUpBench("auto");
  EXPECT_TRUE(Choose("93C46").Supports(DeviceOperation::Erase));
  EXPECT_FALSE(Choose("S220").Supports(DeviceOperation::Erase));
  EXPECT_FALSE(Choose("93C46").Supports(DeviceOperation::ReadRegister));
}

TEST_P(MicrowireOnTheBench, AnAbsentChipFailsWhereThePartWouldHaveAnswered) {
  SetUpBench("");
  TMicrowireFrame& module = Choose("93C46 x16");
  EXPECT_FALSE(module.ReadDevice()) << "no dummy 0";
  EXPECT_EQ(Lines().back(), "Reading: Errors Found  Device: 93C46 x16 Range: 0 - 7F");
  EXPECT_FALSE(module.ProgramDevice()) << "no BUSY after the erase";
  EXPECT_EQ(Lines().back(), "Programming: Errors Found  Device: 93C46 x16 Range: 0 - 7F");
  EXPECT_FALSE(module.EraseDevice());
  EXPECT_EQ(Lines().back(), "Erasing: Errors Found  Device: 93C46 x16 Range: 0 - 7F");
  // A part whose datasheet is not public is not held to an answer: its read of nothing
  // shows up as data only, as the family always did.
  TMicrowireFrame& silent = Choose("S2914");
  EXPECT_TRUE(silent.ReadDevice());
  EXPECT_EQ(image_.GetByte(0), 0xFF);
}

TEST_P(MicrowireOnTheBench, WithoutThePrinterPortOrTheProgrammerEveryOperationFails) {
  SetUpBench("auto");
  ExpectNothingStartsWithoutTheHardware(Choose("93C46"), {DeviceOperation::Read, DeviceOperation::Program,
                                                          DeviceOperation::Verify, DeviceOperation::BlankCheck,
                                                          DeviceOperation::Erase});
}

TEST_P(MicrowireOnTheBench, AWriteThatNeverBecomesReadyEndsTheProgramThere) {
  SetUpBench("auto", "fault-seed = 1\nfault = ready-lost 1\n");
  SCOPED_TRACE(bench_->backend().Faults().Describe());
  TMicrowireFrame& module = Choose("93C46");
  EXPECT_FALSE(module.ProgramDevice());
  EXPECT_EQ(Lines().back(), "Programming: Errors Found  Device: 93C46 Range: 0 - 7F");
  EXPECT_EQ(bench_->backend().Faults().History().size(), 1u) << "the first erase hung, and nothing went on";
  EXPECT_FALSE(IsPowerOn(session()));
}

TEST_P(MicrowireOnTheBench, AWriteAfterEwdsIsRefusedAndSeenToBe) {
  SetUpBench("auto");
  TMicrowireFrame& module = Choose("93C46");
  ASSERT_TRUE(module.Connect());
  PowerOn(session());
  std::uint16_t word = 0x5A;
  EXPECT_TRUE(module.Transfer(E2Command::EnableWrite, word, module.DeviceIndex, 0));
  EXPECT_TRUE(module.Transfer(E2Command::DisableWrite, word, module.DeviceIndex, 0));
  EXPECT_FALSE(module.Transfer(E2Command::Write, word, module.DeviceIndex, 3)) << "no BUSY: the part took no write";
  EXPECT_TRUE(module.Transfer(E2Command::EnableWrite, word, module.DeviceIndex, 0));
  EXPECT_TRUE(module.Transfer(E2Command::Write, word, module.DeviceIndex, 3));
  PowerOff(session());
  EXPECT_EQ(ChipCells().Get(3), 0x5A);
}

TEST_P(MicrowireOnTheBench, ConnectSetsOrgForTheOrganisationAndTheOtherLinesAtOnce) {
  SetUpBench("");
  // On the printer port the whole data register is written at once; the programmer sets
  // ORG with its acknowledged line command after the find.
  const auto dataRegister = [&] { return session().Ports().In8(session().portSettings.PrinterPortAddress); };
  ASSERT_TRUE(Choose("93C46").Connect());
  EXPECT_FALSE(Unit().PinHigh("ORG")) << "ORG low: bytes";
  if (!Serial()) {
    EXPECT_EQ(dataRegister(), 0x1E) << "CS, DI, SK and ORG low";
  }
  ASSERT_TRUE(Choose("93C46 x16").Connect());
  EXPECT_TRUE(Unit().PinHigh("ORG")) << "ORG released: 16-bit words";
  if (!Serial()) {
    EXPECT_EQ(dataRegister(), 0x1C) << "CS, DI and SK low";
  }
}

TEST_P(MicrowireOnTheBench, TheInstructionsBitByBit) {
  SetUpBench("");
  fixtures::SocketFrames probe = Probe();
  std::uint16_t word = 0;
  TMicrowireFrame& module = Choose("93C46 x16");
  ASSERT_TRUE(module.Connect());
  PowerOn(session());
  module.Transfer(E2Command::Read, word, module.DeviceIndex, 5);
  TMicrowireFrame& bytes = Choose("93C66");
  ASSERT_TRUE(bytes.Connect());
  bytes.Transfer(E2Command::EnableWrite, word, bytes.DeviceIndex, 0);
  word = 0xA5;
  bytes.Transfer(E2Command::Write, word, bytes.DeviceIndex, 0x1A5);
  bytes.Transfer(E2Command::EraseAll, word, bytes.DeviceIndex, 0);
  // Each starts with a clock at DI low and the start bit. A READ clocks 16 more for the
  // data, DI left at the last address bit; a programming instruction is followed by the
  // looks at BUSY and READY, which select without a clock.
  const std::vector<std::string> expected{
      "0" "1" "10" "000101" "1111111111111111",
      "0" "1" "00" "11" "0000000",
      "0" "1" "01" "110100101" "10100101", "", "",
      "0" "1" "00" "10" "0000000", "", ""};
  EXPECT_EQ(probe.Frames(), expected);
}

TEST_P(MicrowireOnTheBench, ProgrammingTwoBytesOfAWordRowWritesOneWordHighByteFirst) {
  SetUpBench("auto");
  TMicrowireFrame& module = Choose("93C46 x16");
  image_.SetByte(0, 0x12);
  image_.SetByte(1, 0x34);
  image_.SetByte(2, 0x56);
  ASSERT_EQ(module.SetRange(0, 1), RangeError::None);
  ASSERT_TRUE(module.ProgramDevice());
  EXPECT_EQ(ChipCells().Get(0), 0x12);
  EXPECT_EQ(ChipCells().Get(1), 0x34);
  EXPECT_EQ(ChipCells().Get(2), 0xFF) << "word 1 untouched";
}

INSTANTIATE_TEST_SUITE_P(BothModes, MicrowireOnTheBench, fixtures::kBothModes, fixtures::ModeName);

}  // namespace
}  // namespace tormix
