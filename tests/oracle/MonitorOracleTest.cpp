// The protocol monitors against sigrok's decoders, which nobody here wrote: bench
// captures and built transactions, exported with one tick per event, must give the same
// bytes in both. Each scripted transaction is checked twice: played by the bench's bus
// masters and captured, and built straight into a recording.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "analyser/LtfFile.h"
#include "analyser/MicrowireDecoder.h"
#include "analyser/MonitorDecode.h"
#include "analyser/SpiDecoder.h"
#include "analyser/VcdReader.h"
#include "analyser/VcdWriter.h"
#include "tests/analyser/BusTrace.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

class MonitorOracle : public ::testing::Test {
 protected:
  Recording Captured(const std::string& source) {
    const std::string path = directory_.File("capture.ltf");
    const auto run = cli::fixtures::RunCli({"capture", "-o", path, "--source", source});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadLtf(path).value_or(Recording());
  }

  // sigrok-cli's annotations for `recording`, exported with the event timebase; a decoder
  // that raises only says so on standard error, which fails the test.
  std::string Sigrok(const Recording& recording, const std::string& decoders, const std::string& annotations) {
    const std::string vcd = directory_.File("trace.vcd");
    WriteVcdFile(recording, VcdTimebase::Event, vcd);
    const std::string errors = directory_.File("errors.txt");
    const std::string command = "sigrok-cli -I vcd -i '" + vcd + "' -P " + decoders + " -A " + annotations + " 2>'" + errors + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    pipe.reset();
    std::ifstream err(errors);
    for (std::string line; std::getline(err, line);) EXPECT_EQ(line.find("srd:"), std::string::npos) << line;
    return output;
  }

  std::string File(const std::string& name) const { return directory_.File(name); }

  // A test's own file in its temporary folder, closed before a command reads it.
  static void WriteVcdFile(const Recording& recording, VcdTimebase timebase, const std::string& path) {
    std::ofstream out(path);
    WriteVcd(recording, timebase, out);
  }

  static std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_match(line, m, pattern)) found.push_back(m[1]);
    }
    return found;
  }

  static std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
  }

  // The whole bytes our decoder of `device` made, of the items with `marks` (all: 0).
  static std::vector<std::string> Ours(const Recording& recording, const std::string& device, std::uint16_t marks) {
    ItemLog log;
    DecodeMonitor(recording, 0, recording.SampleCount() - 1, DeviceInfo(*FindRowByName(device)), log);
    std::vector<std::string> bytes;
    for (std::uint32_t item = log.FirstKept(); item < log.ItemCount(); ++item) {
      const bool whole = marks == 0 ? log.Bits(item) == 8 : (log.Marks(item) & (marks | 0x0800)) == marks;
      if (whole) bytes.push_back(Hex(log.Data(item)));
    }
    return bytes;
  }

  static Recording Built(const std::string& bus, const std::string& text) {
    fixtures::BusTrace trace(bus, true);
    trace.Add(text);
    return trace.Build();
  }

  // The script captured on the bench, and built.
  std::vector<Recording> Both(const std::string& bus, const std::string& text) {
    std::vector<Recording> both;
    both.push_back(Captured(bus + " " + text));
    both.push_back(Built(bus, text));
    return both;
  }

 private:
  fixtures::TempDirectory directory_;
};

TEST_F(MonitorOracle, I2cBytesAgreeWithSigrok) {
  const std::regex byte(R"(i2c-1: (?:Address|Data) (?:read|write): ([0-9A-F]{2}))");
  std::vector<Recording> traces{Captured("i2c")};
  for (const char* script : {
           "S A0+ 10+ S A1+ 5A+ 5B+ 5C- P",                   // random read, three bytes
           "S A0+ 20+ 01+ 02+ 03+ 04+ 05+ 06+ 07+ 08+ P",  // a page write
           "S A0+ 30+ P S A1+ FF+ 00- P",                   // a current-address read
       }) {
    for (Recording& recording : Both("i2c", script)) traces.push_back(std::move(recording));
  }
  for (const Recording& recording : traces) {
    const std::string out = Sigrok(recording, "i2c:scl=Input1:sda=Input2:address_format=unshifted",
                                   "i2c=address-read:address-write:data-read:data-write");
    EXPECT_EQ(Ours(recording, "I2C Protocol", 0), Matches(out, byte)) << out;
  }
}

TEST_F(MonitorOracle, SpiBytesAgreeWithSigrokInModesZeroAndOne) {
  const std::regex byte(R"(spi-1: ([0-9A-F]{2}))");
  struct Trace {
    Recording recording;
    const char* device;
    int cpha;
  };
  std::vector<Trace> traces{{Captured("spi"), "SPI Protocol 0,0", 0}};
  // WREN, a write, RDSR and WRSR in mode 0; a read and RDSR in mode 1.
  for (Recording& recording : Both("spi0", "[ 06/FF ] [ 02/FF 00/FF 10/FF A5/FF 5A/FF ] [ 05/FF 00/03 ] [ 01/FF 8C/FF ]")) {
    traces.push_back({std::move(recording), "SPI Protocol 0,0", 0});
  }
  for (Recording& recording : Both("spi1", "[ 03/FF 01/FF 23/FF 00/AB 00/CD ] [ 05/FF 00/82 ]")) {
    traces.push_back({std::move(recording), "SPI Protocol 0,1", 1});
  }
  for (const Trace& t : traces) {
    const std::string decoder =
        "spi:clk=Input1:mosi=Input2:miso=Input3:cs=Input4:cs_polarity=active-low:cpol=0:cpha=" + std::to_string(t.cpha);
    EXPECT_EQ(Ours(t.recording, t.device, spi_marks::kInput2), Matches(Sigrok(t.recording, decoder, "spi=mosi-data"), byte));
    EXPECT_EQ(Ours(t.recording, t.device, spi_marks::kInput3), Matches(Sigrok(t.recording, decoder, "spi=miso-data"), byte));
  }
}

