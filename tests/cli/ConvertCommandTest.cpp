// tormix-cli convert, and the device commands with image files of every format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cli/CliRunner.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

namespace fs = std::filesystem;
using fixtures::CliOutcome;
using fixtures::RunCli;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ConvertCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 256; ++i) image_ += static_cast<char>(i * 13 + 5);
    Write(File("image.bin"), image_);
  }
  std::string File(const std::string& name) const { return directory_.File(name); }

  std::string image_;

 private:
  tormix::fixtures::TempDirectory directory_;
};

TEST_F(ConvertCommand, ConvertsThroughEveryFormatAndBack) {
  std::string from = File("image.bin");
  for (const std::string name : {"a.hex", "b.s19", "c.s28", "d.s37", "e.mot", "f.HEX", "g.bin"}) {
    const CliOutcome outcome = RunCli({"convert", from, File(name)});
    ASSERT_EQ(outcome.status, kExitSuccess) << name << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "") << name;
    from = File(name);
  }
  EXPECT_EQ(Contents(File("g.bin")), image_);
  EXPECT_EQ(Contents(File("a.hex")).substr(0, 17), ":020000040000FA\r\n");
}

TEST_F(ConvertCommand, AFallBackToBinaryIsANoteAndAFailureOneLine) {
  Write(File("text.hex"), ":0100000055AB\r\n");
  const CliOutcome note = RunCli({"convert", File("text.hex"), File("text.bin")});
  EXPECT_EQ(note.status, kExitSuccess);
  EXPECT_EQ(note.err, "note: " + File("text.hex") +
                          " is no valid Intel HEX file (line 1: the checksum does not hold); it was read as binary\n");
  EXPECT_EQ(Contents(File("text.bin")), ":0100000055AB\r\n");

  Write(File("digits.s19"), "S1040000ZZFC\n");
  Write(File("kept.hex"), "kept");
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"convert", File("missing.bin"), File("kept.hex")}, "cannot read " + File("missing.bin") + ": no such file"},
      {{"convert", File("digits.s19"), File("kept.hex")}, "line 1: a field holds a character that is no hexadecimal digit"},
      {{"convert", File("image.bin"), File("none/x.hex")}, "cannot write " + File("none/x.hex")},
      {{"convert", File("image.bin")}, "the file to write"},
      {{"convert", File("image.bin"), File("x.hex"), "more"}, "unexpected \"more\""},
  };
  for (const Case& run : cases) {
    const CliOutcome outcome = RunCli(run.words);
    EXPECT_EQ(outcome.status, kExitUsage) << outcome.err;
    EXPECT_NE(outcome.err.find(run.message), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  CliOutcome full;
  {
    tormix::fixtures::FileSizeLimit limit(100);
    full = RunCli({"convert", File("image.bin"), File("kept.hex")});
  }
  EXPECT_EQ(full.status, kExitUsage);
  EXPECT_NE(full.err.find("cannot write " + File("kept.hex") + ": File too large"), std::string::npos) << full.err;
  EXPECT_EQ(Contents(File("kept.hex")), "kept");
}

TEST_F(ConvertCommand, TheDeviceCommandsTakeAndGiveEveryFormat) {
  ASSERT_EQ(RunCli({"convert", File("image.bin"), File("image.hex")}).status, kExitSuccess);
  const CliOutcome programmed = RunCli({"program", "24C02", "-i", File("image.hex"), "--chip-image", File("chip.bin")});
  ASSERT_EQ(programmed.status, kExitSuccess) << programmed.err;
  EXPECT_EQ(Contents(File("chip.bin")), image_);

  const CliOutcome read = RunCli({"read", "24C02", "-o", File("read.s19"), "--chip-image", File("chip.bin")});
  ASSERT_EQ(read.status, kExitSuccess) << read.err;
  EXPECT_EQ(Contents(File("read.s19")).substr(0, 2), "S0");
  const CliOutcome verified = RunCli({"verify", "24C02", "-i", File("read.s19"), "--chip-image", File("chip.bin")});
  EXPECT_EQ(verified.status, kExitSuccess) << verified.err;
}

}  // namespace
}  // namespace tormix::cli
