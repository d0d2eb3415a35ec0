/*
 * Runs small scripts through the script command and checks the printed lines, the exit status and
 * the files left behind. A test writes its script with WriteScript, prepares a chip image, a
 * document or a recording if the script needs one, and names them on the command line. Status 0
 * stands for a script that ran through, 1 for one that failed to compile or broke off, and 2 for a
 * call that could not be carried out as given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analyser/LtfFile.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace {

using tormix::cli::fixtures::RunCli;

// Writes a script under the test home and returns its path. An existing file of that name is
// overwritten, so tests use different names to keep out of each other's way. The stream is closed
// by the end of its statement, before the command reads the file.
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

  // The variable i is never assigned and holds 0, so the division faults. The message added before
  // the fault is still printed, and the status is 1 although compilation succeeded.
  const auto faulted = RunCli({"script", WriteScript("fault.usc", "var i: Integer;\nbegin\n  AddMsg('a');\n  i := 1 div i;\nend.")});
  EXPECT_EQ(faulted.status, 1);
  EXPECT_EQ(faulted.out, "Succesfully compiled\na\n[Runtime Error] : Division by Zero in 0 at 46\n");
}

TEST(ScriptCommand, ReadsA24C02ByteByByteAndKeepsTheChipImage) {
  tormix::fixtures::TempDirectory directory;
  std::string chip(256, '\0');
  // A cell holds 255 minus its address, so the bytes read also tell where they came from:
  // addresses 0 to 3 give FF FE FD FC.
  for (std::size_t i = 0; i < chip.size(); ++i) chip[i] = static_cast<char>(255 - i);
  std::ofstream(directory.File("chip.bin"), std::ios::binary) << chip;
  // An I2C random read: the write address A0 and a 0 set the position, and a repeated start with
  // A1 turns the bus round. The last of the four bytes goes through ReadByteI2C instead of
  // ReadByteAI2C, since a reader on I2C withholds its acknowledge there to end the transfer.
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

// Binary mode keeps the CR LF pairs, which the comparison of the hex file below depends on.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The document and the analyser page of a run come from the command line: the image is
// read, changed and written in another format, the recording walked, and the analyser
// list's lines printed like the message window's.
TEST(ScriptCommand, ARunWorksOnTheImageAndTheRecordingItWasGiven) {
  tormix::fixtures::TempDirectory directory;
  std::ofstream(directory.File("in.bin"), std::ios::binary) << std::string("\x01\x02\x03\x04", 4);
  tormix::Recording recording(1000);
  // Three events, the third at time 2000. The script prints them back as "3 1 2000": the count,
  // the number of samples it saw with a set, and the time at index 2.
  recording.SetEvents({0x80, 0x00, 0xF0}, {5, 10, 2000});
  ASSERT_TRUE(tormix::WriteLtf(recording, directory.File("walk.ltf")));
  const std::string script = WriteScript("both.usc", R"(var a, b, c, d: boolean; n: integer;
begin
  AddMsg(inttostr(GetSizeHexEdit) + ' ' + inttostr(GetByteHexEdit(3)));
  SetSizeHexEdit(2); SetByteHexEdit(1, $AB);
  n := 0;
  while GetNextSample(a, b, c, d) do if a then n := n + 1;
  AddMsgAnalyser(inttostr(GetSampleCount) + ' ' + inttostr(n) + ' ' + inttostr(PosToTimeSample(2)));
end.)");
  const auto result = RunCli({"script", script, "--image", directory.File("in.bin"), "--image-out", directory.File("out.hex"),
                              "--recording", directory.File("walk.ltf")});
  EXPECT_EQ(result.status, 0) << result.err;
  // The first message shows the document as loaded, 4 bytes with the value 4 at index 3, because
  // it is added before the script shrinks the document.
  EXPECT_EQ(result.out, "Succesfully compiled\n4 4\n3 1 2000\nSuccessfully executed\n");
  // Intel HEX of the two bytes left, 01 and the AB set at index 1. The data record's checksum
  // brings its sum to zero modulo 256: 02 + 01 + AB = AE, and 100 - AE = 52.
  EXPECT_EQ(ReadBytes(directory.File("out.hex")), ":020000040000FA\r\n:0200000001AB52\r\n:00000001FF\r\n");

  // Without --image there is no document, and nothing to write.
  const auto none = RunCli({"script", script, "--image-out", directory.File("none.hex")});
  EXPECT_EQ(none.status, 2);
  EXPECT_FALSE(std::filesystem::exists(directory.File("none.hex")));
}

TEST(ScriptCommand, AMissingFileIsAUsageError) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{"script", "/nonexistent/x.usc"},
                                                 std::vector<std::string>{"script"}}) {
    const auto result = RunCli(words);
    EXPECT_EQ(result.status, 2) << result.err;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the command's name.
    EXPECT_EQ(result.err.rfind("tormix-cli script: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(ScriptCommand, DisassemblesOnRequest) {
  const auto result = RunCli({"script", WriteScript("d.usc", "begin end."), "--disassemble"});
  EXPECT_EQ(result.status, 0);
  // Even an empty script has a Return to list. The search is for that word alone, so the rest of
  // the listing may change freely.
  EXPECT_NE(result.out.find("Return"), std::string::npos) << result.out;
}

}  // namespace
