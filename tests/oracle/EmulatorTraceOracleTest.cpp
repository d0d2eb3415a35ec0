// The bench's traces of an emulation, decoded by sigrok's i2c/eeprom24xx and
// microwire/eeprom93xx decoders, which nobody here wrote: the bytes they see going to and
// from the memory are the bytes of the emulator's log.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/oracle/Sigrok.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

// Every match of `pattern`'s first group in `text`, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, expression)) found.push_back(m[1]);
  }
  return found;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class EmulatorTraceOracle : public ::testing::Test {
 protected:
  // Runs the emulation with a trace; the log lines on standard output.
  std::string Emulate(const std::string& device, const std::string& script) {
    const std::string path = directory_.File("target.txt");
    std::ofstream(path) << script;
    const auto run = cli::fixtures::RunCli({"emulate", device, "--target", path, "--trace", Trace()});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
  std::string Trace() const { return directory_.File("emulation.vcd"); }
  fixtures::TempDirectory directory_;
};

TEST_F(EmulatorTraceOracle, SigrokSeesTheI2cLogsBytes) {
  const std::string log = Emulate("24C02", "S A0 10 11 22 33 P\nwait 1\nS A0 10 S A1 r3 P\nS A0 FF S A1 r2 P\n");
  // The data bytes of the log's Write and Read lines.
  std::string written;
  for (const std::string& byte : Matches(log, R"(Write     ([0-9A-F]{2})  Ack)")) written += (written.empty() ? "" : " ") + byte;
  std::string read;
  for (const std::string& byte : Matches(log, R"(Read     ([0-9A-F]{2}))")) read += (read.empty() ? "" : " ") + byte;
  EXPECT_EQ(written, "11 22 33");
  EXPECT_EQ(read, "11 22 33 00 00");  // FF, then 00 of the same block

  const std::string decoded = fixtures::Sigrok(Trace(), "i2c:scl=SCL:sda=SDA,eeprom24xx", "eeprom24xx");
  EXPECT_EQ(Matches(decoded, R"(Page write \(addr=10, 3 bytes\): (.*))"), std::vector<std::string>{Lower(written)}) << decoded;
  const auto reads = Matches(decoded, R"(random read \(addr=[0-9A-Fa-f]+, \d bytes\): (.*))");
  ASSERT_EQ(reads.size(), 2u) << decoded;
  EXPECT_EQ(reads[0] + " " + reads[1], Lower(read));
}

TEST_F(EmulatorTraceOracle, SigrokSeesTheMicrowireLogsWords) {
  const std::string log = Emulate("93C46", "EWEN\nWRITE 3 5A\npoll\nWRITE 7F C3\npoll\nREAD 3\nREAD 7F\n");
  EXPECT_EQ(Matches(log, R"(Data  ([0-9A-F]{2}))"), (std::vector<std::string>{"5A", "C3", "5A", "C3"}));
  const std::string decoded =
      fixtures::Sigrok(Trace(), "microwire:cs=CS:sk=SK:si=DI:so=DO,eeprom93xx:addresssize=7:wordsize=8", "eeprom93xx");
  EXPECT_EQ(Matches(decoded, R"(eeprom93xx-1: (Write word|Read word|Write enable))"),
            (std::vector<std::string>{"Write enable", "Write word", "Write word", "Read word", "Read word"}))
      << decoded;
  EXPECT_EQ(Matches(decoded, R"(Address: 0x00([0-9a-f]{2}))"), (std::vector<std::string>{"03", "7f", "03", "7f"}));
  EXPECT_EQ(Matches(decoded, R"(Data: 0x00([0-9a-f]{2}))"), (std::vector<std::string>{"5a", "c3", "5a", "c3"}));
}

}  // namespace
}  // namespace tormix
