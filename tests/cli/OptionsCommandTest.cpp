// options, run as a user runs it, each test on a settings store of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempDirectory.h"

namespace tormix::cli {
namespace {

using fixtures::RunCli;

// The complete output for an empty settings store on the default bench. It also serves as the
// reference that refused changes left nothing behind, so a changed default or a new field has to
// be entered here too.
const std::string kDefaultFields =
    "Serial Port: COM2 2F8h\n"
    "Parallel Port: LPT1 378h\n"
    "Sampling Rate: 1000\n"
    "Delay Value: 500000\n"
    "Tormix Serial Programmer: off\n"
    "Undo Limit: 25\n"
    "Hex Group: 1\n"
    "Bytes per Line: 8\n"
    "Offset Font: MS Sans Serif\n"
    "Hex Font: MS Sans Serif\n"
    "Text Font: MS Sans Serif\n"
    "HighLight Color: FF00000D\n"
    "HighLightText Color: FF00000E\n"
    "BackGround Color: FF000005\n"
    "All Characters: off\n"
    "Buffer Size: 64000\n"
    "Serial Ports: COM1 COM2\n"
    "Parallel Ports: LPT1\n";

class OptionsCommand : public ::testing::Test {
 protected:
  // Points the settings at a folder inside the test's own directory, so a test starts from the
  // defaults and never touches the user's store. The old value is copied before setenv, which may
  // invalidate the pointer from getenv.
  OptionsCommand() {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    previousConfig_ = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", directory_.File("config").c_str(), 1);
  }
  // Runs after a failed assertion as well, so the next test gets the old environment. A variable
  // that was unset comes back empty, which the XDG base directory specification treats alike.
  ~OptionsCommand() override { setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1); }

  // The file name is fixed, so a second call in the same test replaces the first profile.
  std::string Profile(const std::string& text) {
    const std::string path = directory_.File("bench.profile");
    std::ofstream(path) << text;
    return path;
  }

