// The device commands and the user's files: bad input refused with every file left as it
// was, saves that fail the run instead of damaging a file, and a chip image held by
// another run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/LockedFile.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

namespace fs = std::filesystem;
using fixtures::CliOutcome;
using fixtures::RunCli;
using tormix::fixtures::TempDirectory;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every entry of the folder: its kind and size, and the bytes of the small files.
std::map<std::string, std::string> Snapshot(const TempDirectory& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory.Path())) {
    const auto status = fs::symlink_status(entry.path());
    std::string state = std::to_string(static_cast<int>(status.type()));
    if (fs::is_regular_file(status)) {
      const auto size = fs::file_size(entry.path());
      state += " " + std::to_string(size) + " " + (size <= 4096 ? Contents(entry.path()) : std::string());
    }
    entries[entry.path().filename().string()] = state;
  }
  return entries;
}

std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

class DeviceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string image(256, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
    Write(File("image.bin"), image);
    Write(File("chip.bin"), std::string(256, '\x55'));
    Write(File("out.bin"), "the previous dump");
    Write(File("port.ini"), "adapter = i2c\nsocket = auto\nlpt = LPT1 0xFFFF\n");
    Write(File("cost.ini"), "adapter = i2c\nsocket = auto\nbus-cost = 9223372036s\n");
    fs::create_directory(File("folder"));
    // Sparse: a length past 2 GiB and past 4 GiB costs nothing on the disk.
    for (const auto& [name, size] : {std::pair{"2g.bin", 2ull << 30}, std::pair{"4g.bin", 4ull << 30}}) {
      Write(File(name), "");
      fs::resize_file(File(name), size);
    }
  }

  std::string File(const std::string& name) const { return directory_.File(name); }
  const TempDirectory& Directory() const { return directory_; }

 private:
  TempDirectory directory_;
};

TEST_F(DeviceFiles, BadInputIsRefusedInOneLineAndTouchesNoFile) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"program", "24C02", "-i", File("4g.bin")}, "4g.bin: it holds 4294967296 bytes, more than an image may hold here"},
      {{"verify", "24C02", "-i", File("2g.bin")}, "2g.bin: it holds 2147483648 bytes, more than an image may hold here"},
      {{"program", "24C02", "-i", File("folder")}, "cannot read " + File("folder") + ": it is a folder"},
      {{"program", "24C02", "-i", File("missing.bin")}, "cannot read " + File("missing.bin") + ": no such file"},
      {{"read", "24C02", "-o", File("out.bin"), "--bench", File("port.ini")}, "line 3: LPT1 takes 3 ports from its base"},
      {{"read", "24C02", "-o", File("out.bin"), "--bench", File("cost.ini")}, "line 3: \"9223372036s\" is longer than"},
      {{"read", "24C02", "-o", File("out.bin"), "--bench", File("folder")}, "it is not a file"},
      {{"program", "24C02", "-i", File("image.bin"), "--trace", File("image.bin")}, "--trace and -i name the same file"},
      {{"read", "24C02", "-o", File("out.bin"), "--trace", File("out.bin")}, "-o and --trace name the same file"},
      {{"read", "24C02", "-o", File("out.bin"), "--chip-image", File("out.bin")}, "-o and --chip-image name the same file"},
      {{"read", "24C02", "-o", File("./folder/../out.bin"), "--trace", File("out.bin")}, "-o and --trace name the same file"},
      {{"read", "24C02", "-o", File("x.bin"), "--chip-image", "/dev/full"}, "cannot save --chip-image to /dev/full: not a regular file"},
      {{"read", "24C02", "-o", File("x.bin"), "--chip-image", File("image.bin/chip.bin")}, "cannot save --chip-image to"},
      {{"read", "24C02", "-o", File("x.bin"), "--chip-image", File("new/chip.bin")}, "the folder " + File("new") + " does not exist"},
      {{"read", "24C02", "-o", File("new/x.bin")}, "cannot save -o to " + File("new/x.bin")},
      {{"read", "24C02", "-o", File("folder")}, "not a regular file"},
      {{"read", "27C010", "-o", File("x.s19")}, "cannot save -o to " + File("x.s19") + ": S1 records reach 65536 bytes"},
      {{"read", "24C02", "extra", "-o", File("x.bin")}, "unexpected \"extra\" after the device name"},
      {{"read", "24C\x1b[2J02", "-o", File("x.bin")}, "unknown device \"24C\\x1B[2J02\""},
      {{"read", "24C02", "-o", File("x.bin"), "--start", "1\n0"}, "not \"1\\n0\""},
  };
  const auto before = Snapshot(Directory());
  for (const Case& run : cases) {
    std::string line;
    for (const std::string& word : run.words) line += word + " ";
    const CliOutcome outcome = RunCli(run.words);
    EXPECT_EQ(outcome.status, kExitUsage) << line << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(run.message), std::string::npos) << line << "\ngave: " << outcome.err;
    EXPECT_EQ(LineCount(outcome.err), 1u) << line << "\ngave: " << outcome.err;
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << "no control character comes back raw: " << line;
    EXPECT_EQ(outcome.out, "") << "nothing ran: " << line;
    EXPECT_EQ(Snapshot(Directory()), before) << "every file is as it was after " << line;
  }
  struct stat full {};
  ASSERT_EQ(stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode));
}

