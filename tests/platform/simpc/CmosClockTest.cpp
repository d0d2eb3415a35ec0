/*
 * Checks the simulated PC's CMOS clock through its index port 0x70 and data port 0x71: the update
 * flag in register 0x0C, the date registers and the RAM. Each test builds a fresh PC, and virtual
 * time moves on either by the port accesses themselves or by setting the clock while the bus is
 * held. No test waits for real seconds to pass.
 */
#include "platform/simpc/SimPc.h"

#include <gtest/gtest.h>

namespace tormix::simpc {
namespace {

constexpr std::uint8_t kUpdateEnded = 0x10;

// 2026-12-21 23:59:58 UTC, a Monday.
constexpr std::int64_t kStart = 1797897598;

SimPcConfig NinexConfig() {
  SimPcConfig config;
  config.family = PlatformFamily::Win9x;  // the process may use every port
  config.rtcStartUnixSeconds = kStart;
  return config;
}

// The index written to 0x70 selects what 0x71 then gives, so the two accesses must come in this
// order with no other index write between them.
std::uint8_t ReadCmos(PortBus& ports, std::uint8_t index) {
  ports.Out8(0x70, index);
  return ports.In8(0x71);
}

TEST(CmosClock, UpdateFlagRisesOncePerVirtualSecondAndReadingClearsIt) {
  SimPc pc(NinexConfig());
  PortBus& ports = pc.ProgramPorts();
  EXPECT_EQ(ReadCmos(ports, 0x0C) & kUpdateEnded, 0) << "no second has passed yet";

  int rises = 0;
  VirtualTime firstRise = 0;
  // The reads in the loop are what moves the clock. Stopping at 3.5 s lets the flag rise at 1, 2
  // and 3 s, well clear of a fourth.
  while (pc.Clock().Now() < 3 * kNanosecondsPerSecond + 500'000'000) {
    if (ReadCmos(ports, 0x0C) & kUpdateEnded) {
      if (rises++ == 0) firstRise = pc.Clock().Now();
      EXPECT_EQ(ReadCmos(ports, 0x0C) & kUpdateEnded, 0) << "the read cleared the flag";
    }
  }
  EXPECT_EQ(rises, 3);
  EXPECT_GE(firstRise, kNanosecondsPerSecond);
  EXPECT_LT(firstRise, kNanosecondsPerSecond + 10'000);
}

TEST(CmosClock, FlagStaysRaisedUntilRead) {
  SimPc pc(NinexConfig());
  PortBus& ports = pc.ProgramPorts();
  pc.Bus().WithBusHeld([&] { pc.Clock().AdvanceTo(5 * kNanosecondsPerSecond + 10); });
  EXPECT_NE(ReadCmos(ports, 0x0C) & kUpdateEnded, 0);
  EXPECT_EQ(ReadCmos(ports, 0x0C) & kUpdateEnded, 0) << "several seconds still raise one flag";
}

TEST(CmosClock, TimeRegistersCountInBcdFromTheStartDate) {
  SimPc pc(NinexConfig());
  PortBus& ports = pc.ProgramPorts();
  EXPECT_EQ(ReadCmos(ports, 0x00), 0x58);
  EXPECT_EQ(ReadCmos(ports, 0x02), 0x59);
  EXPECT_EQ(ReadCmos(ports, 0x04), 0x23);
  EXPECT_EQ(ReadCmos(ports, 0x07), 0x21);
  EXPECT_EQ(ReadCmos(ports, 0x08), 0x12);
  EXPECT_EQ(ReadCmos(ports, 0x09), 0x26);
  EXPECT_EQ(ReadCmos(ports, 0x06), 0x02) << "Monday, with Sunday as 1";

  pc.Bus().WithBusHeld([&] { pc.Clock().AdvanceTo(2 * kNanosecondsPerSecond); });
  EXPECT_EQ(ReadCmos(ports, 0x00), 0x00);
  EXPECT_EQ(ReadCmos(ports, 0x04), 0x00);
  EXPECT_EQ(ReadCmos(ports, 0x07), 0x22);

  // The year read 0x26 in BCD above; in binary mode the same register must give 26, which is 0x1A.
  ports.Out8(0x70, 0x0B);
  ports.Out8(0x71, 0x06);  // binary, 24-hour
  EXPECT_EQ(ReadCmos(ports, 0x09), 26);
  EXPECT_EQ(ReadCmos(ports, 0x0D), 0x80) << "battery good";
}

TEST(CmosClock, RamKeepsWhatIsWritten) {
  SimPc pc(NinexConfig());
  PortBus& ports = pc.ProgramPorts();
  ports.Out8(0x70, 0x40);
  ports.Out8(0x71, 0xA5);
  EXPECT_EQ(ReadCmos(ports, 0x40), 0xA5);
}

}  // namespace
}  // namespace tormix::simpc
