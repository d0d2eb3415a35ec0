// tormix-cli capture and ltf-info as a user runs them on the bench.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

// Reads a file whole and in binary mode, so two recordings can be compared byte for byte. A file
// that cannot be opened gives an empty vector, not an error.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a temporary directory of its own for recordings, bench profiles and signal
// files.
class CaptureCommand : public ::testing::Test {
 protected:
  // Creates the file only when text is given. Without text it just returns a path, so an output
  // file found there later was written by the command under test.
  std::string File(const std::string& name, const std::string& text = {}) {
    const std::string path = dir_.File(name);
    if (!text.empty()) std::ofstream(path) << text;
    return path;
  }
  tormix::fixtures::TempDirectory dir_;
};

TEST_F(CaptureCommand, RecordsTheDefaultI2cReadAndLtfInfoShowsIt) {
  const std::string out = File("read.ltf");
  const fixtures::CliOutcome run = fixtures::RunCli({"capture", "-o", out});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Captured 101 events in 405000 ns (1000 ns a sample); saved to " + out + "\n");
  // A recording is a 256-byte header followed by 8 bytes an event, here 256 + 808 = 1064 bytes.
  EXPECT_EQ(std::filesystem::file_size(out), 256u + 8 * 101);

  const fixtures::CliOutcome info = fixtures::RunCli({"ltf-info", out, "--count", "3"});
  ASSERT_EQ(info.status, kExitSuccess) << info.err;
  // The start and end columns count samples and the last time column is the end in nanoseconds:
  // sample 20 at 1000 ns gives 20000. With --count 3 the listing stops after event 2, leaving 101
  // - 3 = 98.
  EXPECT_EQ(info.out, "File:        " + out +
                          "\n"
                          "Signature:   B6F1\n"
                          "Description: \n"
                          "Input1:      Input1\nInput2:      Input2\nInput3:      Input3\nInput4:      Input4\n"
                          "Device:      (none)\n"
                          "CycleTime:   1000 ns\n"
                          "Events:      101\n"
                          "Duration:    405000 ns\n"
                          "\n"
                          "     #      start        end        end (ns)  In1 In2 In3 In4  Marker\n"
                          "     0          0          0               0    0   0   0   0  \n"
                          "     1          0         20           20000    1   1   1   1  \n"
                          "     2         20         25           25000    1   0   1   1  \n"
                          "... 98 more\n");
}

