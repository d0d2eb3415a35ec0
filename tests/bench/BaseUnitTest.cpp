// The base unit's polarity, checked against what the adapter's users rely on rather than
// against its code: a set data bit pulls its line low, BUSY arrives inverted, and the
// program's Check_In2 (NOT status bit 6) reads the Input2 line as it is.
#include "bench/adapter/BaseUnit.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/simpc/SimPc.h"
#include "tests/bench/ProbeTarget.h"

namespace tormix::bench {
namespace {

using simpc::VirtualTime;

// LPT1's three registers at its default base: data at the base, status at base + 1, control at
// base + 2. They must match the port that Plug looks up by name.
constexpr std::uint16_t kData = 0x378;
constexpr std::uint16_t kStatus = 0x379;
constexpr std::uint16_t kControl = 0x37A;

// A test plug that loops each of the first four outputs back to the input of the same
// number, so every input line can be pulled from the port.
constexpr std::array<AdapterRoute, 8> kLoopRoutes{{
    {BaseLine::Output1, "L1"}, {BaseLine::Input1, "L1"}, {BaseLine::Output2, "L2"}, {BaseLine::Input2, "L2"},
    {BaseLine::Output3, "L3"}, {BaseLine::Input3, "L3"}, {BaseLine::Output4, "L4"}, {BaseLine::Input4, "L4"},
}};
constexpr AdapterRow kLoopBack{"loop", "Loop-back plug", kLoopRoutes};

simpc::SimPcConfig NinexPc() {
  simpc::SimPcConfig config;
  config.family = PlatformFamily::Win9x;  // the program may touch every port
  // A fixed start for the PC's calendar clock keeps the runs independent of the day they are made
  // on.
  config.rtcStartUnixSeconds = 0;
  return config;
}

class BaseUnitTest : public ::testing::Test {
 protected:
  void Plug(const AdapterRow& adapter, StopButton stop = {}) {
    unit_ = std::make_unique<BaseUnit>(adapter, faults_, std::move(stop));
    pc_.FindPrinterPort("LPT1")->Plug(unit_.get());
  }
  // Takes the reference before ownership moves into the unit, so a test can go on driving the chip
  // and reading its events while the unit keeps it.
  ProbeTarget& InsertProbe() {
    auto probe = std::make_unique<ProbeTarget>();
    ProbeTarget& kept = *probe;
    unit_->Insert(std::move(probe), pc_.Clock().Now());
    return kept;
  }
  void Data(std::uint8_t value) { pc_.ProgramPorts().Out8(kData, value); }
  void Control(std::uint8_t value) { pc_.ProgramPorts().Out8(kControl, value); }
  std::uint8_t Status() { return pc_.ProgramPorts().In8(kStatus); }
  VirtualTime Now() { return pc_.Clock().Now(); }

