#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "devices/e2device.h"

namespace tormix::cli {
namespace {

std::vector<std::string> RunDevices(const std::vector<std::string>& words) {
  const Command command = DevicesCommand();
  CommandLine line(words, command.options);
  std::ostringstream out;
  std::ostringstream err;
  CommandContext context{line, out, err, ""};
  EXPECT_EQ(command.run(context), kExitSuccess);
  std::vector<std::string> lines;
  std::istringstream text(out.str());
  for (std::string each; std::getline(text, each);) lines.push_back(each);
  return lines;
}

TEST(DevicesCommand, ListsEveryRowWithItsIndexCodeNameSizeWidthAndDescription) {
  const std::vector<std::string> lines = RunDevices({});
  ASSERT_EQ(lines.size(), 347u);
  EXPECT_EQ(lines[0], "  0  file         File                            0   8");
  EXPECT_EQ(lines[2], "  2  gdev         EEPROM I2C                      0   0  Select a I2C device");
  bool found = false;
  for (const std::string& line : lines) {
    if (line.find(" i2cn02 ") != std::string::npos) {
      EXPECT_NE(line.find("  24C02  "), std::string::npos) << line;
      EXPECT_NE(line.find("  256   8  256 x 8 bits I2C"), std::string::npos) << line;
      found = true;
    }
  }
  EXPECT_TRUE(found);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    EXPECT_EQ(std::stoul(lines[row].substr(0, 3)), row) << lines[row];
  }
}

TEST(DevicesCommand, FiltersByGroupAndCapability) {
  const std::vector<std::string> i2c = RunDevices({"--group", "EEPROM I2C"});
  EXPECT_EQ(i2c.size(), 34u);  // 27 + 5 + 1 + 1
  for (const std::string& line : i2c) EXPECT_EQ(line.find("I2C Protocol"), std::string::npos);
  EXPECT_EQ(RunDevices({"--capability", "9"}).size(), 12u);
  EXPECT_EQ(RunDevices({"--capability", "4"}).size(), 47u);
  // Both: the group's members that have the element.
  EXPECT_EQ(RunDevices({"--group", "EEPROM Microwire", "--capability", "4"}).size(), 20u);
}

// The names alone are what the shell completes a DEVICE with: each must name its own row,
// spaces and all ("93C46 x16").
TEST(DevicesCommand, NamesAloneAreTheRowsNamesThatLeadBackToTheirRows) {
  const std::vector<std::string> rows = RunDevices({"--group", "All Devices"});
  const std::vector<std::string> names = RunDevices({"--group", "All Devices", "--names"});
  ASSERT_EQ(names.size(), rows.size());
  bool spaced = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::optional<DeviceRow> row = FindRowByName(names[i]);
    ASSERT_TRUE(row) << names[i];
    EXPECT_EQ(std::stoul(rows[i].substr(0, 3)), *row) << names[i];
    spaced = spaced || names[i].find(' ') != std::string::npos;
  }
  EXPECT_TRUE(spaced);
}

TEST(DevicesCommand, RefusesWhatIsNoGroupOrNoElement) {
  for (const auto& words : std::vector<std::vector<std::string>>{{"--group", "24C02"},
                                                                 {"--group", "Nothing"},
                                                                 {"--capability", "40"},
                                                                 {"--capability", "-1"},
                                                                 {"--capability", "4x"}}) {
    const Command command = DevicesCommand();
    CommandLine line(words, command.options);
    std::ostringstream out;
    CommandContext context{line, out, out, ""};
    EXPECT_THROW(command.run(context), UsageError) << words[0] << ' ' << words[1];
  }
}

}  // namespace
}  // namespace tormix::cli
