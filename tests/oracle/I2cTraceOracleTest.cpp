// The bench's trace of a read and of a program, decoded by sigrok's i2c and eeprom24xx
// decoders, which nobody here wrote: the transactions they see must be the image's bytes,
// whether the printer-port adapter or the serial programmer box carries the lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

struct Access {
  std::string kind;  // "Random access read", "Byte write"
  int address;
  int value;
  bool operator==(const Access&) const = default;
};

// The eeprom24xx decoder's operation lines of a trace. The trace's clock is 1 ns; one bus
// access is 1 µs, so a thousandfold downsampling loses no edge.
std::vector<Access> Decode(const std::string& vcd) {
  const std::string command = "sigrok-cli -I vcd:downsample=1000 -i '" + vcd +
                              "' -P i2c:scl=SCL:sda=SDA,eeprom24xx -A eeprom24xx=ops 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_TRUE(pipe) << command;
  std::string output;
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  static const std::regex line(R"(eeprom24xx-1: (Random access read|Byte write) \(addr=([0-9A-F]+), 1 byte\): ([0-9A-F]{2}))");
  std::vector<Access> accesses;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    accesses.push_back({(*it)[1], std::stoi((*it)[2], nullptr, 16), std::stoi((*it)[3], nullptr, 16)});
  }
  EXPECT_FALSE(accesses.empty()) << output;
  return accesses;
}

class I2cTraceOracle : public ::testing::TestWithParam<bool> {};

TEST_P(I2cTraceOracle, SigrokSeesTheImageInTheTransactions) {
  fixtures::TempDirectory directory;
  std::vector<std::string> mode;
  if (GetParam()) {
    const std::string profile = directory.File("box.profile");
    std::ofstream(profile) << "serial-programmer = COM2\nsocket = auto\n";
    mode = {"--bench", profile, "--serial-programmer"};
  }
  auto run = [&](std::vector<std::string> words) {
    words.insert(words.end(), mode.begin(), mode.end());
    return cli::fixtures::RunCli(words);
  };
  const std::string image = directory.File("image.bin");
  std::vector<char> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(0xC3 ^ (i * 5));
  std::ofstream(image, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string chip = directory.File("chip.bin");

  const auto program = run({"program", "24C02", "-i", image, "--end", "F", "--chip-image", chip,
                                             "--trace", directory.File("program.vcd")});
  ASSERT_EQ(program.status, 0) << program.err;
  const auto read = run({"read", "24C02", "-o", directory.File("back.bin"), "--end", "F",
                                          "--chip-image", chip, "--trace", directory.File("read.vcd")});
  ASSERT_EQ(read.status, 0) << read.err;

  std::vector<Access> written{{"Random access read", 0, 0xFF}};  // the one look before programming
  std::vector<Access> readBack;
  for (int a = 0; a <= 0xF; ++a) {
    const int value = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(a)]);
    written.push_back({"Byte write", a, value});
    readBack.push_back({"Random access read", a, value});
  }
  EXPECT_EQ(Decode(directory.File("program.vcd")), written);
  EXPECT_EQ(Decode(directory.File("read.vcd")), readBack);
}

INSTANTIATE_TEST_SUITE_P(BothModes, I2cTraceOracle, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
  return param.param ? "SerialProgrammer" : "PrinterPortAdapter";
});

// A script's own I2C, byte by byte: what the decoder sees is what the script wrote and read.
TEST(ScriptI2cTraceOracle, SigrokSeesTheScriptsWritesAndReads) {
  fixtures::TempDirectory directory;
  const std::string script = directory.File("bytes.usc");
  std::ofstream(script) << R"(var i: Integer; b: Byte;
begin
  PowerOn;
  Out1_lo;
  for i := 0 to 1 do begin
    StartI2C; WriteByteAI2C($A0); WriteByteAI2C($20 + i); WriteByteAI2C($5A + i); StopI2C;
    WaitWriteTimeI2C;
  end;
  for i := 0 to 1 do begin
    StartI2C; WriteByteAI2C($A0); WriteByteAI2C($20 + i);
    StartI2C; WriteByteAI2C($A1); ReadByteI2C(b); StopI2C;
    AddMsg(IntToHex(b, 2));
  end;
  PowerOff;
end.)";
  const auto ran = cli::fixtures::RunCli({"script", script, "--chip", "24C02", "--chip-image", directory.File("chip.bin"),
                                          "--trace", directory.File("script.vcd")});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Succesfully compiled\n5A\n5B\nSuccessfully executed\n");
  EXPECT_EQ(Decode(directory.File("script.vcd")), (std::vector<Access>{{"Byte write", 0x20, 0x5A},
                                                                       {"Byte write", 0x21, 0x5B},
                                                                       {"Random access read", 0x20, 0x5A},
                                                                       {"Random access read", 0x21, 0x5B}}));
}

}  // namespace
}  // namespace tormix
