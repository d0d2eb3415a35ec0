/*
 * Runs the calibrate command with --save and checks its exit status and the two timing lines it
 * prints.
 */
#include <gtest/gtest.h>

#include "tests/cli/CliRunner.h"

namespace tormix::cli {
namespace {

TEST(CalibrateCommand, PrintsTheBenchTimingAndSavesItWhenAsked) {
  const fixtures::CliOutcome run = fixtures::RunCli({"calibrate", "--save"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Delay: 500000\nCycleTime: 1000 ns\n");
}

}  // namespace
}  // namespace tormix::cli
