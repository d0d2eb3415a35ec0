/*
 * Checks how the command line is turned into start-up options and a list of files, which words are
 * refused with which message, and when the program answers with a text instead of starting. Both
 * functions under test take plain word lists, so no window or session is needed.
 */
#include "shell/program/ProgramArguments.h"

#include <gtest/gtest.h>

namespace tormix {
namespace {

TEST(ProgramArguments, TakeTheBackendTheBenchTheTraceAndFilesToOpen) {
  const StartupOptions plain = ParseProgramArguments({}, "/opt/tormix").options;
  EXPECT_EQ(plain.backend, "");  // the setting, else the bench
  EXPECT_EQ(plain.platform.pacing, Pacing::Realtime);
  EXPECT_EQ(plain.platform.programDirectory, "/opt/tormix");
  EXPECT_EQ(plain.platform.chip, "auto") << "the socket follows the programmer";

  // Both ways of giving a value are mixed here: the next word after --backend and --trace, and the
  // part behind the equals sign for --bench. Of the seven words only image.hex and blink.usc are
  // left as files.
  const ProgramArguments parsed = ParseProgramArguments(
      {"image.hex", "--backend", "linux", "--bench=my.bench", "--trace", "run.vcd", "blink.usc"}, "/opt/tormix");
  EXPECT_EQ(parsed.files, (std::vector<std::string>{"image.hex", "blink.usc"})) << "an option's value is no file";
  const StartupOptions& given = parsed.options;
  EXPECT_EQ(given.backend, "linux");
  EXPECT_EQ(given.platform.benchProfile, "my.bench");
  EXPECT_EQ(given.platform.traceFile, "run.vcd");
  EXPECT_EQ(given.platform.chip, "") << "the profile says what is in the socket";

  // Messages are compared to the letter. A separate empty word counts as a missing value, while an
  // equals sign with nothing behind it makes the whole word unknown.
  const struct {
    std::vector<std::string> words;
    const char* message;
  } refused[] = {
      {{"-image.bin"}, "unknown argument \"-image.bin\""},
      {{"--chip", "24C02"}, "unknown argument \"--chip\""},
      {{"--bench"}, "--bench needs a value"},
      {{"--trace", ""}, "--trace needs a value"},
      {{"--backend="}, "unknown argument \"--backend=\""},
  };
  for (const auto& r : refused) {
    try {
      ParseProgramArguments(r.words, "/opt/tormix");
      // Reached only when the parser returned without throwing, so a row that is accepted fails
      // under its expected message.
      ADD_FAILURE() << r.message;
    } catch (const ArgumentError& error) {
      EXPECT_STREQ(error.what(), r.message);
    }
  }
}

TEST(ProgramArguments, HelpAndVersionAreAnsweredInsteadOfAStart) {
  EXPECT_EQ(ProgramInformation({"--backend", "sim"}), "");
  // Words that ask for nothing, such as -platform and its value, do not keep --version from being
  // answered.
  EXPECT_EQ(ProgramInformation({"-platform", "offscreen", "--version"}), "tormix 2.3\n");
  const std::string help = ProgramInformation({"--help", "--version"});
  // rfind from position 0 can match only at the very start, so this is a test for a prefix. With
  // both options given, the help wins over the version.
  EXPECT_EQ(help.rfind("Usage: tormix [OPTIONS] [FILE...]\n", 0), 0u);
  for (const char* option : {"--backend NAME", "--bench FILE", "--trace FILE.vcd", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tormix