TEST_F(DeviceFiles, AChipImageThatCannotBeSavedFailsTheRunAndKeepsTheOldOne) {
  const auto before = Snapshot(Directory());
  CliOutcome outcome;
  {
    tormix::fixtures::FileSizeLimit limit(200);  // below the chip's 256 bytes, above what the settings take
    outcome = RunCli({"program", "24C02", "-i", File("image.bin"), "--chip-image", File("chip.bin")});
  }
  EXPECT_EQ(outcome.status, kExitDeviceFailure) << outcome.err;
  EXPECT_NE(outcome.err.find("the chip image was not saved: " + File("chip.bin") + ": File too large"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(Snapshot(Directory()), before) << "the old chip image stays, and no temporary file";
}

TEST_F(DeviceFiles, AnImageThatCannotBeSavedFailsTheReadAndKeepsThePreviousDump) {
  const auto before = Snapshot(Directory());
  CliOutcome outcome;
  {
    tormix::fixtures::FileSizeLimit limit(200);
    outcome = RunCli({"read", "24C02", "-o", File("out.bin"), "--chip-image", File("chip.bin")});
  }
  EXPECT_EQ(outcome.status, kExitDeviceFailure) << outcome.err;
  EXPECT_NE(outcome.err.find("the image was not saved: " + File("out.bin") + ": File too large"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(Snapshot(Directory()), before);

  const CliOutcome unlimited = RunCli({"read", "24C02", "-o", File("out.bin"), "--chip-image", File("chip.bin")});
  ASSERT_EQ(unlimited.status, kExitSuccess) << unlimited.err;
  EXPECT_EQ(Contents(File("out.bin")), std::string(256, '\x55'));
}

TEST_F(DeviceFiles, AChipImageInUseByAnotherRunFailsTheRunCleanly) {
  const auto before = Snapshot(Directory());
  CliOutcome outcome;
  {
    const LockedFile otherRun(File("chip.bin"), std::chrono::milliseconds(0));
    outcome = RunCli({"program", "24C02", "-i", File("image.bin"), "--chip-image", File("chip.bin")});
  }
  EXPECT_EQ(outcome.status, kExitDeviceFailure);
  EXPECT_NE(outcome.err.find(File("chip.bin") + ": in use by another run"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out.find("Success"), std::string::npos) << outcome.out;
  EXPECT_EQ(Snapshot(Directory()), before);
}

#ifdef TORMIX_WITH_QT_SETTINGS
TEST_F(DeviceFiles, SettingsThatCannotTimeTheAdapterBringTheCalibrationWarning) {
  // A settings store of this test's own, with a delay no loop count can come from.
  const std::string config = File("config");
  fs::create_directories(config + "/Korvelt");
  Write(config + "/Korvelt/Tormix2.2.conf",
        "[Controller-sim]\nCycleTime=1000\nDelay=-7\nPrinterPort=LPT1\nComPort=COM2\n");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const CliOutcome outcome = RunCli({"read", "24C02", "-o", File("x.bin"), "--chip-image", File("chip.bin")});
  EXPECT_EQ(outcome.err.rfind("Warning: You have to calibrate programmer and analyser!\n"
                              "Go to Tools/Options/Programmer and click AutoCalibrate button\n"
                              "or enter properly values manual. See Help for more Informaion.\n",
                              0),
            0u)
      << outcome.err;
}
#endif

}  // namespace
}  // namespace tormix::cli
