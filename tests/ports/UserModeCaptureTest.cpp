// The program's own capture loop against the driver's, on one stream of status bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/CaptureLoop.h"
#include "ports/UserModeCapture.h"

namespace tormix {
namespace {

template <typename Count>
struct Result {
  Count count = 0;
  std::vector<Count> times;
  std::vector<std::uint8_t> values;
  std::size_t samplesTaken = 0;
  bool operator==(const Result&) const = default;
};

// Status bytes in turn; past the end, the Stop Button line.
class StatusStream {
 public:
  explicit StatusStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint8_t operator()() { return taken_ < bytes_.size() ? bytes_[taken_++] : (++taken_, tormixio::kStopButton); }
  std::size_t Taken() const { return taken_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t taken_ = 0;
};

constexpr std::uint8_t kAllInputs = 0xF0;
constexpr std::uint8_t kInversion = 0x70;

template <typename Count>
Result<Count> DriverLoop(const std::vector<std::uint8_t>& status, Count n, std::uint8_t mask) {
  std::vector<std::uint8_t> buffer(5 * static_cast<std::size_t>(n) * sizeof(Count));
  tormixio::CaptureRun<Count> run{buffer.data(), buffer.data() + sizeof(Count) * n, static_cast<Count>(n - 1), kInversion, mask};
  StatusStream stream(status);
  Result<Count> result;
  result.count = tormixio::Capture(run, [&] { return stream(); });
  for (Count i = 0; i <= result.count; ++i) {
    Count time{};
    std::memcpy(&time, buffer.data() + sizeof(Count) * i, sizeof(Count));
    result.times.push_back(time);
    result.values.push_back(run.values[i]);
  }
  result.samplesTaken = stream.Taken();
  return result;
}

template <typename Count>
Result<Count> ProgramLoop(const std::vector<std::uint8_t>& status, Count n, std::uint8_t mask) {
  std::vector<Count> times(n);
  std::vector<std::uint8_t> values(n);
  StatusStream stream(status);
  Result<Count> result;
  result.count = UserModeCaptureLoop(UserCaptureBuffer<Count>{times.data(), values.data(), n}, mask, kInversion,
                                     [&] { return stream(); });
  result.times.assign(times.begin(), times.begin() + result.count + 1);
  result.values.assign(values.begin(), values.begin() + result.count + 1);
  result.samplesTaken = stream.Taken();
  return result;
}

// Status bytes as the port shows them: bit 7 Input1, bits 6..4 the other inputs inverted.
std::vector<std::uint8_t> Toggling(std::size_t samples, std::size_t every) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < samples; ++i) bytes.push_back((i / every) % 2 ? 0x80 : 0x70);
  return bytes;
}

TEST(UserModeCapture, TakesTheSameSamplesAndStoresTheSameResultAsTheDriver) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> status;
    std::uint32_t n;
    std::uint8_t mask;
  } cases[] = {
      {"stop line at once", {}, 64, kAllInputs},
      {"first sample not 0", {0x80, 0x80, 0x80}, 64, kAllInputs},
      {"N = 2 ends at the first change", Toggling(50, 3), 2, kAllInputs},
      {"buffer full", Toggling(500, 2), 16, kAllInputs},
      {"a change on every sample", Toggling(40, 1), 64, kAllInputs},
      {"Input1 only", {0x00, 0x10, 0x20, 0x80, 0x90, 0x00}, 64, 0x80},
      {"stop line among the samples", {0x80, 0x00, 0x08, 0x80, 0x00}, 64, kAllInputs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto driver = DriverLoop<std::uint32_t>(c.status, c.n, c.mask);
    EXPECT_EQ(ProgramLoop<std::uint32_t>(c.status, c.n, c.mask), driver);
    EXPECT_LE(driver.count, c.n - 1);
  }
  EXPECT_EQ(DriverLoop<std::uint32_t>({}, 64, kAllInputs).count, 0u);
  EXPECT_EQ(DriverLoop<std::uint32_t>(Toggling(50, 3), 2, kAllInputs).count, 1u);
}

// A counter one byte wide stands for the 32-bit one: the capture ends as if full just
// before the counter would wrap, so no time ever goes back.
TEST(UserModeCapture, EndsAsIfFullBeforeTheCounterWraps) {
  const std::vector<std::uint8_t> status = Toggling(1000, 100);
  const auto program = ProgramLoop<std::uint8_t>(status, 200, kAllInputs);
  EXPECT_EQ(program, DriverLoop<std::uint8_t>(status, 200, kAllInputs));
  EXPECT_EQ(program.samplesTaken, 256u);
  EXPECT_EQ(program.times.back(), 255);
  EXPECT_TRUE(std::is_sorted(program.times.begin(), program.times.end()));
}

}  // namespace
}  // namespace tormix
