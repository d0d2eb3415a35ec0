#include <gtest/gtest.h>

#include <sstream>

#include "cli/Commands.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

struct BenchRun {
  int status;
  std::string out;
  std::string err;
};

BenchRun RunBench(const std::string& programDirectory) {
  CommandLine line({}, CommonOptions());
  std::ostringstream out;
  std::ostringstream err;
  CommandContext context{line, out, err, programDirectory};
  const int status = BenchCommand().run(context);
  return {status, out.str(), err.str()};
}

TEST(BenchCommand, ShowsTheDriverItStarted) {
  const BenchRun run = RunBench(TORMIX_PROGRAM_DIR);
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.out.find("Service tormixio: kernel driver, running"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Port access: driver tormixio open as \\\\.\\tormixio"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("may access every port"), std::string::npos) << run.out;
}

TEST(BenchCommand, StopsWhenTheDriverFileIsMissing) {
  tormix::testing::TempDirectory empty;
  const BenchRun run = RunBench(empty.Path());
  EXPECT_NE(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Warning: Driver tormixio.sys is not Loaded!\n");
}

}  // namespace
}  // namespace tormix::cli
