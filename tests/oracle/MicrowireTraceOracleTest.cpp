// The bench's traces of a Microwire program and read, decoded by sigrok's microwire and
// eeprom93xx decoders, which nobody here wrote: the instructions they see must carry the
// image's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/oracle/Sigrok.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

struct Instruction {
  std::string kind;  // "Write enable", "Erase word", "Write word", "Read word"
  int address = -1;
  int data = -1;
  bool operator==(const Instruction&) const = default;
};

// The decoder takes a selection's first rising clock for the start bit, where the parts
// pass over leading zeros (their datasheets say so) and the program clocks one: that
// clock is taken out of a copy of the trace, nothing else.
std::string WithoutLeadingZeroClocks(const std::string& vcd) {
  std::ifstream in(vcd);
  std::vector<std::string> lines;
  std::map<std::string, std::string> ids;  // signal name to VCD id
  static const std::regex declaration(R"(\$var wire 1 (\S+) (\S+) \$end)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, declaration)) ids[m[2]] = m[1];
    lines.push_back(line);
  }
  const std::string out = vcd + ".trimmed.vcd";
  std::ofstream trimmed(out);
  bool selected = false;
  bool first = false;
  bool diHigh = false;
  bool dropping = false;
  for (const std::string& line : lines) {
    if (line.size() >= 2 && (line[0] == '0' || line[0] == '1')) {
      const bool high = line[0] == '1';
      const std::string id = line.substr(1);
      if (id == ids["CS"]) {
        selected = first = high;
      } else if (id == ids["DI"]) {
        diHigh = high;
      } else if (id == ids["CLK"] && selected) {
        if (high && first) {
          first = false;
          dropping = !diHigh;
          if (dropping) continue;
        } else if (!high && dropping) {
          dropping = false;
          continue;
        }
      }
    }
    trimmed << line << '\n';
  }
  return out;
}

std::vector<Instruction> Decode(const std::string& vcd, int addressBits, int wordBits) {
  const std::string output = fixtures::Sigrok(
      WithoutLeadingZeroClocks(vcd),
      "microwire:cs=CS:sk=CLK:si=DI:so=DO,eeprom93xx:addresssize=" + std::to_string(addressBits) +
          ":wordsize=" + std::to_string(wordBits),
      "eeprom93xx");
  std::vector<Instruction> seen;
  std::istringstream lines(output);
  static const std::regex field(R"(eeprom93xx-1: (Address|Data): 0x([0-9a-f]+))");
  static const std::regex kind(R"(eeprom93xx-1: (.+))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, field)) {
      if (seen.empty()) continue;
      (m[1] == "Address" ? seen.back().address : seen.back().data) = std::stoi(m[2], nullptr, 16);
    } else if (std::regex_match(line, m, kind)) {
      seen.push_back({m[1]});
    }
  }
  EXPECT_FALSE(seen.empty()) << output;
  return seen;
}

TEST(MicrowireTraceOracle, SigrokSeesTheImageInTheInstructions) {
  fixtures::TempDirectory directory;
  const std::string image = directory.File("image.bin");
  std::vector<char> bytes(128);
  for (int i = 0; i < 128; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(0xC3 ^ (i * 5));
  std::ofstream(image, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string chip = directory.File("chip.bin");
  auto byte = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)])); };

  // A 93C46 as 128 bytes (7 address bits), then the same cells as 64 words (6 address bits).
  const auto program = cli::fixtures::RunCli({"program", "93C46", "-i", image, "--end", "7", "--chip-image", chip,
                                             "--trace", directory.File("program.vcd")});
  ASSERT_EQ(program.status, 0) << program.err;
  const auto read = cli::fixtures::RunCli({"read", "93C46 x16", "-o", directory.File("back.bin"), "--end", "7",
                                          "--chip-image", chip, "--trace", directory.File("read.vcd")});
  ASSERT_EQ(read.status, 0) << read.err;

  std::vector<Instruction> written{{"Write enable"}};
  for (int a = 0; a <= 7; ++a) {
    written.push_back({"Erase word", a});
    written.push_back({"Write word", a, byte(a)});
  }
  std::vector<Instruction> readBack;
  for (int w = 0; w <= 3; ++w) readBack.push_back({"Read word", w, byte(2 * w) << 8 | byte(2 * w + 1)});
  EXPECT_EQ(Decode(directory.File("program.vcd"), 7, 8), written);
  EXPECT_EQ(Decode(directory.File("read.vcd"), 6, 16), readBack);
}

}  // namespace
}  // namespace tormix
