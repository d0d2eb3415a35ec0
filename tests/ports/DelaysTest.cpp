/*
 * Checks the delay loop and the priority routines on the bench. A delay in microseconds becomes a
 * loop count through the calibrated Delay, and each iteration costs bus time, so the bench clock
 * shows how long it lasted.
 */
#include "ports/Delays.h"

#include <gtest/gtest.h>

#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

struct LoopCase {
  std::uint32_t delay;
  std::uint64_t microseconds;
  std::uint64_t loops;
};

TEST(MicrosecondsToLoops, RoundsToNearestWithTiesToEven) {
  // The count is delay * microseconds / 1,000,000. The product can pass 32 bits: the last row
  // reaches about 8.6e14 before the division.
  const LoopCase cases[] = {
      {0, 1'000'000, 0},
      {1'600'000, 1, 2},
      {2'500'000, 1, 2},  // 2.5: the tie goes to the even neighbour
      {3'500'000, 1, 4},  // 3.5 likewise, upwards
      {500'000, 10'000, 5'000},
      {1'000'001, 3, 3},
      {4'294'967'295u, 200'000, 858'993'459},  // the largest Delay neither wraps nor overflows
  };
  for (const LoopCase& c : cases) {
    EXPECT_EQ(MicrosecondsToLoops(c.delay, c.microseconds), c.loops)
        << "Delay " << c.delay << ", " << c.microseconds << " us";
  }
}

TEST(DelayMicroseconds, ZeroDelayReturnsAtOnceAndACalibratedOneLastsItsTime) {
  fixtures::BenchSession bench;
  Session& session = bench.session();
  // Delay is still zero here, which gives zero loops and thus no bus access, however long the time
  // asked for.
  DelayMicroseconds(session, 200'000);
  EXPECT_EQ(bench.pc().Bus().AccessCount(), 0u);

  session.portSettings.Delay = 500'000;  // two 1 µs reads an iteration
  const auto start = bench.Now();
  DelayMicroseconds(session, 10'000);
  // 500,000 * 10,000 / 1,000,000 = 5,000 iterations of 2 us are exactly 10 ms.
  EXPECT_EQ(bench.Now() - start, 10'000'000u);
}

TEST(Priority, RoutinesSetTheProcessClass) {
  fixtures::BenchSession bench;
  Session& session = bench.session();
  SetRealtimePriority(session);
  EXPECT_EQ(session.Process().GetPriorityClass(), PriorityClass::Realtime);
  SetHighPriority(session);
  EXPECT_EQ(session.Process().GetPriorityClass(), PriorityClass::High);
  // Comes last because the process starts out in the normal class; only after another class does
  // this call have something to change.
  SetNormalPriority(session);
  EXPECT_EQ(session.Process().GetPriorityClass(), PriorityClass::Normal);
}

}  // namespace
}  // namespace tormix
