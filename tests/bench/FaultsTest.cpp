/*
 * Checks that injected faults can be replayed from a seed, that the rows draw independently, and
 * that each of the generic faults has its effect in the socket. Play runs the same bus traffic
 * under a given plan and returns what struck and what SDA looked like, so two runs can be compared
 * directly. The remaining tests arm one fault at a time with certainty, or check the fault table
 * itself.
 */
#include "bench/faults/Faults.h"

#include <gtest/gtest.h>

#include <set>

#include "bench/adapter/BaseUnit.h"
#include "tests/bench/ProbeTarget.h"

namespace tormix::bench {
namespace {

// A little bus traffic straight on the base unit: the adapter clocks SCL, the chip
// answers on SDA at every edge, so each fault row gets its occasions.
struct Played {
  std::vector<FaultHooks::Strike> strikes;
  std::string sda;  // SDA's level after each edge
  bool pulledOut = false;
};

// Runs up to 40 power cycles of 20 clock edges on one unit and stops early once the chip is pulled
// out. The time is counted by hand in steps of 1000 ns, so the run depends on the plan alone.
Played Play(const FaultPlan& plan) {
  FaultHooks faults(plan);
  BaseUnit unit(*FindAdapter("i2c"), faults);
  auto probe = std::make_unique<ProbeTarget>();
  ProbeTarget& chip = *probe;
  unit.Insert(std::move(probe), 0);
  Played run;
  simpc::VirtualTime now = 0;
  for (int round = 0; round < 40 && !run.pulledOut; ++round) {
    unit.OutputsChanged(0x00, 0x01, now += 1000);  // power on (again)
    for (int edge = 0; edge < 20 && unit.InSocket(); ++edge) {
      // Even edges release SCL and odd ones pull it low through data bit 4.
      unit.OutputsChanged(edge % 2 ? 0x10 : 0x00, 0x01, now += 1000);
      // The edge just made may have pulled the chip out, so the socket is checked again before the
      // chip drives. It pulls SDA low on edges 0, 3, 6 and so on, and releases it on the others.
      if (unit.InSocket()) chip.Pull("SDA", edge % 3 == 0, now);
      run.sda += unit.PinHigh("SDA") ? '1' : '0';
    }
    unit.OutputsChanged(0x00, 0x00, now += 1000);  // power off
    run.pulledOut = unit.PulledOut() != nullptr;
  }
  run.strikes = faults.History();
  return run;
}

TEST(Faults, ASeedReplaysTheSameFaultsAndAnotherSeedOthers) {
  FaultPlan plan{20240601, {{Fault::SupplyOff, 0.2}, {Fault::DropDrive, 0.3}, {Fault::FlipDrive, 0.1}, {Fault::PullOut, 0.002}}};
  SCOPED_TRACE(FaultHooks(plan).Describe());
  const Played first = Play(plan);
  const Played again = Play(plan);
  // Without a fair number of strikes the comparisons below could pass on two empty histories.
  ASSERT_GT(first.strikes.size(), 10u);
  EXPECT_EQ(first.strikes, again.strikes);
  EXPECT_EQ(first.sda, again.sda);

  std::set<Fault> struck;
  for (const auto& strike : first.strikes) struck.insert(strike.fault);
  EXPECT_EQ(struck.size(), 4u) << "every armed row had its say";

  plan.seed += 1;
  EXPECT_NE(Play(plan).strikes, first.strikes);
}

TEST(Faults, EachRowDrawsOnItsOwnSoAddingARowLeavesTheOthersAlone) {
  const FaultPlan alone{7, {{Fault::DropDrive, 0.3}}};
  const FaultPlan withAnother{7, {{Fault::DropDrive, 0.3}, {Fault::SupplyOff, 0.5}}};
  // Keeps only the occasion numbers at which DropDrive struck, since the second run's history also
  // holds SupplyOff strikes.
  auto drops = [](const Played& run) {
    std::vector<std::uint64_t> occasions;
    for (const auto& strike : run.strikes) {
      if (strike.fault == Fault::DropDrive) occasions.push_back(strike.occasion);
    }
    return occasions;
  };
  const auto first = drops(Play(alone));
  const auto second = drops(Play(withAnother));
  ASSERT_FALSE(first.empty());
  // The other row keeps the supply off now and then, so fewer occasions come; those that do
  // strike as before.
  ASSERT_LE(second.size(), first.size());
  // std::equal reads as many elements from the first list as the second one has, so the length
  // check above must come before it. It then compares the shorter list with the beginning of the
  // longer one.
  EXPECT_TRUE(std::equal(second.begin(), second.end(), first.begin()));
}

TEST(Faults, TheGenericRowsActInTheSocket) {
  struct Case {
    Fault fault;
    const char* expected;
  };
  for (const Case& c : {Case{Fault::SupplyOff, "no supply"}, Case{Fault::DropDrive, "SDA stays high"},
                        Case{Fault::FlipDrive, "SDA stays high"}, Case{Fault::PullOut, "chip out"}}) {
    SCOPED_TRACE(RowOf(c.fault).name);
    // A chance of 1.0 strikes on every occasion, so the outcome does not depend on the seed.
    FaultHooks faults({1, {{c.fault, 1.0}}});
    BaseUnit unit(*FindAdapter("i2c"), faults);
    auto probe = std::make_unique<ProbeTarget>();
    ProbeTarget& chip = *probe;
    unit.Insert(std::move(probe), 0);
    unit.OutputsChanged(0x00, 0x01, 1000);
    if (c.fault == Fault::SupplyOff) {
      EXPECT_FALSE(unit.Supplied()) << c.expected;
      continue;
    }
    if (c.fault == Fault::PullOut) {
      unit.OutputsChanged(0x10, 0x01, 2000);
      EXPECT_EQ(unit.InSocket(), nullptr) << c.expected;
      EXPECT_EQ(unit.PulledOut(), &chip);
      EXPECT_EQ(chip.events.back().what, "removed");
      EXPECT_TRUE(unit.PinHigh("SDA")) << "an absent chip reads released";
      continue;
    }
    // The chip asks for low. A dropped drive leaves the line released and a flipped one turns the
    // low into a high, so both end with SDA high and share one check.
    chip.Pull("SDA", true, 2000);
    EXPECT_TRUE(unit.PinHigh("SDA")) << c.expected;
  }
}

TEST(Faults, TheTableNamesEveryRowOnceInItsOrder) {
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < FaultTable().size(); ++i) {
    const FaultRow& row = FaultTable()[i];
    // A row's position must equal its enum value, so reordering either the table or the enum alone
    // breaks this.
    EXPECT_EQ(static_cast<std::size_t>(row.fault), i);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_EQ(FindFault(row.name), &row);
    EXPECT_FALSE(row.description.empty());
  }
  EXPECT_EQ(FaultHooks().Describe(), "") << "no faults, nothing to print";
  EXPECT_EQ(FaultHooks({42, {{Fault::DropDrive, 0.01}}}).Describe(), "fault seed 42: drop-drive 0.01");
}

}  // namespace
}  // namespace tormix::bench