  tormix::fixtures::TempDirectory directory_;
  std::string previousConfig_;
};

TEST_F(OptionsCommand, PrintsTheFieldsAsTheDialogFillsThem) {
  const auto shown = RunCli({"options"});
  EXPECT_EQ(shown.status, kExitSuccess) << shown.err;
  EXPECT_EQ(shown.out, kDefaultFields);

  // This bench has COM1 but not the default COM2, so the selected serial port shows as (none)
  // while its default address 2F8h stays.
  const auto twoPrinters = RunCli({"options", "--bench", Profile("lpt = LPT1 0x378\nlpt = LPT2 0x278\ncom = COM1 0x3F8\n")});
  EXPECT_EQ(twoPrinters.status, kExitSuccess) << twoPrinters.err;
  EXPECT_NE(twoPrinters.out.find("Serial Port: (none) 2F8h\n"), std::string::npos) << twoPrinters.out;
  EXPECT_NE(twoPrinters.out.find("Serial Ports: COM1\nParallel Ports: LPT1 LPT2\n"), std::string::npos) << twoPrinters.out;
}

TEST_F(OptionsCommand, ABadValueNamesItsFieldAndChangesNothing) {
  // Numbers are tried at the edge of their range: 256 is one above 255 and 16777217 one above
  // 16777216. Some messages start with the field's name and others with the option's, and the text
  // is compared exactly.
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"--undo-limit", "abc"}, "Undo Limit: \"abc\" is not a number from 0 to 2147483647"},
      {{"--delay-value", "-5"}, "Delay Value: \"-5\" is not a number from 0 to 2147483647"},
      {{"--buffer-size", "16777217"}, "Buffer Size: \"16777217\" is not a number from 2 to 16777216"},
      {{"--hex-group", "256"}, "Hex Group: \"256\" is not a number from 0 to 255"},
      {{"--parallel-address", "g378"}, "Parallel Port: \"g378\" is not an address from 1h to FFFFh"},
      {{"--serial-port", "COM3"}, "--serial-port: \"COM3\" is not among the ports found (COM1 COM2)"},
      {{"--all-characters", "yes"}, "--all-characters takes on or off, not \"yes\""},
      {{"--test-delay", "5", "--undo-limit", "3"}, "--test-delay changes nothing: give it alone"},
  };
  for (const auto& c : cases) {
    // A valid change goes in front of the bad one in each call. If a refused run stored what it
    // had accepted so far, Sampling Rate would read 777 instead of 1000 in the comparison after
    // the loop.
    std::vector<std::string> words{"options", "--sampling-rate", "777"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const auto refused = RunCli(words);
    EXPECT_EQ(refused.status, kExitUsage) << c.error;
    EXPECT_EQ(refused.err, std::string("tormix-cli options: ") + c.error + "\n");
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(RunCli({"options"}).out, kDefaultFields);
}

#ifdef TORMIX_WITH_QT_SETTINGS
TEST_F(OptionsCommand, ChangesAreStoredAsTheProgramStoresThem) {
  const auto changed =
      RunCli({"options", "--parallel-port", "LPT1", "--parallel-address", "3bc", "--serial-port", "COM1", "--delay-value",
              "499000", "--serial-programmer", "on", "--undo-limit", "99", "--bytes-per-line", "16",
              "--all-characters", "on", "--buffer-size", "1000"});
  ASSERT_EQ(changed.status, kExitSuccess) << changed.err;
  // The second run is given no changes and reads the store afresh, so equal output means that the
  // first run printed what was really saved.
  EXPECT_EQ(changed.out, RunCli({"options"}).out) << "printed as stored";
  // No serial address was given: choosing COM1 brings 3F8h with it. The parallel address was typed
  // as 3bc and is printed in capitals with an h.
  for (const char* line : {"Serial Port: COM1 3F8h\n", "Parallel Port: LPT1 3BCh\n", "Delay Value: 499000\n",
                           "Tormix Serial Programmer: on\n", "Undo Limit: 99\n", "Bytes per Line: 16\n",
                           "All Characters: on\n", "Buffer Size: 1000\n"}) {
    EXPECT_NE(changed.out.find(line), std::string::npos) << line << changed.out;
  }
  std::ifstream conf(directory_.File("config") + "/Korvelt/Tormix2.2.conf");
  const std::string text{std::istreambuf_iterator<char>(conf), std::istreambuf_iterator<char>()};
  // The port address is stored in decimal: 3BCh is 3 * 256 + 11 * 16 + 12 = 956. If the file is
  // missing, the text is empty and these searches fail.
  for (const char* stored : {"PrinterPortAddress=956", "[HexEditor]", "UndoLimit=99", "[Analyser]", "SizeBuffer=1000"}) {
    EXPECT_NE(text.find(stored), std::string::npos) << stored << "\n" << text;
  }
}
#endif

TEST_F(OptionsCommand, TheDelayTestRunsWithTheGivenValueInVirtualSeconds) {
  const auto test = RunCli({"options", "--test-delay", "100000"});
  EXPECT_EQ(test.status, kExitSuccess) << test.err;
  // The test runs five times the given value: 5 * 100000 = 500000 loops. The bench does 500000
  // loops in a second, hence 1.000 s here and 2500000 / 500000 = 5.000 s for the calibrated value
  // below.
  EXPECT_EQ(test.out, "Delay test: 500000 loops, 1.000 s between the beeps\n");
  EXPECT_NE(test.err.find("This test have to be 5 seconds exactly,\notherwise the calibration is not correct!"),
            std::string::npos)
      << test.err;
  // With the bench's own calibration it lasts five seconds.
  EXPECT_EQ(RunCli({"options", "--test-delay", "500000"}).out, "Delay test: 2500000 loops, 5.000 s between the beeps\n");
  EXPECT_NE(RunCli({"options"}).out.find("Delay Value: 500000\n"), std::string::npos) << "nothing stored";
}

}  // namespace
}  // namespace tormix::cli
