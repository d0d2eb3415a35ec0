// Scripts that are also Free Pascal programs: what tormix-cli prints for each must be what
// the same program prints when compiled by Free Pascal in Delphi mode, line by line. The
// unit ScriptHost beside the scripts gives Free Pascal the host's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome Shell(const std::string& command) {
  Outcome outcome;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) return outcome;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe.get())) outcome.output += buffer;
  outcome.status = pclose(pipe.release());
  return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> OracleScripts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(TORMIX_SCRIPT_ORACLE)) {
    if (entry.path().extension() == ".usc") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FreePascalOracle : public testing::TestWithParam<std::string> {};

TEST_P(FreePascalOracle, PrintsWhatFreePascalPrints) {
  // The set-up script installs Free Pascal; without it this check has not been made.
  ASSERT_EQ(Shell("fpc -iV").status, 0) << "fpc is missing: scripts/setup.sh installs fp-compiler";
  const fs::path script = fs::path(TORMIX_SCRIPT_ORACLE) / (GetParam() + ".usc");
  fixtures::TempDirectory directory;
  const std::string program = directory.File("program.pas");
  fs::copy_file(script, program);
  const std::string where = directory.Path().string();
  const Outcome compiled = Shell("fpc -Mdelphi -l- -vew -Fu'" + std::string(TORMIX_SCRIPT_ORACLE) + "' -FaScriptHost -FU'" + where +
                                 "' -FE'" + where + "' '" + program + "'");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  const Outcome expected = Shell("'" + directory.File("program") + "'");
  ASSERT_EQ(expected.status, 0) << expected.output;

  const auto engine = cli::fixtures::RunCli({"script", script.string()});
  EXPECT_EQ(engine.status, 0) << engine.err;
  EXPECT_EQ(engine.err, "");
  const std::vector<std::string> want = Lines(expected.output);
  EXPECT_FALSE(want.empty());
  // The runner's own lines frame what the script printed.
  std::vector<std::string> printed = Lines(engine.out);
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed.front(), "Succesfully compiled");
  EXPECT_EQ(printed.back(), "Successfully executed");
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.end() - 1), want);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FreePascalOracle, testing::ValuesIn(OracleScripts()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
}  // namespace tormix