TEST_F(MonitorOracle, MicrowireInstructionsAgreeWithSigrokInBothOrganisations) {
  struct Trace {
    const char* script;
    const char* device;
    int addressBits;
    int wordBits;
  };
  // EWEN, WRITE, READ and ERAL.
  const Trace scripts[] = {
      {"[ i1 i00 i11 i00000 ] [ i1 i01 i0010010 i01011010 ] [ i1 i10 i0010010 o01011010 ] [ i1 i00 i10 i00000 ]", "93C46",
       7, 8},
      {"[ i1 i00 i11 i0000 ] [ i1 i01 i000101 i1011111011101111 ] [ i1 i10 i000101 o1011111011101111 ]", "93C46 x16", 6, 16},
      // A 93C66 (9 address bits), at an address sigrok's eeprom93xx reads without raising.
      {"[ i1 i00 i11 i0000000 ] [ i1 i01 i010100011 i11000011 ] [ i1 i10 i010100011 o11000011 ] [ i1 i00 i10 i0000000 ]",
       "93C66", 9, 8},
  };
  std::vector<std::pair<Recording, const Trace*>> traces;
  for (const Trace& script : scripts) {
    // A capture ends before its last change, here the last command's CS falling, which
    // sigrok waits for; so the bench plays a clock without a start bit after it.
    traces.emplace_back(Captured(std::string("microwire ") + script.script + " [ i0 ]"), &script);
    traces.emplace_back(Built("microwire", script.script), &script);
  }
  const std::regex line(R"(eeprom93xx-1: (.+))");
  for (const auto& [recording, trace] : traces) {
    const Trace& t = *trace;
    const std::string out = Sigrok(recording, "microwire:cs=Input4:sk=Input1:si=Input2:so=Input3,eeprom93xx:addresssize=" +
                                                    std::to_string(t.addressBits) + ":wordsize=" + std::to_string(t.wordBits),
                                   "eeprom93xx");
    // sigrok's instruction names and fields, from our items.
    ItemLog log;
    DecodeMonitor(recording, 0, recording.SampleCount() - 1, DeviceInfo(*FindRowByName(t.device)), log);
    std::vector<std::string> ours;
    static const char* const kNames[8] = {"", "Write word", "Read word", "Erase word",
                                          "Write disable", "Write all memory", "Erase all memory", "Write enable"};
    for (std::uint32_t item = 0; item < log.ItemCount(); ++item) {
      if (!(log.Marks(item) & microwire_marks::kStart)) continue;
      const int command = (log.Marks(item) >> 8) & 7;
      ours.push_back(kNames[command]);
      if (command >= 1 && command <= 3) ours.push_back("Address " + std::to_string(log.Data(item + 1)));
      if (command == 1 || command == 2) ours.push_back("Data " + std::to_string(log.Data(item + 2)));
    }
    // Their fields in hexadecimal of a width of their own: compared as numbers.
    std::vector<std::string> theirs;
    static const std::regex field(R"((Address|Data): 0x([0-9a-f]+))");
    for (const std::string& text : Matches(out, line)) {
      std::smatch m;
      theirs.push_back(std::regex_match(text, m, field) ? m[1].str() + " " + std::to_string(std::stoi(m[2], nullptr, 16)) : text);
    }
    EXPECT_EQ(ours, theirs) << out;
  }
}

TEST_F(MonitorOracle, SigrokVcdOfOurRecordingImportsToTheSameEvents) {
  Recording recording = Captured("spi");
  ASSERT_GT(recording.SampleCount(), 10u);
  const std::string ours = File("ours.vcd");
  WriteVcdFile(recording, VcdTimebase::Clock, ours);
  const std::string theirs = File("theirs.vcd");
  ASSERT_EQ(std::system(("sigrok-cli -I vcd -i '" + ours + "' -O vcd -o '" + theirs + "' 2>/dev/null").c_str()), 0);
  const VcdImport back = ImportVcd(theirs, {});
  ASSERT_TRUE(back.recording) << back.error;
  // sigrok keeps no comment of ours, so the capture's zero-length opening event is not
  // there; everything after it is.
  auto values = recording.SampleValues();
  auto times = recording.SampleTimes();
  values.erase(values.begin());
  times.erase(times.begin());
  EXPECT_EQ(back.recording->SampleValues(), values);
  EXPECT_EQ(back.recording->SampleTimes(), times);
  EXPECT_EQ(back.recording->CycleTime, recording.CycleTime);
}

}  // namespace
}  // namespace tormix
