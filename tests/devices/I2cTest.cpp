// The I2C EEPROM family end to end, in both of its modes: the module drives the adapter's
// lines through the simulated printer port, or through the serial programmer box on COM2,
// and the bench's chip model in the I2C adapter's socket answers.
#include "devices/eeprom/i2c.h"

#include <gtest/gtest.h>

#include "ports/ComPort.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "tests/devices/FamilyOnTheBench.h"

namespace tormix {
namespace {

class I2cBench : public fixtures::FamilyOnTheBench<TI2CFrame> {
 protected:
  void SetUpBench(const std::string& socket, const std::string& more = {}) {
    FamilyOnTheBench::SetUpBench("i2c", socket, more);
  }
  // After an operation: the adapter's SCL and SDA released by the closing STOP, or the
  // programmer's port closed.
  void ExpectLinesAtRest() {
    if (Serial()) {
      EXPECT_EQ(session().Com.ComHandle, kInvalidFileHandle);
    } else {
      EXPECT_EQ(session().OutputShadow.load() & 0x18, 0) << "SCL and SDA released (Output5, Output4 clear)";
    }
  }
};
using I2cOnTheBench = fixtures::InBothModes<I2cBench>;

using fixtures::PartRange;

TEST_P(I2cOnTheBench, ProgramReadVerifyAndBlankCheckEachKindOfPart) {
  // A whole 24C02; for the others the first and the last bytes, where block bits and the
  // address byte's wrap show.
  const PartRange cases[] = {{"24C02", 0, -1}, {"24C01", 0x70, -1}, {"24C16", 0x7F0, -1}, {"24C16", 0, 0x0F},
                             {"PCF8582", 0xF0, -1}};
  for (const PartRange& c : cases) {
    SCOPED_TRACE(c.part);
    SetUpBench("auto");
    TI2CFrame& module = Choose(c.part);
    EXPECT_TRUE(module.BlankCheck()) << "a fresh chip is erased";
    ProgramAndReadBack(module, c.start, c.end);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(module.VerifyDevice());
    EXPECT_FALSE(module.BlankCheck());
    EXPECT_EQ(Lines().back().rfind("Blank Checking: ", 0), 0u) << Lines().back();
  }
}

TEST_P(I2cOnTheBench, VerifyListsTheBytesThatDiffer) {
  SetUpBench("auto");
  TI2CFrame& module = Choose("24C02");
  module.EndAddress = 0x1F;
  FillPattern(0);
  ASSERT_TRUE(module.ProgramDevice());
  image_.SetByte(0x05, 0xEE);
  image_.SetByte(0x1F, 0x00);
  ui_.ClearEvents();
  EXPECT_FALSE(module.VerifyDevice());
  const std::vector<std::string> expected{
      "Verify Error [5] = EE Read 23", "Verify Error [1F] = 00 Read D9",
      "Verifying:  2 Errors Found  Device: 24C02 Range: 0 - 1F"};
  EXPECT_EQ(std::vector<std::string>(Lines().end() - 3, Lines().end()), expected);
  EXPECT_EQ(ui_.LastShown().text, " Verifying... 2 Errors Found");
}

TEST_P(I2cOnTheBench, AnAbsentChipFailsAtTheFirstByteAndLeavesTheBusIdle) {
  SetUpBench("");
  TI2CFrame& module = Choose("24C02");
  EXPECT_FALSE(module.ReadDevice());
  EXPECT_EQ(Lines().back(), "Reading: Errors Found  Device: 24C02 Range: 0 - FF");
  ExpectLinesAtRest();
  EXPECT_EQ(module.ProgramDevice(), false);
}

TEST_P(I2cOnTheBench, WithoutThePrinterPortOrTheProgrammerEveryOperationFails) {
  SetUpBench("auto");
  ExpectNothingStartsWithoutTheHardware(Choose("24C02"), {DeviceOperation::Read, DeviceOperation::Program,
                                                          DeviceOperation::Verify, DeviceOperation::BlankCheck});
}

TEST_P(I2cOnTheBench, ARefusedAcknowledgeInTheMiddleOfAReadEndsInTheErrorLine) {
  SetUpBench("auto", "fault-seed = 7\nfault = drop-drive 0.01\n");
  SCOPED_TRACE(bench_->backend().Faults().Describe());
  struct CountLocations : EventPump {
    int done = 0;
    void ProcessMessages() override { ++done; }
  } pump;
  session().SetEventPump(&pump);
  EXPECT_FALSE(Choose("24C02").ReadDevice());
  session().SetEventPump(nullptr);
  EXPECT_GT(pump.done, 1) << "the first locations were read";
  EXPECT_LT(pump.done, 256);
  EXPECT_EQ(Lines().back(), "Reading: Errors Found  Device: 24C02 Range: 0 - FF");
  ExpectLinesAtRest();
  EXPECT_FALSE(IsPowerOn(session()));
}

TEST_P(I2cOnTheBench, CancelEndsTheReadInUserBreak) {
  SetUpBench("auto");
  TI2CFrame& module = Choose("24C02");
  struct CancelAfter : EventPump {
    Session& session;
    int left;
    CancelAfter(Session& s, int n) : session(s), left(n) {}
    void ProcessMessages() override {
      if (--left == 0) session.Status().Cancel();
    }
  } pump(session(), 10);
  session().SetEventPump(&pump);
  EXPECT_FALSE(module.ReadDevice());
  EXPECT_EQ(Lines().back(), "Reading: User Break  Device: 24C02 Range: 0 - FF");
  session().SetEventPump(nullptr);
}

TEST_P(I2cOnTheBench, PinSevenIsReleasedOnlyWhereThePartWantsItOpen) {
  SetUpBench("auto");
  const bool adapter = !Serial();
  // The programmer's line command takes effect once its frame has gone out.
  auto pin7High = [&] {
    DelayMicroseconds(session(), 5'000);
    return Unit().PinHigh("WP");
  };
  EXPECT_TRUE(Choose("PCF8582").Connect());
  EXPECT_TRUE(pin7High());
  if (adapter) {
    EXPECT_EQ(bench_->pc().FindPrinterPort("LPT1")->DataLatch(), 0xC0);
  }
  EXPECT_TRUE(Choose("24C02").Connect());
  EXPECT_FALSE(pin7High());
  if (adapter) {
    EXPECT_EQ(bench_->pc().FindPrinterPort("LPT1")->DataLatch(), 0xC1);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, I2cOnTheBench, fixtures::kBothModes, fixtures::ModeName);

TEST(I2cControlByte, AddressBitsEightToTenBecomeBlockBits) {
  EXPECT_EQ(TI2CFrame::ControlByte(0x000), 0xA0);
  EXPECT_EQ(TI2CFrame::ControlByte(0x1FF), 0xA2);
  EXPECT_EQ(TI2CFrame::ControlByte(0x7FF), 0xAE);
}

}  // namespace
}  // namespace tormix
