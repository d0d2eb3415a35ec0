#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace tormix::cli {
namespace {

const std::vector<OptionSpec> kAccepted{{"start", "HEX", ""}, {"save", "", ""}};

TEST(CommandLine, SeparatesValuesFlagsAndPositionalWords) {
  CommandLine line({"24C02", "--start", "10", "--save", "--start=20", "out.bin"}, kAccepted);
  EXPECT_EQ(line.Value("start"), "20");
  EXPECT_TRUE(line.Flag("save"));
  EXPECT_EQ(line.Positional(), (std::vector<std::string>{"24C02", "out.bin"}));
  EXPECT_EQ(line.Require(0, "a device"), "24C02");
  EXPECT_THROW(line.Require(2, "a device"), UsageError);
}

TEST(CommandLine, RejectsWhatTheCommandDoesNotAccept) {
  EXPECT_THROW(CommandLine({"--bogus"}, kAccepted), UsageError);
  EXPECT_THROW(CommandLine({"--start"}, kAccepted), UsageError);
  EXPECT_THROW(CommandLine({"--save=1"}, kAccepted), UsageError);
}

}  // namespace
}  // namespace tormix::cli
