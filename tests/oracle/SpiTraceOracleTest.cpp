// The bench's traces of SPI programs and reads, decoded by sigrok's spi decoder, which
// nobody here wrote: the transfers it sees must be the instructions with the image's bytes.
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

// The bytes that went one way in each selection, as the decoder prints them ("06", "03 01
// FF"): `direction` is "mosi" (the master's) or "miso" (the part's).
std::vector<std::string> Transfers(const std::string& vcd, const std::string& direction) {
  const std::string output = fixtures::Sigrok(vcd, "spi:cs=CS:clk=SCK:mosi=SI:miso=SO:cs_polarity=active-low",
                                              "spi=" + direction + "-transfer");
  std::vector<std::string> transfers;
  std::istringstream lines(output);
  static const std::regex transfer(R"(spi-1: ([0-9A-F ]*))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, transfer) && m[1] != "") transfers.push_back(m[1]);
  }
  EXPECT_FALSE(transfers.empty()) << output;
  return transfers;
}

std::string Hex(int byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(byte >> 4) & 15], kDigits[byte & 15]};
}

TEST(SpiTraceOracle, SigrokSeesTheInstructionsOfBothFamilies) {
  fixtures::TempDirectory directory;
  const std::string image = directory.File("image.bin");
  std::vector<char> bytes(1024);
  for (int i = 0; i < 1024; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(0x3C ^ (i * 5));
  std::ofstream(image, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::vector<char> half(bytes.begin(), bytes.begin() + 512);
  std::ofstream(directory.File("half.bin"), std::ios::binary).write(half.data(), 512);
  auto byte = [&](int i) { return Hex(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)])); };

  // A 25C040 at the top of its array (address bit 8 in the instruction: 0x0A is WRITE with
  // it), then a 25C080 with its two address bytes.
  ASSERT_EQ(cli::fixtures::RunCli({"program", "25C040", "-i", directory.File("half.bin"), "--start", "1FE",
                                  "--chip-image", directory.File("small.bin"), "--trace", directory.File("spi8.vcd")})
                .status,
            0);
  const std::string large = directory.File("large.bin");
  ASSERT_EQ(cli::fixtures::RunCli({"program", "25C080", "-i", image, "--start", "2FE", "--end", "2FF", "--chip-image",
                                  large})
                .status,
            0);
  ASSERT_EQ(cli::fixtures::RunCli({"read", "25C080", "-o", directory.File("back.bin"), "--start", "2FE", "--end",
                                  "2FF", "--chip-image", large, "--trace", directory.File("spis.vcd")})
                .status,
            0);

  // Selections without a clock (the lines' preset at Connect) carry nothing and are left
  // out. WREN, the look at the status after the first (SI stays at the instruction's last bit
  // while the status comes back), then WREN before every WRITE.
  EXPECT_EQ(Transfers(directory.File("spi8.vcd"), "mosi"),
            (std::vector<std::string>{"06", "05 FF", "0A FE " + byte(0x1FE), "06", "0A FF " + byte(0x1FF)}));
  const std::vector<std::string> status = Transfers(directory.File("spi8.vcd"), "miso");
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[1], "FF 02") << "WEL set, WIP clear";

  EXPECT_EQ(Transfers(directory.File("spis.vcd"), "mosi"),
            (std::vector<std::string>{"03 02 FE 00", "03 02 FF FF"}));
  EXPECT_EQ(Transfers(directory.File("spis.vcd"), "miso"),
            (std::vector<std::string>{"FF FF FF " + byte(0x2FE), "FF FF FF " + byte(0x2FF)}));
}

}  // namespace
}  // namespace tormix
