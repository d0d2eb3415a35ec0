#include <gtest/gtest.h>

#include "cli/Commands.h"
#include "tests/cli/CliRunner.h"

namespace tormix::cli {
namespace {

// Every port name is reported, present or not, with the node it would use; whatever this
// machine has, the command succeeds without opening anything.
TEST(HwinfoCommand, ReportsEveryPortNameWithItsNode) {
  const fixtures::CliOutcome run = fixtures::RunCli({"hwinfo"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  for (const char* line : {"LPT1: /dev/parport0", "LPT4: /dev/parport3", "COM1: /dev/ttyS0", "COM4: /dev/ttyS3"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace tormix::cli
