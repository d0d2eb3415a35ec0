// The analyser's bench sources, as a capture's trace shows them, decoded by sigrok's i2c
// and spi decoders, which nobody here wrote: the bus masters play what the standards say.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

std::string Decoded(const std::string& source, const std::string& decoder) {
  fixtures::TempDirectory directory;
  const std::string vcd = directory.File("capture.vcd");
  const auto run = cli::fixtures::RunCli({"capture", "-o", directory.File("capture.ltf"), "--source", source, "--trace", vcd});
  EXPECT_EQ(run.status, 0) << run.err;
  // One bus access is 1 µs, so a thousandfold downsampling of the 1 ns trace loses no edge.
  const std::string command = "sigrok-cli -I vcd:downsample=1000 -i '" + vcd + "' -P " + decoder + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_TRUE(pipe) << command;
  std::string output;
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

TEST(AnalyserSourceOracle, SigrokReadsTheI2cRandomRead) {
  EXPECT_EQ(Decoded("i2c", "i2c:scl=Input1:sda=Input2 -A i2c=address-read:address-write:data-read:data-write"),
            "i2c-1: Write\ni2c-1: Address write: 50\ni2c-1: Data write: 10\n"
            "i2c-1: Read\ni2c-1: Address read: 50\ni2c-1: Data read: 5A\n");
}

TEST(AnalyserSourceOracle, SigrokReadsTheSpiRead) {
  EXPECT_EQ(Decoded("spi", "spi:clk=Input1:mosi=Input2:miso=Input3:cs=Input4 -A spi=mosi-data"),
            "spi-1: 03\nspi-1: 10\nspi-1: 00\n");
  EXPECT_EQ(Decoded("spi", "spi:clk=Input1:mosi=Input2:miso=Input3:cs=Input4 -A spi=miso-data"),
            "spi-1: FF\nspi-1: FF\nspi-1: 5A\n");
}

}  // namespace
}  // namespace tormix
