#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Commands.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

using fixtures::RunCli;

TEST(CommonOptions, TheBenchProfileAndTheTraceReachTheBench) {
  tormix::fixtures::TempDirectory directory;
  std::ofstream(directory.File("bench.ini")) << "adapter = i2c\nfault-seed = 9\nfault = drop-drive 0.5\n";
  const std::string trace = directory.File("run.vcd");
  const fixtures::CliOutcome outcome = RunCli({"bench", "--bench", directory.File("bench.ini"), "--trace", trace});
  EXPECT_EQ(outcome.status, kExitSuccess) << outcome.err;
  EXPECT_NE(outcome.out.find("Base unit: on LPT1, I2C Adapter"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("Trace: " + trace), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.err.find("fault seed 9: drop-drive 0.5"), std::string::npos) << "the seed is printed: " << outcome.err;
  std::ifstream written(trace);
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_NE(text.str().find("$enddefinitions $end"), std::string::npos);
}

TEST(CommonOptions, ABadProfileStopsTheCommandNamingItsLine) {
  tormix::fixtures::TempDirectory directory;
  std::ofstream(directory.File("bad.ini")) << "adapter = i2c\nsocket = 27C256\n";
  const fixtures::CliOutcome outcome = RunCli({"bench", "--bench", directory.File("bad.ini")});
  EXPECT_EQ(outcome.status, kExitUsage);
  EXPECT_NE(outcome.err.find("bad.ini, line 2: no chip model of \"27C256\""), std::string::npos) << outcome.err;
  const fixtures::CliOutcome onHardware = RunCli({"bench", "--backend", "direct", "--trace", directory.File("x.vcd")});
  EXPECT_EQ(onHardware.status, kExitUsage);
  EXPECT_NE(onHardware.err.find("belong to the simulated bench"), std::string::npos) << onHardware.err;
}

}  // namespace
}  // namespace tormix::cli
