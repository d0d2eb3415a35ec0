// The VCD reader's fuzzing seeds (tests/data/vcd-seeds) read whole, and every cut and
// mangled copy of them gives a recording or an error with its line, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "analyser/VcdReader.h"

namespace tormix {
namespace {

void ExpectRecordingOrPositionedError(const std::string& text) {
  const VcdImport imported = ReadVcdText(text);
  if (imported.recording) return;
  EXPECT_GE(imported.line, 1u);
  EXPECT_FALSE(imported.error.empty());
}

TEST(VcdSeedTest, SeedsReadAndTheirCutAndMangledCopiesNeverCrash) {
  const auto seeds = std::filesystem::path(TORMIX_TEST_DATA) / "vcd-seeds";
  std::mt19937 random(27);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const VcdImport whole = ReadVcdText(text);
    ASSERT_TRUE(whole.recording) << entry.path() << ": line " << whole.line << ": " << whole.error;
    EXPECT_GT(whole.recording->SampleCount(), 1u) << entry.path();
    for (std::size_t length = 0; length < text.size(); ++length) ExpectRecordingOrPositionedError(text.substr(0, length));
    static const char kBytes[] = "#$01xzb !\"\n 9-";
    for (int round = 0; round < 500; ++round) {
      std::string mangled = text;
      for (int change = 0; change < 3; ++change) {
        mangled[random() % mangled.size()] = kBytes[random() % (sizeof kBytes - 1)];
      }
      ExpectRecordingOrPositionedError(mangled);
    }
    ++count;
  }
  EXPECT_GE(count, 3);
}

}  // namespace
}  // namespace tormix
