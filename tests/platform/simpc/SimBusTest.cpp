/*
 * Checks the simulated PC's port bus: which ports a process may reach, what an access costs in
 * virtual time, how that time is held to the wall clock, and how the printer port's registers show
 * its pins. Accesses go through the program's port view, which is subject to the permission map,
 * or through the kernel's, which is not. Each test builds its own PC, so the access count and the
 * clock start from zero.
 */
#include "platform/simpc/SimPc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/PlatformFault.h"
#include "bench/signals/TimedLevels.h"

namespace tormix::simpc {
namespace {

SimPcConfig Config(PlatformFamily family, Pacing pacing = Pacing::Fast) {
  SimPcConfig config;
  config.family = family;
  config.pacing = pacing;
  config.rtcStartUnixSeconds = 0;
  return config;
}

TEST(PermissionMap, NtProcessMayTouchOnlyWhatItsMapAllows) {
  SimPc pc(Config(PlatformFamily::Nt));
  PortBus& ports = pc.ProgramPorts();
  EXPECT_THROW(ports.In8(0x379), PlatformFault) << "no map installed yet";
  EXPECT_THROW(ports.Out8(0x378, 1), PlatformFault);
  EXPECT_EQ(pc.Bus().AccessCount(), 0u) << "a denied access never reaches the bus";

  IoPermissionMap map = IoPermissionMap::DenyAll();
  // One bit stands for one port and a cleared bit grants it: 0x378 >> 3 is byte 0x6F, whose eight
  // bits cover the range.
  map.bits[0x378 >> 3] = 0x00;  // ports 378..37F
  EXPECT_FALSE(pc.InstallIoMap(pc.Config().programProcessId + 1, map)) << "another process";
  EXPECT_THROW(ports.In8(0x379), PlatformFault);

  EXPECT_TRUE(pc.InstallIoMap(pc.Config().programProcessId, map));
  EXPECT_NO_THROW(ports.Out8(0x378, 0x55));
  EXPECT_EQ(ports.In8(0x378), 0x55);
  EXPECT_THROW(ports.In8(0x70), PlatformFault) << "the clock is outside the granted range";
  EXPECT_NO_THROW(pc.KernelPorts().In8(0x70)) << "kernel mode passes any map";

  map.bits[0x378 >> 3] = 0xFF;
  EXPECT_NO_THROW(ports.In8(0x378)) << "the installed map is a copy";
}

TEST(PermissionMap, NinexProcessMayTouchEveryPort) {
  SimPc pc(Config(PlatformFamily::Win9x));
  EXPECT_NO_THROW(pc.ProgramPorts().In8(0x70));
  EXPECT_NO_THROW(pc.ProgramPorts().Out8(0xFFFF, 0));
}

TEST(SimBus, EveryAccessCostsOneBusCycleAndEmptyPortsReadFF) {
  SimPc pc(Config(PlatformFamily::Win9x));
  PortBus& ports = pc.ProgramPorts();
  EXPECT_EQ(ports.In8(0x1234), 0xFF);
  ports.Out8(0x1234, 0);
  EXPECT_EQ(pc.Clock().Now(), 2 * kDefaultBusCost);
  EXPECT_EQ(pc.Bus().AccessCount(), 2u);
}

// Each of the two threads makes two accesses per pass, so 4 * 200,000 = 800,000 must be counted
// and charged. A lost update of either total would show as a smaller number.
TEST(SimBus, TwoThreadsShareTheBusWithoutLosingAccesses) {
  SimPc pc(Config(PlatformFamily::Win9x));
  PortBus& ports = pc.ProgramPorts();
  constexpr int kEach = 200'000;
  auto writer = [&](std::uint8_t index) {
    for (int i = 0; i < kEach; ++i) {
      ports.Out8(0x70, index);  // CMOS RAM: index then data, racing the other thread
      // The other thread may change the index in between, so the value read is left unchecked.
      ports.In8(0x71);
    }
  };
  std::thread first(writer, 0x40);
  std::thread second(writer, 0x41);
  first.join();
  second.join();
  EXPECT_EQ(pc.Bus().AccessCount(), 4u * kEach);
  EXPECT_EQ(pc.Clock().Now(), 4u * kEach * kDefaultBusCost);
}

TEST(Pacing, FastNeverSleeps) {
  SimPc pc(Config(PlatformFamily::Win9x, Pacing::Fast));
  // A virtual second of accesses runs far ahead of the wall clock, which paced accesses
  // would wait for.
  while (pc.Clock().Now() < kNanosecondsPerSecond) pc.ProgramPorts().In8(0x71);
  EXPECT_EQ(pc.Clock().WallWaits(), 0u);
}

TEST(Pacing, RealtimeNeverRunsAheadOfTheWallClock) {
  SimPc pc(Config(PlatformFamily::Win9x, Pacing::Realtime));
  for (int i = 0; i < 20'000; ++i) {
    pc.ProgramPorts().In8(0x71);
    ASSERT_LE(pc.Clock().Now(), pc.Clock().WallNow());
  }
  EXPECT_GE(pc.Clock().Now(), 20'000 * kDefaultBusCost);
}

TEST(Pacing, RealtimeFollowsTheWallClockOnlyWhileInterruptsAreEnabled) {
  SimPc pc(Config(PlatformFamily::Win9x, Pacing::Realtime));
  PortBus& ports = pc.ProgramPorts();
  pc.Processor().DisableInterrupts();
  // With interrupts off, this access fixes the starting time. The 30 ms of sleep that follow must
  // not show in virtual time, so the next access adds one bus cycle and nothing else.
  ports.In8(0x71);
  const VirtualTime before = pc.Clock().Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ports.In8(0x71);
  EXPECT_EQ(pc.Clock().Now(), before + kDefaultBusCost) << "loop counts stay exact";

  pc.Processor().EnableInterrupts();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ports.In8(0x71);
  EXPECT_GE(pc.Clock().Now(), before + 30'000'000) << "the clock caught up with the wall";
}

TEST(PrinterPort, StatusShowsTheInputPinsWithBusyInverted) {
  SimPc pc(Config(PlatformFamily::Win9x));
  PortBus& ports = pc.ProgramPorts();
  EXPECT_EQ(ports.In8(0x379) & 0xF8, 0x78) << "open inputs float high; BUSY reads inverted";

  using bench::TimedLevels;
  // Each entry replaces all the levels from its time on. With every pin low, inverted BUSY gives
  // 0x80; at 10,000 ns ERROR high adds 0x08; at 20,000 ns ERROR is low again, BUSY high clears bit
  // 7 and ACK gives 0x40.
  TimedLevels levels(0x00, {{10'000, lpt::kError}, {20'000, lpt::kBusy | lpt::kAck}});
  pc.FindPrinterPort("LPT1")->Plug(&levels);
  EXPECT_EQ(ports.In8(0x379) & 0xF8, 0x80);
  pc.Bus().WithBusHeld([&] { pc.Clock().AdvanceTo(10'000); });
  EXPECT_EQ(ports.In8(0x379) & 0xF8, 0x88) << "the Stop Button line";
  pc.Bus().WithBusHeld([&] { pc.Clock().AdvanceTo(20'000); });
  EXPECT_EQ(ports.In8(0x379) & 0xF8, 0x40);
}

TEST(PrinterPort, OutputRegistersLatchAndReadBack) {
  SimPc pc(Config(PlatformFamily::Win9x));
  PortBus& ports = pc.ProgramPorts();
  ports.Out8(0x378, 0xA5);
  ports.Out8(0x37A, 0x01);
  EXPECT_EQ(ports.In8(0x378), 0xA5);
  EXPECT_EQ(ports.In8(0x37A) & 0x3F, 0x01);
  // Nothing is plugged in, so the inputs still float high, and a write that got through would show
  // as a changed value.
  ports.Out8(0x379, 0x00);
  EXPECT_EQ(ports.In8(0x379) & 0xF8, 0x78) << "the status register is read-only";
}

}  // namespace
}  // namespace tormix::simpc
