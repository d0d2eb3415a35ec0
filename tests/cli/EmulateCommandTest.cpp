// tormix-cli emulate as a user runs it on the bench: the target's script in a file, the
// image before and after, the target's own report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

// Returns the raw bytes of a file. A file that cannot be opened gives an empty string, because the
// stream iterator then equals the end iterator at once; the comparisons below report a missing
// output as a mismatch.
std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EmulateCommand : public ::testing::Test {
 protected:
  // Gives a path inside the test's own directory and writes the file when there is text for it.
  // With empty text nothing is created, so the result can name a file that does not exist yet. The
  // unnamed stream closes at the end of its statement, which puts the bytes on disk before a later
  // RunCli reads them.
  std::string File(const std::string& name, const std::string& text = {}) {
    const std::string path = dir_.File(name);
    if (!text.empty()) std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  tormix::fixtures::TempDirectory dir_;
};

TEST_F(EmulateCommand, PlaysTheTargetAndPrintsTheMessageLineThenTheLog) {
  // Three transactions and a pause: store 5A at address 10, set the address to 10 again and read
  // two bytes after a repeated start, then call address 50, which the emulated part does not
  // answer.
  const std::string script = File("t.txt", "S A0 10 5A P\nwait 1\nS A0 10 S A1 r2 P\nS 50 P\n");
  const std::string before = File("before.bin", std::string(256, '\x11'));
  const std::string after = dir_.File("after.bin");
  const std::string report = dir_.File("target.txt");
  const fixtures::CliOutcome run = fixtures::RunCli(
      {"emulate", "24C02", "--target", script, "-i", before, "-o", after, "--target-log", report, "--rate", "20000"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // Compared as one text, spaces included. An acknowledged byte ends in "Ack " and an
  // unacknowledged one in two spaces, as with the last byte read (11) and the unanswered address
  // 50.
  EXPECT_EQ(run.out,
            "Success  Device: 24C02 Range: 0 - FF\n"
            "00000   Start      A0  Ack \n00001   Addr      10  Ack \n00002   Write     5A  Ack \n00003   Stop      00  \n"
            "00004   Start      A0  Ack \n00005   Addr      10  Ack \n00006   Start      A1  Ack \n"
            "00007   Read     5A  Ack \n00008   Read     11  \n00009   Stop      00  \n00010   Start      50  \n"
            "00011   Write     00  \n");
  // One report line for each script line: the write and the wait leave theirs empty, the read
  // gives its two bytes, and the unanswered address gives NACK.
  EXPECT_EQ(Text(report), "\n\n5A 11\nNACK\n");
  // Just the byte at 0x10 may differ from the image loaded with -i. Its neighbour at 0x11 still
  // holds the filler 11, which is why the read above returned 5A 11.
  std::string expected(256, '\x11');
  expected[0x10] = '\x5A';
  EXPECT_EQ(Text(after), expected);
}

TEST_F(EmulateCommand, AMicrowireRowFramesItsCommandsWithItsOwnAddressAndWordBits) {
  const std::string script = File("m.txt", "WRITE 5 BEEF\npoll\nREAD 5\n");
  const std::string after = dir_.File("after.bin");
  const std::string report = dir_.File("target.txt");
  const fixtures::CliOutcome run =
      fixtures::RunCli({"emulate", "93C46 x16", "--target", script, "-o", after, "--target-log", report});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // The WRITE line reports nothing, the poll after it reports READY, and READ returns the word
  // just stored.
  EXPECT_EQ(Text(report), "\nREADY\nBEEF\n");
  const std::string cells = Text(after);
  // Has to stop the test here: substr(10, 2) below throws when the string is shorter than 10
  // bytes.
  ASSERT_EQ(cells.size(), 128u) << "a new document's one byte became the part's size";
  // Addresses count 16-bit words, so word 5 starts at byte 5 * 2 = 10, and the high byte BE comes
  // first.
  EXPECT_EQ(cells.substr(10, 2), "\xBE\xEF");
}

TEST_F(EmulateCommand, RefusesABadCallInOneLine) {
  const std::string script = File("t.txt", "S A0 P\n");
  const std::string bad = File("bad.txt", "S A0 XYZ P\n");
  // Pairs a command line with a fragment its error text must contain. The path of missing.txt is
  // asked for but never written, so that case meets a file that is not there.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"emulate"}, "the emulated device"},
      {{"emulate", "24C02"}, "emulate needs --target FILE"},
      {{"emulate", "25C040", "--target", script}, "the 25C040 cannot be emulated"},
      {{"emulate", "Nonesuch", "--target", script}, "unknown device \"Nonesuch\""},
      {{"emulate", "24C02", "--target", dir_.File("missing.txt")}, "cannot read the target's script"},
      {{"emulate", "24C02", "--target", bad}, "line 1: \"XYZ\" is not S, P, a hexadecimal byte, rN or wait MS"},
      {{"emulate", "24C02", "--target", script, "--rate", "fast"}, "\"fast\" is not a bit clock"},
      {{"emulate", "24C02", "--target", script, "-o", script}, "-o and --target name the same file"},
  };
  for (const auto& [words, expected] : cases) {
    const fixtures::CliOutcome run = fixtures::RunCli(words);
    EXPECT_EQ(run.status, kExitUsage) << words.back() << ": " << run.err;
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
  // The last case offers the script itself as the output file, so the refusal has to come before
  // anything is opened for writing.
  EXPECT_EQ(Text(script), "S A0 P\n");
}

#ifdef TORMIX_WITH_QT_SETTINGS
// Real ports chosen by the stored settings, not by --backend: the run asks for no bench
// target and names no bench socket, and goes to the port (here one whose node is missing).
TEST_F(EmulateCommand, OnRealPortsFromTheSettingsItRunsWithoutABenchTarget) {
  const std::string config = dir_.File("config");
  // An ofstream does not create directories, so the folder must exist before the settings file is
  // written into it.
  std::filesystem::create_directories(config + "/Korvelt");
  File("config/Korvelt/Tormix2.2.conf", "[General]\nBackend=ppdev\n[Controller-ppdev]\nLPT1Device=" +
                                            dir_.File("no-parport") + "\n");
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv runs, since the pointer from getenv may not survive a change to the
  // variable.
  const std::string previousConfig = previous ? previous : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const fixtures::CliOutcome run = fixtures::RunCli({"emulate", "24C02"});
  // Put back before the checks, so a failed expectation cannot leave later tests on this store.
  setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
  // The same words are refused with kExitUsage in the test above; a device failure shows that the
  // run got past the demand for --target and reached the port.
  EXPECT_EQ(run.status, kExitDeviceFailure) << run.err;
  EXPECT_NE(run.err.find("LPT1 is not open!"), std::string::npos) << run.err;
}
#endif

}  // namespace
}  // namespace tormix::cli