  // Members are destroyed in reverse order, so the unit goes before the fault hooks and the PC it
  // was set up with.
  simpc::SimPc pc_{NinexPc()};
  FaultHooks faults_;
  std::unique_ptr<BaseUnit> unit_;
};

TEST_F(BaseUnitTest, ASetDataBitPullsItsLineLowAndAClearOneReleasesIt) {
  Plug(*FindAdapter("i2c"));
  struct Case {
    int bit;
    const char* pin;
  };
  for (const Case& c : {Case{0, "WP"}, Case{3, "SDA"}, Case{4, "SCL"}}) {
    // One bit at a time: bit 3 gives 0x08, which must pull SDA low and leave WP and SCL high.
    Data(static_cast<std::uint8_t>(1u << c.bit));
    for (const char* pin : {"WP", "SDA", "SCL"}) {
      EXPECT_EQ(unit_->PinHigh(pin), std::string(pin) != c.pin) << "data bit " << c.bit << ", pin " << pin;
    }
  }
  Data(0);
  for (const char* pin : {"WP", "SDA", "SCL"}) EXPECT_TRUE(unit_->PinHigh(pin)) << pin;
  EXPECT_TRUE(unit_->PinHigh("CS")) << "a pin the adapter leaves open reads released";
}

TEST_F(BaseUnitTest, BusyArrivesInvertedSoStatusBit7ShowsInput1AsItIs) {
  Plug(kLoopBack);
  for (bool pulled : {false, true, false}) {
    // With 0x01, Output1 goes low and takes Input1 with it through L1. The BUSY pin then arrives
    // high, the port inverts it, and bit 7 reads 0, which is the line's own level.
    Data(pulled ? 0x01 : 0x00);
    const std::uint8_t status = Status();
    const bool busyPin = (unit_->InputPins(Now()) & simpc::lpt::kBusy) != 0;
    EXPECT_NE((status & 0x80) != 0, busyPin) << "the port inverts the BUSY pin into bit 7";
    EXPECT_EQ((status & 0x80) != 0, !pulled) << "Check_In1 (status bit 7) is the Input1 line's level";
  }
}

TEST_F(BaseUnitTest, CheckIn2To4AreTheInverseOfStatusBits6To4AndReadTheLines) {
  Plug(kLoopBack);
  for (int input = 2; input <= 4; ++input) {
    // Input 2 maps to status bit 0x40, input 3 to 0x20 and input 4 to 0x10, while the data bit
    // that pulls the same line is 1 << (input - 1), so 0x02 for input 2.
    const auto statusBit = static_cast<std::uint8_t>(0x80 >> (input - 1));
    for (bool pulled : {false, true}) {
      Data(static_cast<std::uint8_t>(pulled ? 1u << (input - 1) : 0u));
      const bool checkIn = (Status() & statusBit) == 0;  // Check_InN: NOT its status bit
      EXPECT_EQ(checkIn, !pulled) << "Input" << input << (pulled ? " pulled low" : " released");
    }
  }
}

TEST_F(BaseUnitTest, SdaComesBackOnAckAsAWiredAndOfAdapterAndTarget) {
  Plug(*FindAdapter("i2c"));
  ProbeTarget& chip = InsertProbe();
  // Supply first: an unpowered chip pulls nothing, and the checks below would not see its pull.
  Control(0x01);
  auto sdaReadHigh = [&] { return (Status() & 0x40) == 0; };  // ReadInput2Inverted
  EXPECT_TRUE(sdaReadHigh());
  chip.Pull("SDA", true, Now());
  EXPECT_FALSE(sdaReadHigh()) << "the chip pulls SDA low";
  // The adapter takes over the low level before the chip lets go, so the line does not move on
  // either step. It rises only once both have released it.
  Data(0x08);
  chip.Pull("SDA", false, Now());
  EXPECT_FALSE(sdaReadHigh()) << "the adapter still holds it";
  Data(0x00);
  EXPECT_TRUE(sdaReadHigh());
  // Skips the first event, the power=1 from Control(0x01). The remaining one is stamped 1000 ns
  // before Now() because the status read after the write took another 1000 ns.
  const std::vector<ProbeTarget::Event> sdaEvents{chip.events.begin() + 1, chip.events.end()};
  EXPECT_EQ(sdaEvents, (std::vector<ProbeTarget::Event>{{"SDA=1", Now() - 1000}}))
      << "the chip hears only the change the adapter made, at the time of the write";
}

TEST_F(BaseUnitTest, ControlBit0IsTheSupplyAndAnUnpoweredTargetPullsNothing) {
  Plug(*FindAdapter("i2c"));
  ProbeTarget& chip = InsertProbe();
  chip.Pull("SDA", true, Now());
  EXPECT_TRUE(unit_->PinHigh("SDA")) << "no supply yet";
  // Pulls SCL low while the supply is off, so that the release further down gives the powered chip
  // a change to hear.
  Data(0x10);
  EXPECT_TRUE(chip.events.empty()) << "an unpowered chip hears nothing";

  Control(0x01);
  const VirtualTime on = Now();
  EXPECT_TRUE(unit_->Supplied());
  chip.Pull("SDA", true, Now());
  EXPECT_FALSE(unit_->PinHigh("SDA"));
  Data(0x00);
  Control(0x00);
  EXPECT_FALSE(unit_->Supplied());
  EXPECT_TRUE(unit_->PinHigh("SDA")) << "powered off, the chip's pull is gone";
  // SCL fell before the supply came on, so the log has no SCL=0. The rise comes one 1000 ns port
  // write after power=1, and the chip's own pull on SDA is not reported back to it.
  EXPECT_EQ(chip.events, (std::vector<ProbeTarget::Event>{{"power=1", on}, {"SCL=1", on + 1000}, {"power=0", Now()}}));
}

TEST_F(BaseUnitTest, AnEmptySocketOrAnOpenInputReadsReleased) {
  Plug(BareBaseUnit());
  Data(0xFF);
  Control(0x01);
  // The mask keeps bits 3 to 7. Input1 high sets bit 7, inputs 2 to 4 high leave bits 6 to 4 clear
  // because they arrive inverted, and bit 3 is clear while the button is up, which gives 0x80.
  EXPECT_EQ(Status() & 0xF8, 0x80) << "Check_In1..4 all high, Stop Button up";
  Plug(*FindAdapter("i2c"));
  EXPECT_EQ(Status() & 0xF8, 0x80) << "no chip in the socket";
}

TEST_F(BaseUnitTest, TheStopButtonIsPressedOnSchedule) {
  // The button goes down at 10,000 ns and stays down for 5,000 ns, so it counts as up again at
  // exactly 15,000.
  Plug(BareBaseUnit(), StopButton({{StopPress::Clock::Virtual, 10'000, 5'000}}, &pc_.Clock()));
  std::vector<bool> pressed;
  while (Now() < 20'000) pressed.push_back((Status() & 0x08) != 0);  // one read a microsecond
  std::vector<bool> expected(20, false);
  // Read number 0 sees time 1 µs, so the presses seen at 10 to 14 µs land at indexes 9 to 13.
  for (int us = 10; us < 15; ++us) expected[us - 1] = true;  // the read at t reports t + 1 µs
  EXPECT_EQ(pressed, expected);
}

}  // namespace
}  // namespace tormix::bench
