// What the program says about itself: the text the manual page and the shell completion are
// made from.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/CliRunner.h"

namespace tormix::cli {
namespace {

using fixtures::RunCli;

TEST(Help, VersionIsTheProjectsOwn) {
  const auto outcome = RunCli({"--version"});
  EXPECT_EQ(outcome.status, kExitSuccess);
  EXPECT_EQ(outcome.out, "tormix-cli " TORMIX_VERSION "\n");
}

// Each command's help is asked for two ways and names its usage, its own options, the exit
// statuses and an example that calls this very command.
TEST(Help, EveryCommandHasItsOwnHelpWithOptionsExitStatusAndExample) {
  for (const Command& command : AllCommands()) {
    const auto asked = RunCli({"help", command.name});
    EXPECT_EQ(asked.status, kExitSuccess) << command.name;
    EXPECT_EQ(RunCli({command.name, "--help"}).out, asked.out) << command.name;
    EXPECT_EQ(asked.out.rfind("tormix-cli " + command.name + " ", 0), 0u) << asked.out;
    for (const OptionSpec& option : command.options) {
      EXPECT_NE(asked.out.find("--" + option.name), std::string::npos) << command.name << " --" << option.name;
    }
    EXPECT_NE(asked.out.find("\n  Exit status "), std::string::npos) << command.name;
    EXPECT_NE(asked.out.find("\n  Example                    tormix-cli " + command.name), std::string::npos) << asked.out;
    EXPECT_NE(RunCli({"help", "--all"}).out.find(asked.out), std::string::npos) << command.name;
  }
}

TEST(Help, RefusesAnUnknownCommandOrMoreThanOne) {
  const auto unknown = RunCli({"help", "reed"});
  EXPECT_EQ(unknown.status, kExitUsage);
  EXPECT_EQ(unknown.err, "tormix-cli: unknown command \"reed\" (see tormix-cli --help)\n");
  EXPECT_EQ(RunCli({"help", "read", "program"}).status, kExitUsage);
}

}  // namespace
}  // namespace tormix::cli
