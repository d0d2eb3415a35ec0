#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace {

using tormix::cli::fixtures::RunCli;

std::string WriteScript(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(TORMIX_TEST_HOME) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
  return path.string();
}

TEST(ScriptCommand, PrintsTheRunsAndTheScriptsMessagesAndExitsWithItsOutcome) {
  const auto ran = RunCli({"script", WriteScript("ok.usc", "begin AddMsg('one'); AddMsgDebug('two'); end.")});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "Succesfully compiled\none\ntwo\nSuccessfully executed\n");
  EXPECT_EQ(ran.err, "");

  const auto failed = RunCli({"script", WriteScript("bad.usc", "begin\n  Nothing;\nend.")});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "Failed when compiling\n[Error] (2:3): Unknown identifier 'Nothing'\n");

  const auto faulted = RunCli({"script", WriteScript("fault.usc", "var i: Integer;\nbegin\n  AddMsg('a');\n  i := 1 div i;\nend.")});
  EXPECT_EQ(faulted.status, 1);
  EXPECT_EQ(faulted.out, "Succesfully compiled\na\n[Runtime Error] : Division by Zero in 0 at 46\n");
}

TEST(ScriptCommand, ReadsA24C02ByteByByteAndKeepsTheChipImage) {
  tormix::fixtures::TempDirectory directory;
  std::string chip(256, '\0');
  for (std::size_t i = 0; i < chip.size(); ++i) chip[i] = static_cast<char>(255 - i);
  std::ofstream(directory.File("chip.bin"), std::ios::binary) << chip;
  const std::string script = WriteScript("read.usc", R"(var i: Integer; b: Byte; line: string;
begin
  PowerOn;
  StartI2C; WriteByteAI2C($A0); WriteByteAI2C(0);
  StartI2C; WriteByteAI2C($A1);
  for i := 0 to 3 do begin
    if i < 3 then ReadByteAI2C(b) else ReadByteI2C(b);
    line := line + IntToHex(b, 2);
  end;
  StopI2C;
  AddMsg(line);
  PowerOff;
end.)");
  const auto result = RunCli({"script", script, "--chip", "24C02", "--chip-image", directory.File("chip.bin")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Succesfully compiled\nFFFEFDFC\nSuccessfully executed\n");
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