TEST_F(CaptureCommand, TheDriverAndTheProgramsOwnLoopRecordTheSameFile) {
  const std::string nt = File("nt.ltf");
  const std::string win9x = File("9x.ltf");
  ASSERT_EQ(fixtures::RunCli({"capture", "-o", nt, "--source", "microwire"}).status, kExitSuccess);
  // The first run uses the default bench and this one a 9x profile. The source is the same, so any
  // difference between the files comes from the way the samples were taken.
  const fixtures::CliOutcome run = fixtures::RunCli({"capture", "-o", win9x, "--bench", File("9x.ini", "family = 9x\nsource = microwire\n")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(Bytes(nt), Bytes(win9x));
  // A profile that names no source and leaves the socket free gets the default I2C read.
  ASSERT_EQ(fixtures::RunCli({"capture", "-o", nt}).status, kExitSuccess);
  ASSERT_EQ(fixtures::RunCli({"capture", "-o", win9x, "--bench", File("plain.ini", "family = 9x\n")}).status, kExitSuccess);
  EXPECT_EQ(Bytes(nt), Bytes(win9x));
  // Equality alone would also hold for two empty files, so the size is checked against the known
  // 101 events.
  EXPECT_EQ(Bytes(nt).size(), 256u + 8 * 101);
}

TEST_F(CaptureCommand, TheChannelsTheBufferAndTheStopButtonShapeTheRecording) {
  const std::string out = File("run.ltf");
  // Captures with the extra options and works out the event count from the file size: 264 bytes
  // give (264 - 256) / 8 = 1. Every call writes to the same path, so the size must be read before
  // the next capture.
  auto eventsOf = [&](const std::vector<std::string>& options) {
    std::vector<std::string> words{"capture", "-o", out};
    words.insert(words.end(), options.begin(), options.end());
    const fixtures::CliOutcome run = fixtures::RunCli(words);
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    return (std::filesystem::file_size(out) - 256) / 8;
  };
  EXPECT_EQ(eventsOf({"--channels", "34"}), 1u) << "the I2C read leaves Input3 and Input4 high: only the initial event";
  // A buffer of 10 yields 9 events in the file, one fewer than its size.
  EXPECT_EQ(eventsOf({"--events", "10"}), 9u);
  // 0.0001 s is 100 us. A 10 us clock changes every 5 us, which puts 19 changes, at 5 to 95 us,
  // before the stop.
  EXPECT_EQ(eventsOf({"--source", "clock", "--stop-after", "0.0001"}), 20u) << "the initial event and 19 changes of a 10 us clock";
  // Each line of the levels file sets all four inputs from the given time on, so the start and two
  // changes make three events.
  EXPECT_EQ(eventsOf({"--source", File("levels.txt", "0 1111\n10us 0111\n12us 1111\n")}), 3u);
}

TEST_F(CaptureCommand, WritesTheCaptureAsVcdTooOrInstead) {
  const std::string ltf = File("read.ltf");
  const std::string vcd = File("read.vcd");
  const fixtures::CliOutcome both = fixtures::RunCli({"capture", "-o", ltf, "--vcd", vcd});
  ASSERT_EQ(both.status, kExitSuccess) << both.err;
  EXPECT_EQ(both.out, "Captured 101 events in 405000 ns (1000 ns a sample); saved to " + ltf + " and " + vcd + "\n");
  const fixtures::CliOutcome listed = fixtures::RunCli({"decode", ltf, "--device", "24C02", "--events"});
  ASSERT_EQ(listed.status, kExitSuccess) << listed.err;
  // Makes sure the listing holds decoded data before it becomes the reference; otherwise two
  // equally empty listings would pass as a match.
  ASSERT_NE(listed.out.find("Read     5A"), std::string::npos) << listed.out;
  // The VCD must decode to the very text the LTF gave, so the exported file has to keep what the
  // decoder needs.
  EXPECT_EQ(fixtures::RunCli({"decode", vcd, "--device", "24C02", "--events"}).out, listed.out);

  // One tick per event: the last timestamp is the number of events.
  const std::string events = File("events.vcd");
  // The VCD can be the only output: no -o is given, and the message then names just that file.
  const fixtures::CliOutcome alone = fixtures::RunCli({"capture", "--vcd", events, "--timebase", "event"});
  ASSERT_EQ(alone.status, kExitSuccess) << alone.err;
  EXPECT_EQ(alone.out, "Captured 101 events in 405000 ns (1000 ns a sample); saved to " + events + "\n");
  const std::vector<char> text = Bytes(events);
  EXPECT_NE(std::string(text.begin(), text.end()).find("#101\n"), std::string::npos);
}

TEST_F(CaptureCommand, AScriptedTransactionCutShortPlaysOnTheBenchAndDecodes) {
  const std::string out = File("cut.ltf");
  struct Case {
    const char* source;
    const char* device;
    const char* lines;
  };
  // In these scripts a dot starts a group of single bits that need not fill a byte. The I2C group
  // .101 decodes as 05 with an error; in mode 0, .0010/1100 gives R 02 and W 0C, four bits each
  // way; in mode 1, .001/110 gives 01 and 06. The Microwire READ sends address 0000101, which is
  // 05, and gets only the four data bits 0101 before its bracket closes.
  const Case cases[] = {
      // A STOP inside a byte, then a random read (whose own STOP the capture ends before).
      {"i2c S A0+ 10+ .101 P S A1+ 5A- P", "24C02",
       "00000   Start      A0  Ack \n00001   Addr      10  Ack \n00002   Stop      05  Error\n"
       "00003   Start      A1  Ack \n00004   Read     5A  \n00005   Read     00  \n"},
      // CS released inside a byte, in mode 0 and in mode 1.
      {"spi0 [ 03/FF 01/FF .0010/1100 ] [ 05/FF 00/82 ]", "SPI Protocol 0,0",
       "00001  Start\n00002  R 03 W FF\n00003  R 01 W FF\n00004  R 02 Error W 0C Error\n00005  Start\n"
       "00006  R 05 W FF\n00007  R 00 W 82\n"},
      {"spi1 [ 05/FF .001/110 ] [ 05/FF 00/82 ]", "SPI Protocol 0,1",
       "00001  Start\n00002  R 05 W FF\n00003  R 01 Error W 06 Error\n00004  Start\n00005  R 05 W FF\n00006  R 00 W 82\n"},
      // A READ cut short inside its data: the EWEN after it is not swallowed.
      {"microwire [ i1 i10 i0000101 o0101 ] [ i1 i00 i11 i00000 ]", "93C46",
       "00000  Start  Read\n00001  Addr  05\n00002  Data  05\n00004  Start Write Enable\n"},
  };
  for (const Case& c : cases) {
    const fixtures::CliOutcome run = fixtures::RunCli({"capture", "-o", out, "--source", c.source});
    // Stops at a failed capture, because the decode below would otherwise read the recording left
    // by the previous case.
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(fixtures::RunCli({"decode", out, "--device", c.device}).out, c.lines) << c.source;
  }
}

TEST_F(CaptureCommand, RefusesABadCallAndWritesNothing) {
  const std::string out = File("never.ltf");
  const std::string levels = File("levels.txt", "0 1111\n");
  // Each entry pairs a command line with a piece of the error it must produce. Besides missing and
  // malformed values, the table covers clashes between paths: one file for both outputs, a source
  // that is also the output, and a directory given as the file to save.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"capture"}, "capture needs -o FILE.ltf (--output FILE.ltf) or --vcd FILE.vcd"},
      {{"capture", "-o", out, "--timebase", "event"}, "--timebase is the time of --vcd FILE.vcd"},
      {{"capture", "--vcd", out, "--timebase", "ticks"}, "--timebase takes clock or event"},
      {{"capture", "-o", out, "--vcd", out}, "-o and --vcd name the same file"},
      {{"capture", "--vcd", dir_.Path().string()}, "cannot save --vcd to"},
      {{"capture", "-o", out, "--events", "1"}, "--events takes a buffer of 2 to 16777216 events, not \"1\""},
      {{"capture", "-o", out, "--events", "lots"}, "--events takes a buffer"},
      {{"capture", "-o", out, "--channels", "15"}, "--channels takes the inputs 1 to 4, each once"},
      {{"capture", "-o", out, "--channels", "11"}, "--channels takes the inputs 1 to 4, each once"},
      {{"capture", "-o", out, "--stop-after", "0"}, "--stop-after takes seconds above 0"},
      {{"capture", "-o", out, "--source", "sine"}, "signal source: cannot read the timed levels sine"},
      {{"capture", "-o", out, "--source", "i2c S A0+"}, "signal source: bus script: a transaction is not closed by P"},
      {{"capture", "-o", levels, "--source", levels}, "-o and --source name the same file"},
      {{"capture", "-o", out, "now"}, "unexpected \"now\""},
      {{"capture", "-o", dir_.Path().string()}, "cannot save -o to"},
  };
  for (const auto& [words, expected] : cases) {
    const fixtures::CliOutcome run = fixtures::RunCli(words);
    EXPECT_EQ(run.status, kExitUsage) << words.back();
    // Looks for a fragment, since several messages go on with a path or other detail after the
    // expected text.
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
  // Checked once after the loop, as nearly all the calls name this path and none may create it.
  EXPECT_FALSE(std::filesystem::exists(out));
  // The call that names this file as both source and output must be refused before the output is
  // opened, or the user's levels would be lost.
  EXPECT_EQ(Bytes(levels), (std::vector<char>{'0', ' ', '1', '1', '1', '1', '\n'}));
}

TEST_F(CaptureCommand, LtfInfoRefusesWhatIsNoRecordingFile) {
  const fixtures::CliOutcome noFile = fixtures::RunCli({"ltf-info"});
  EXPECT_EQ(noFile.status, kExitUsage);
  // These 15 characters are shorter than the 256-byte header, so the file cannot be a recording.
  const std::string shortFile = File("short.ltf", "not a recording");
  const fixtures::CliOutcome bad = fixtures::RunCli({"ltf-info", shortFile});
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_NE(bad.err.find(shortFile + " is no recording file"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace tormix::cli
