#include "ports/LptPins.h"

#include "ports/ComPort.h"

#include <gtest/gtest.h>

#include "bench/signals/TimedLevels.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

class LptPinsTest : public ::testing::Test {
 protected:
  LptPinsTest() {
    session().portSettings.PrinterPortAddress = 0x378;
    session().portSettings.Delay = 500'000;
  }
  Session& session() { return bench_.session(); }
  simpc::PrinterPort& lpt() { return *bench_.pc().FindPrinterPort("LPT1"); }
  fixtures::BenchSession bench_;
};

TEST_F(LptPinsTest, OutputsComeFromTheShadowNotFromAReadBack) {
  SetOutput1(session());
  SetOutput3(session());
  ClearOutput1(session());
  SetOutput8(session());
  EXPECT_EQ(lpt().DataLatch(), 0x84);
  EXPECT_EQ(session().OutputShadow.load(), 0x84);
  EXPECT_EQ(bench_.pc().Bus().AccessCount(), 4u) << "one write an operation, no read";

  WriteOutputsInverted(session(), 0x0F);
  EXPECT_EQ(lpt().DataLatch(), 0xF0);
  ClearOutput5(session());
  EXPECT_EQ(lpt().DataLatch(), 0xE0);
}

TEST_F(LptPinsTest, InvertedInputsReadTheStatusBits) {
  bench::TimedLevels levels(simpc::lpt::kPaperEnd, {});  // ACK low, PE high
  lpt().Plug(&levels);
  EXPECT_TRUE(ReadInput2Inverted(session()));
  EXPECT_FALSE(ReadInput3Inverted(session()));
}

TEST_F(LptPinsTest, SupplyFollowsControlBitZeroAndWaitsToSettle) {
  EXPECT_FALSE(IsPowerOn(session()));
  lpt().Write(2, 0x04, 0);  // other control bits stay as they are
  auto start = bench_.Now();
  PowerOn(session());
  EXPECT_TRUE(IsPowerOn(session()));
  EXPECT_EQ(lpt().ControlLatch(), 0x05);
  EXPECT_GE(bench_.Now() - start, 200'000'000u);
  EXPECT_LT(bench_.Now() - start, 201'000'000u);

  start = bench_.Now();
  PowerOff(session());
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_EQ(lpt().ControlLatch(), 0x04);
  EXPECT_GE(bench_.Now() - start, 400'000'000u);
}

TEST_F(LptPinsTest, PowerOffDropsDtrEvenWithTheSerialPortClosed) {
  SetComRegisters(session(), 0x3F8);
  DtrOn(session());
  ASSERT_EQ(session().Ports().In8(0x3FC) & 0x01, 0x01);
  ASSERT_EQ(session().Com.ComHandle, kInvalidFileHandle);
  PowerOff(session());
  EXPECT_EQ(session().Ports().In8(0x3FC) & 0x01, 0x00);
}

TEST_F(LptPinsTest, PortBaseZeroTouchesNoPort) {
  session().portSettings.PrinterPortAddress = 0;
  session().portSettings.Delay = 0;
  SetOutput1(session());
  ClearOutput2(session());
  WriteOutputsInverted(session(), 0);
  EXPECT_TRUE(ReadInput2Inverted(session())) << "a missing port reads as released lines";
  EXPECT_TRUE(ReadInput3Inverted(session()));
  PowerOn(session());
  PowerOff(session());
  EXPECT_FALSE(IsPowerOn(session()));
  EXPECT_EQ(bench_.pc().Bus().AccessCount(), 0u);
}

}  // namespace
}  // namespace tormix
