/*
 * Runs the calibration on the simulated bench, where each bus access costs a known time, so the
 * measured figures can be compared with calculated ones. Two loops are counted against the PC's
 * clock, and CalibrationFromCounts turns the counts into a delay figure and a cycle time. The
 * tests also follow the calibrating form and the dialogs, on success and on failure.
 */
#include "ports/Calibration.h"

#include <gtest/gtest.h>

#include "ports/Delays.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

// On the bench a clock-loop iteration is two bus accesses and a capture-loop iteration
// three, so the figures follow from the bus cost.
constexpr double kBusCost = static_cast<double>(simpc::kDefaultBusCost);
// Iterations per second of a loop with two accesses: 500,000 at 1000 ns an access. The cycle time
// is the difference between three accesses and two, thus one bus cost.
constexpr double kExpectedDelay = 1e9 / (2 * kBusCost);
constexpr double kExpectedCycleTime = kBusCost;

TEST(Calibrate, UserModeLoopsMeasureTheBench) {
  fixtures::BenchSession bench;
  Session& session = bench.session();
  std::vector<bool> shown;
  session.calibratingForm.SetListener([&](const CalibratingForm& form) { shown.push_back(form.Visible()); });
  const auto start = bench.Now();

  auto calibration = Calibrate(session, 0x378);
  ASSERT_TRUE(calibration);
  EXPECT_NEAR(calibration->delay, kExpectedDelay, 1);
  EXPECT_NEAR(calibration->cycleTime, kExpectedCycleTime, 1);
  const double seconds = static_cast<double>(bench.Now() - start) / 1e9;
  // Two counts of one second each set the lower bound; waiting for the clock's update before each
  // can add up to another second.
  EXPECT_GE(seconds, 2.0);
  EXPECT_LE(seconds, 4.01);
  EXPECT_EQ(session.Process().GetPriorityClass(), PriorityClass::Normal);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_TRUE(bench.dialogs().Shown().empty());

  // Feeds the measured figure back into the delay loop: 10,000 us must then last 10 ms, within one
  // percent.
  session.portSettings.Delay = calibration->delay;
  const auto before = bench.Now();
  DelayMicroseconds(session, 10'000);
  EXPECT_NEAR(static_cast<double>(bench.Now() - before), 10e6, 10e6 * 0.01);
}

TEST(Calibrate, WithoutTheDriverReportsAndGivesNothing) {
  auto config = fixtures::BenchSession::DefaultConfig();
  config.family = PlatformFamily::Nt;
  fixtures::BenchSession bench(config);
  EXPECT_FALSE(Calibrate(bench.session(), 0x378));
  ASSERT_EQ(bench.dialogs().Shown().size(), 1u);
  EXPECT_EQ(bench.dialogs().Shown()[0].caption, "Warning");
  EXPECT_FALSE(bench.session().calibratingForm.Visible());
}

TEST(CalibrationFromCounts, RefusesCountsThatCannotBeACalibration) {
  EXPECT_FALSE(CalibrationFromCounts({0, 0}));
  EXPECT_FALSE(CalibrationFromCounts({500'000, 0}));
  EXPECT_FALSE(CalibrationFromCounts({0, 333'333}));
  EXPECT_FALSE(CalibrationFromCounts({500'000, 500'000})) << "the capture loop cannot be as fast";
  // Iterations take 1e9 / 500,000 = 2000 ns and 1e9 / 333,333 = 3000 ns; the difference is the
  // cycle time of 1000. Equal counts would make it zero, and a zero count would leave nothing to
  // divide by.
  auto calibration = CalibrationFromCounts({500'000, 333'333});
  ASSERT_TRUE(calibration);
  EXPECT_EQ(calibration->delay, 500'000u);
  EXPECT_EQ(calibration->cycleTime, 1000u);
}

// A clock whose update flag never rises: every port reads 0.
class DeadBus : public PortBus {
 public:
  std::uint8_t In8(std::uint16_t) override { return 0; }
  void Out8(std::uint16_t, std::uint8_t) override {}
};

// The loops wait for the update flag, so they need a limit of their own to return at all on this
// bus.
TEST(UserModeTimingLoops, ADeadClockGivesZeroCountsInsteadOfHanging) {
  DeadBus bus;
  const TimingCounts counts = UserModeTimingLoops(bus, 0x378);
  EXPECT_EQ(counts.count1, 0u);
  EXPECT_EQ(counts.count2, 0u);
}

TEST(CheckDelayCalibration, BeepsTwiceFiveSecondsApart) {
  fixtures::BenchSession bench;
  Session& session = bench.session();
  std::vector<std::string> captions;
  session.calibratingForm.SetListener([&](const CalibratingForm& form) {
    // Notes captions only while the form is visible. The last one being the test text, the usual
    // caption must come back after the form is hidden.
    if (form.Visible()) captions.push_back(form.Caption());
  });
  const auto start = bench.Now();
  CheckDelayCalibration(session, 500'000);
  EXPECT_NEAR(static_cast<double>(bench.Now() - start), 5e9, 5e9 * 0.01);
  EXPECT_EQ(bench.dialogs().Beeps(), 2);
  EXPECT_EQ(bench.dialogs().Texts(),
            (std::vector<std::string>{"This test have to be 5 seconds exactly,\rotherwise the calibration is not correct!"}));
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), "     Testing... Please Wait!     ");
  EXPECT_EQ(session.calibratingForm.Caption(), CalibratingForm::kCalibratingText);
  EXPECT_FALSE(session.calibratingForm.Visible());
}

}  // namespace
}  // namespace tormix
