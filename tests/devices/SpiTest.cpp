// The SPI EEPROM families ("spis", "spi8") end to end: the modules drive the SPI adapter's
// lines through the simulated printer port, and the bench's 25Cxxx model in the socket
// answers.
#include <gtest/gtest.h>

#include "bench/chips/spi/SpiEepromTarget.h"
#include "devices/eeprom/spi.h"
#include "devices/eeprom/spi8.h"
#include "devices/programmer.h"
#include "ports/LptPins.h"
#include "tests/devices/SocketFrames.h"
#include "tests/support/BenchSession.h"
#include "tests/support/RecordingStatusUi.h"

namespace tormix {
namespace {

class SpiOnTheBench : public ::testing::Test {
 protected:
  void SetUpBench(const std::string& socket) {
    bench_ = fixtures::BenchSession::WithProfile("adapter = spi\nsocket = " + socket + "\n");
    session().Status().SetDisplay(&ui_);
    session().Messages().SetDisplay(&ui_);
    programmer_ = std::make_unique<TProgrammerFrame>(session());
    programmer_->SetHexEdit(&image_);
  }
  Session& session() { return bench_->session(); }
  TSpiBaseFrame& Choose(const char* name) {
    const std::optional<DeviceRow> row = FindRowByName(name);
    EXPECT_TRUE(row) << name;
    programmer_->Dispatch(row.value());
    return *dynamic_cast<TSpiBaseFrame*>(programmer_->Front());
  }
  bench::ChipMemory& ChipCells() {
    return dynamic_cast<bench::SpiEepromTarget&>(*bench_->backend().Adapter()->InSocket()).Chip().Memory();
  }
  void FillPattern(std::uint8_t seed) {
    for (std::int32_t i = 0; i < image_.DataSize(); ++i) image_.SetByte(i, static_cast<std::uint8_t>(i * 7 + seed));
  }
  // The status register through the panel, as a user does it.
  bool WriteRegister(TSpiBaseFrame& module, const std::string& text) {
    module.RegisterEditChange(text);
    return module.Perform(DeviceOperation::WriteRegister) == OperationResult::Done;
  }
  std::string ReadRegister(TSpiBaseFrame& module) {
    EXPECT_EQ(module.Perform(DeviceOperation::ReadRegister), OperationResult::Done);
    return module.Panel.Get("RegisterEdit").text;
  }
  const std::vector<std::string>& Lines() { return session().Messages().Lines(); }
  // The bytes the module sends on SI, one string per selection.
  fixtures::SocketFrames Probe() { return {*bench_, {"CS", "SCK", "SI", "SO"}, "CS", false, "SCK", "SI"}; }

  std::unique_ptr<fixtures::BenchSession> bench_;
  RecordingStatusUi ui_;
  HexDocument image_;
  std::unique_ptr<TProgrammerFrame> programmer_;
};

struct PartRange {
  const char* part;
  std::int32_t start;
  std::int32_t end;  // -1: the device's last address
};

TEST_F(SpiOnTheBench, ProgramReadVerifyAndBlankCheckEachFamily) {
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
    module.StartAddress = c.start;
    if (c.end >= 0) module.EndAddress = c.end;
    FillPattern(0x35);
    const std::vector<std::uint8_t> pattern(image_.Data(), image_.Data() + image_.DataSize());
    ASSERT_TRUE(module.ProgramDevice()) << Lines().back();
    for (std::int32_t i = 0; i < image_.DataSize(); ++i) image_.SetByte(i, 0);
    ASSERT_TRUE(module.ReadDevice());
    for (std::int32_t i = module.StartAddress; i <= module.EndAddress; ++i) {
      ASSERT_EQ(image_.GetByte(i), pattern[static_cast<std::size_t>(i)]) << "offset " << i;
      ASSERT_EQ(ChipCells().Get(static_cast<std::size_t>(i)), pattern[static_cast<std::size_t>(i)]) << "offset " << i;
    }
    EXPECT_TRUE(module.VerifyDevice());
    if (checkBlank) {
      EXPECT_FALSE(module.BlankCheck());
    }
    EXPECT_EQ(module.Perform(DeviceOperation::Erase), OperationResult::NotSupported);
  }
}

TEST_F(SpiOnTheBench, TheStatusRegisterThroughThePanel) {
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

TEST_F(SpiOnTheBench, AWriteProtectedPartProgramsInSilenceAndFailsItsVerify) {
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

TEST_F(SpiOnTheBench, AnAbsentChipFailsAtTheFirstWriteEnable) {
  SetUpBench("");
  TSpiBaseFrame& module = Choose("25C040");
  EXPECT_FALSE(module.ProgramDevice());
  EXPECT_EQ(Lines().back(), "Programming: Errors Found  Device: 25C040 Range: 0 - 1FF");
  EXPECT_FALSE(WriteRegister(module, "0c"));
  // A read gives no sign of its own: nothing reads as erased cells, as it always did.
  EXPECT_TRUE(Choose("25C080").ReadDevice());
}

TEST_F(SpiOnTheBench, WithoutAPrinterPortNothingStarts) {
  SetUpBench("auto");
  TSpiBaseFrame& module = Choose("25C040");
  session().portSettings.PrinterPort = "LPT4";
  session().portSettings.PrinterPortAddress = 0;
  EXPECT_EQ(module.Perform(DeviceOperation::ReadRegister), OperationResult::Failed);
  EXPECT_EQ(bench_->dialogs().Texts().back(), "LPT4 is not open! See Options Parallel Port.");
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SpiOnTheBench, ConnectSetsTheLinesAtOnce) {
  SetUpBench("");
  ASSERT_TRUE(Choose("25C040").Connect());
  EXPECT_EQ(session().Ports().In8(session().portSettings.PrinterPortAddress), 0x1C) << "CS, SI and SCK low";
}

TEST_F(SpiOnTheBench, TheInstructionsByteByByte) {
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
  // Connect's preset lines select the part (CS low) without a clock: an empty selection.
  EXPECT_EQ(probe.Bytes(), (std::vector<std::string>{"", "03 01 23 45 FF"}));
  PowerOff(session());
}

TEST_F(SpiOnTheBench, ProgramSendsWrenBeforeEveryWriteAndLooksAtTheFirst) {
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

}  // namespace
}  // namespace tormix
