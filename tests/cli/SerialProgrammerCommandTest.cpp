// serprog and the device commands' --serial-programmer, run as a user runs them.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

using fixtures::RunCli;

class SerialProgrammerCommand : public ::testing::Test {
 protected:
  // Numbers the files so that several profiles can exist in one test; a path returned earlier
  // keeps its contents when another profile is written.
  std::string Profile(const std::string& text) {
    const std::string path = directory_.File("bench" + std::to_string(++profiles_) + ".profile");
    std::ofstream(path) << text;
    return path;
  }
  std::string File(const std::string& name) { return directory_.File(name); }

  tormix::fixtures::TempDirectory directory_;
  int profiles_ = 0;
};

TEST_F(SerialProgrammerCommand, FindsTheProgrammerAndPrintsItsVersion) {
  const auto found = RunCli({"serprog", "--bench", Profile("serial-programmer = COM2\nserial-programmer-version = 2.0.1.9\n")});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, "Tormix Serial Programmer version 2.0.1.9 on COM2\n");

  // Without a profile the bench has no programmer. That is a device failure with status 1 and an
  // empty standard output, not a usage error.
  const auto missing = RunCli({"serprog"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Tormix Serial Programmer not found!"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  // Here the programmer is on COM2 but does not answer, which ends with the same status as having
  // none.
  const auto silent = RunCli({"serprog", "--bench", Profile("serial-programmer = COM2\nfault = programmer-silent 1\n")});
  EXPECT_EQ(silent.status, 1);

  // serprog accepts neither a port name nor a chip option; both are usage errors with status 2.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"serprog", "COM2"},
                                                std::vector<std::string>{"serprog", "--chip", "24C02"}}) {
    EXPECT_EQ(RunCli(words).status, 2) << words.back();
  }
}

TEST_F(SerialProgrammerCommand, TheDeviceCommandsFlagHoldsForTheRunOnly) {
  const std::string box = Profile("serial-programmer = COM2\nsocket = auto\n");
  const std::string image = File("image.bin");
  std::ofstream(image, std::ios::binary) << std::string(256, '\x5A');
  const std::string chip = File("chip.bin");
  // The chip image does not exist yet. This run creates it, and the verify runs below find the
  // programmed contents there, as separate runs share nothing but their files.
  const auto program = RunCli({"program", "24C02", "-i", image, "--chip-image", chip, "--bench", box, "--serial-programmer"});
  ASSERT_EQ(program.status, 0) << program.err;
  EXPECT_EQ(program.out, "Programming: Success  Device: 24C02 Range: 0 - FF\n");
  // Without the flag the next run drives the printer port, where no chip sits.
  const auto plain = RunCli({"verify", "24C02", "-i", image, "--chip-image", chip, "--bench", box});
  EXPECT_EQ(plain.status, 1);
  // The same call as before plus the flag. Its success shows that the failure above came from the
  // way the chip was reached, and that the failed run left the image's contents alone.
  const auto again = RunCli({"verify", "24C02", "-i", image, "--chip-image", chip, "--bench", box, "--serial-programmer"});
  EXPECT_EQ(again.status, 0) << again.err;

  // With no profile there is no programmer, and a device command given the flag then fails with
  // the message serprog uses instead of falling back to the printer port.
  const auto none = RunCli({"read", "24C02", "-o", File("out.bin"), "--serial-programmer"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("Tormix Serial Programmer not found!"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace tormix::cli
