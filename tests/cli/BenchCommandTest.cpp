/*
 * Runs the bench command in-process against a given program directory and checks its exit status
 * and text, once with the driver available and once from an empty directory.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Commands.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

fixtures::CliOutcome RunBench(const std::string& programDirectory) { return fixtures::RunCli({"bench"}, programDirectory); }

TEST(BenchCommand, ShowsTheDriverItStarted) {
  const fixtures::CliOutcome run = RunBench(TORMIX_PROGRAM_DIR);
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.out.find("Service tormixio: kernel driver, running"), std::string::npos) << run.out;
  // Unescaped, the device path looked for is \\.\tormixio.
  EXPECT_NE(run.out.find("Port access: driver tormixio open as \\\\.\\tormixio"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("may access every port"), std::string::npos) << run.out;
}

TEST(BenchCommand, StopsWhenTheDriverFileIsMissing) {
  tormix::fixtures::TempDirectory empty;
  const fixtures::CliOutcome run = RunBench(empty.Path().string());
  EXPECT_NE(run.status, kExitSuccess);
  // The failure must leave standard output empty; the warning goes to the error stream alone.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Warning: Driver tormixio.sys is not Loaded!\n");
}

}  // namespace
}  // namespace tormix::cli
