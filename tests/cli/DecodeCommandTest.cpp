// tormix-cli decode and convert of recordings: a recording file in, the monitor's lines or
// another file out; every mistake one line and exit status 2.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analyser/LtfFile.h"
#include "tests/analyser/BusTrace.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

using fixtures::RunCli;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DecodeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    tormix::fixtures::BusTrace trace("i2c", true);
    trace.Add("S A0+ 10+ S A1+ 5A- P");
    ASSERT_TRUE(WriteLtf(trace.Build(), File("read.ltf")));
  }
  std::string File(const std::string& name) const { return directory_.File(name); }

 private:
  tormix::fixtures::TempDirectory directory_;
};

constexpr const char* kRandomRead =
    "00000   Start      A0  Ack \t0-25\n"
    "00001   Addr      10  Ack \t26-45\n"
    "00002   Start      A1  Ack \t46-73\n"
    "00003   Read     5A  \t74-98\n"
    "00004   Stop      00  \t99-101\n"
    "00005   Write     00  \t101-101\n";

TEST_F(DecodeCommand, ListsALoadedOrImportedRecordingWithTheEventsOfEachLine) {
  const auto listed = RunCli({"decode", File("read.ltf"), "--device", "24C02", "--events"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, kRandomRead);

  ASSERT_EQ(RunCli({"convert", File("read.ltf"), File("read.VCD")}).status, 0);
  const auto imported = RunCli({"decode", File("read.VCD"), "--device", "I2C Protocol", "--events", "-o", File("list.txt")});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "");
  EXPECT_EQ(Contents(File("list.txt")), kRandomRead);
  // And back: the same events and times.
  ASSERT_EQ(RunCli({"convert", File("read.VCD"), File("back.ltf")}).status, 0);
  const auto original = ReadLtf(File("read.ltf"));
  const auto back = ReadLtf(File("back.ltf"));
  ASSERT_TRUE(original && back);
  EXPECT_EQ(back->SampleValues(), original->SampleValues());
  EXPECT_EQ(back->SampleTimes(), original->SampleTimes());

  const auto selected = RunCli({"decode", File("read.ltf"), "--device", "24C02", "--from", "26", "--to", "45"});
  // The byte alone, without the START before it: the bus is never seen idle, so nothing
  // but the empty open item.
  EXPECT_EQ(selected.out, "00000   Write     00  \n");
}

TEST_F(DecodeCommand, AVcdFromAnotherToolMapsItsWiresByTheDecodersBusNames) {
  std::ofstream(File("other.vcd")) << "$timescale 1 us $end\n$scope module x $end\n$var wire 1 n0 noise $end\n"
                                      "$var wire 1 d SDA $end\n$var wire 1 c SCL $end\n$upscope $end\n$enddefinitions $end\n"
                                      "#0 1c 1d 0n0\n#1 0d\n#2 0c\n#3 1n0\n";
  const auto listed = RunCli({"decode", File("other.vcd"), "--device", "I2C Protocol"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "00000   Start      00  \n");
}

TEST_F(DecodeCommand, EveryMistakeIsOneLineAndStatusTwo) {
  std::ofstream(File("bad.vcd")) << "$timescale 1 ns $end\n$enddefinitions $end\n#5\n#4\n";
  std::ofstream(File("short.ltf")) << "short";
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const Case cases[] = {
      {{"decode", File("read.ltf")}, "needs --device"},
      {{"decode", File("read.ltf"), "--device", "No Such Chip"}, "no device is named"},
      {{"decode", File("read.ltf"), "--device", "27C64"}, "has no protocol monitor"},
      {{"decode", File("missing.ltf"), "--device", "24C02"}, "is no recording file"},
      {{"decode", File("short.ltf"), "--device", "24C02"}, "is no recording file"},
      {{"decode", File("bad.vcd"), "--device", "24C02"}, "bad.vcd, line 4: time 4 goes back"},
      {{"decode", File("read.ltf"), "--device", "24C02", "--from", "50", "--to", "10"}, "first to last"},
      {{"decode", File("read.ltf"), "--device", "24C02", "--map", "SDA=7"}, "--map takes"},
      {{"convert", File("read.ltf"), File("read.hex")}, "a recording converts only between .ltf and .vcd"},
      {{"convert", File("image.bin"), File("read.vcd")}, "a recording converts only between .ltf and .vcd"},
      {{"convert", File("image.bin"), File("image.hex"), "--timebase", "event"}, "--timebase is for recordings"},
      {{"convert", File("read.ltf"), File("read.vcd"), "--timebase", "wall"}, "--timebase takes"},
      {{"convert", File("bad.vcd"), File("back.ltf")}, "bad.vcd, line 4: time 4 goes back"},
  };
  for (const Case& c : cases) {
    const auto outcome = RunCli(c.words);
    EXPECT_EQ(outcome.status, 2) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

}  // namespace
}  // namespace tormix::cli
