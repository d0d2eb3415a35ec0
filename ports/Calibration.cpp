#include "ports/Calibration.h"

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <thread>

#include "driver/abi/tormixio.h"
#include "ports/CmosPorts.h"
#include "ports/Delays.h"

namespace tormix {

namespace {

using cmos::kDataPort;
using cmos::kIndexPort;
using cmos::kRegisterC;
using cmos::kUpdateEnded;

// About eight seconds of polls on a 1 µs bus: far past any real second, short enough that
// a dead clock does not look like a hung program.
constexpr std::uint32_t kPollLimit = 1u << 23;
constexpr std::uint8_t kScratchMask = 0xF0;
constexpr const char* kTestingText = "     Testing... Please Wait!     ";
// How many loops run between two looks at the break flag: a few milliseconds of the bus.
constexpr std::uint64_t kLoopsPerBreakCheck = 4096;

bool WaitForUpdate(PortBus& ports) {
  for (std::uint32_t polls = 0; polls < kPollLimit; ++polls) {
    if (ports.In8(kDataPort) & kUpdateEnded) return true;
  }
  return false;
}

// Rounds to nearest with ties to even, as every rounding of the program's figures does.
template <typename Real>
Real RoundHalfEven(Real value) {
  const int rounding = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const Real rounded = std::nearbyint(value);
  std::fesetround(rounding);
  return rounded;
}

std::optional<TimingCounts> DriverTimingRead(Session& session, std::uint16_t port) {
  if (session.DriverHandle == kInvalidFileHandle) return std::nullopt;
  using namespace tormixio;
  std::uint8_t request[setuptiming::kBytes];
  StoreU16(request + setuptiming::kPort, port);
  StoreU16(request + setuptiming::kClockWord, kIndexPort);
  std::uint32_t returned = 0;
  Files& files = session.FileSystem();
  if (!files.DeviceControl(session.DriverHandle, IOCTL_SETUP_TIMING, request, sizeof request, nullptr, 0, &returned)) {
    return std::nullopt;
  }
  std::uint8_t result[timingread::kBytes] = {};
  std::uint32_t transferred = 0;
  if (!files.Read(session.DriverHandle, result, sizeof result, &transferred) || transferred != sizeof result) {
    return std::nullopt;
  }
  TimingCounts counts;
  counts.count1 = LoadU32(result + timingread::kCount1);
  counts.count2 = LoadU32(result + timingread::kCount2);
  return counts;
}

// Closes the panel and drops the priority however the measurement ends.
class CalibrationScope {
 public:
  explicit CalibrationScope(Session& session) : session_(session) { session_.calibratingForm.ShowAndRepaint(); }
  ~CalibrationScope() {
    SetNormalPriority(session_);
    session_.calibratingForm.Close();
  }
  CalibrationScope(const CalibrationScope&) = delete;
  CalibrationScope& operator=(const CalibrationScope&) = delete;

 private:
  Session& session_;
};

}  // namespace

TimingCounts UserModeTimingLoops(PortBus& ports, std::uint16_t samplePort) {
  ports.Out8(kIndexPort, kRegisterC);
  ports.In8(kDataPort);  // discard a pending flag
  if (!WaitForUpdate(ports)) return {};

  TimingCounts counts;
  std::uint8_t flags = 0;
  do {
    ports.Out8(kIndexPort, kRegisterC);
    ++counts.count1;
    flags = ports.In8(kDataPort);
  } while (!(flags & kUpdateEnded) && counts.count1 < kPollLimit);
  if (counts.count1 >= kPollLimit) return {};

  ports.In8(kDataPort);
  if (!WaitForUpdate(ports)) return {};

  // The body of one capture iteration in which nothing is recorded: the stop test, the XOR
  // and AND, the two stores and the comparison. The stores go to volatile scratch so the
  // compiler keeps them; the stop line and a changed value are tested but not acted on.
  volatile std::uint8_t scratchValue = 0;
  volatile std::uint32_t scratchTime = 0;
  volatile bool scratchSeen = false;
  const std::uint8_t current = 0;
  do {
    const std::uint8_t sample = ports.In8(samplePort);
    const bool stop = (sample & 0x08) != 0;
    const auto value = static_cast<std::uint8_t>((sample ^ kScratchMask) & kScratchMask);
    scratchValue = current;
    scratchTime = counts.count2;
    if (stop || value != current) scratchSeen = true;
    ++counts.count2;
    ports.Out8(kIndexPort, kRegisterC);
    flags = ports.In8(kDataPort);
  } while (!(flags & kUpdateEnded) && counts.count2 < kPollLimit);
  (void)scratchValue;
  (void)scratchTime;
  (void)scratchSeen;
  if (counts.count2 >= kPollLimit) return {};
  return counts;
}

std::optional<Calibration> CalibrationFromCounts(const TimingCounts& counts) {
  if (counts.count1 == 0 || counts.count2 == 0) return std::nullopt;
  const double perCapture = 1e9 / counts.count2;
  const double perClock = 1e9 / counts.count1;
  const float difference = static_cast<float>(perCapture - perClock);
  const float cycleTime = RoundHalfEven(difference);
  if (!(cycleTime >= 1.0f)) return std::nullopt;
  return Calibration{counts.count1, static_cast<std::uint32_t>(cycleTime)};
}

std::optional<Calibration> Calibrate(Session& session, std::uint16_t port) {
  std::optional<TimingCounts> counts;
  {
    CalibrationScope scope(session);
    if (session.DirectPortAccess) {
      SetRealtimePriority(session);
      counts = UserModeTimingLoops(session.Ports(), port);
    } else {
      counts = DriverTimingRead(session, port);
    }
  }
  std::optional<Calibration> result = counts ? CalibrationFromCounts(*counts) : std::nullopt;
  if (!result) {
    ShowWarning(session.Ui(), counts ? "Calibration failed: the real-time clock gave no usable count."
                                     : "Calibration failed: the driver did not answer the timing request.");
  }
  return result;
}

// The delay test's loop, in pieces between looks at the break flag; the loops run.
std::uint64_t StoppableClockLoops(Session& session, std::uint64_t loops) {
  std::uint64_t ran = 0;
  while (ran < loops && !session.BreakFlag.IsSet()) {
    const std::uint64_t piece = std::min(kLoopsPerBreakCheck, loops - ran);
    ClockLoops(session, piece);
    ran += piece;
  }
  return ran;
}

DelayTestResult CheckDelayCalibration(Session& session, std::uint32_t delay) {
  ShowWarning(session.Ui(), "This test have to be 5 seconds exactly,\rotherwise the calibration is not correct!");
  DelayTestResult result;
  result.loops = MicrosecondsToLoops(delay, 5'000'000);
  CalibratingForm& form = session.calibratingForm;
  const std::string caption = form.Caption();
  session.BreakFlag.Clear();
  session.Ui().Beep();
  const std::uint64_t start = session.Platform().TimeNanoseconds();
  form.SetCaption(kTestingText);
  form.ShowAndRepaint();
  std::future<std::uint64_t> loop =
      std::async(std::launch::async, [&session, loops = result.loops] { return StoppableClockLoops(session, loops); });
  while (loop.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) session.ProcessMessages();
  std::exception_ptr fault;
  try {
    result.ran = loop.get();
  } catch (...) {
    fault = std::current_exception();
  }
  result.nanoseconds = session.Platform().TimeNanoseconds() - start;
  session.Ui().Beep();
  form.Close();
  form.SetCaption(caption);
  if (fault) std::rethrow_exception(fault);
  result.stopped = result.ran < result.loops;
  session.BreakFlag.Clear();
  return result;
}

}  // namespace tormix
