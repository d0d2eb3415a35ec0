#include <gtest/gtest.h>

#include "analyser/AnalyserSettings.h"
#include "tests/support/BenchSession.h"

namespace tormix {
namespace {

// A hand-edited buffer size cannot make the capture's arrays too small for one change, nor
// large enough for the size of its buffers to wrap.
TEST(AnalyserSettings, TheBufferSizeSettingIsKeptToWhatACaptureCanHold) {
  fixtures::BenchSession bench;
  EXPECT_EQ(ReadSizeBuffer(bench.session()), 64000u);
  RegistrySection section(bench.settings(), Hive::CurrentUser, "Software\\Korvelt\\Tormix2.2\\Analyser");
  const std::pair<std::int64_t, std::uint32_t> cases[] = {
      {0, 2}, {1, 2}, {-5, 2}, {2, 2}, {100, 100}, {kMaxSizeBuffer, kMaxSizeBuffer}, {1ll << 40, kMaxSizeBuffer}};
  for (const auto& [stored, used] : cases) {
    section.WriteInteger("SizeBuffer", stored);
    EXPECT_EQ(ReadSizeBuffer(bench.session()), used) << stored;
  }
}

}  // namespace
}  // namespace tormix
