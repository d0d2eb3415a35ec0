#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/CliRunner.h"

namespace {

using tormix::cli::fixtures::RunCli;

std::string WriteScript(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(TORMIX_TEST_HOME) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
  return path.string();
}

TEST(ScriptCommand, PrintsTheScriptsMessagesAndExitsWithItsOutcome) {
  const auto ran = RunCli({"script", WriteScript("ok.usc", "begin AddMsg('one'); AddMsgDebug('two'); end.")});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "one\ntwo\n");
  EXPECT_EQ(ran.err, "");

  const auto failed = RunCli({"script", WriteScript("bad.usc", "begin\n  Nothing;\nend.")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "[Error] (2:3): Unknown identifier 'Nothing'\n");

  const auto faulted = RunCli({"script", WriteScript("fault.usc", "var i: Integer;\nbegin\n  AddMsg('a');\n  i := 1 div i;\nend.")});
  EXPECT_EQ(faulted.status, 1);
  EXPECT_EQ(faulted.out, "a\n");
  EXPECT_EQ(faulted.err, "[Runtime Error] : Division by Zero in 0 at 46\n");
}

TEST(ScriptCommand, AHostFunctionThatTheConsoleLacksFailsTheLoad) {
  const auto result = RunCli({"script", WriteScript("port.usc", "begin Out1_hi; end.")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "[Error] : Could not load data (no function OUT1_HI is registered)\n");
}

TEST(ScriptCommand, AMissingFileIsAUsageError) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{"script", "/nonexistent/x.usc"},
                                                 std::vector<std::string>{"script"}}) {
    const auto result = RunCli(words);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.err.rfind("tormix-cli script: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(ScriptCommand, DisassemblesOnRequest) {
  const auto result = RunCli({"script", WriteScript("d.usc", "begin end."), "--disassemble"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Return"), std::string::npos) << result.out;
}

}  // namespace
