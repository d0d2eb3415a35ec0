#include "analyser/Capture.h"

#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "analyser/AnalyserSettings.h"
#include "driver/abi/tormixio.h"
#include "ports/LptPins.h"
#include "ports/UserModeCapture.h"
#include "session/HardwareBusy.h"

namespace tormix {

namespace {

// Status bits 6..4 come through inverting buffers; bit 7 the port inverts itself.
constexpr std::uint8_t kInversionMask = 0x70;

// What the capture tells the user and the run dialog happens on the user-interface thread:
// a capture may run on a worker while the dialog waits (Post runs at once on that thread,
// and where the front end has no user-interface thread to send to).
void OnUi(Session& session, std::function<void()> task) {
  if (UiThread* ui = session.MainThread()) {
    ui->Post(std::move(task));
  } else {
    task();
  }
}

void Tell(Session& session, std::string line) {
  OnUi(session, [&session, line = std::move(line)] { session.Messages().AddMessage(line); });
}

struct Captured {
  std::vector<std::uint32_t> times;
  std::vector<std::uint8_t> values;
};

// The driver's capture: request 32, then a read of N counters and N values. None when the
// driver refused either, or reported more events than the buffer holds.
std::optional<std::uint32_t> DriverCapture(Session& session, std::uint32_t n, std::uint8_t mask, Captured& out) {
  using namespace tormixio;
  if (session.DriverHandle == kInvalidFileHandle) return std::nullopt;
  std::uint8_t request[setupcapture::kBytes];
  StoreU32(request + setupcapture::kSampleCount, n);
  StoreU16(request + setupcapture::kPort, session.portSettings.PrinterPortAddress);
  request[setupcapture::kAndMask] = mask;
  request[setupcapture::kXorMask] = kInversionMask;
  Files& files = session.FileSystem();
  std::uint32_t returned = 0;
  if (!files.DeviceControl(session.DriverHandle, IOCTL_SETUP_CAPTURE, request, sizeof request, nullptr, 0, &returned)) {
    return std::nullopt;
  }
  // One byte more than the layout, as the driver's callers have always passed.
  std::vector<std::uint8_t> result(static_cast<std::size_t>(captureread::Bytes(n)) + 1);
  std::uint32_t count = 0;
  if (!files.Read(session.DriverHandle, result.data(), static_cast<std::uint32_t>(result.size()), &count)) return std::nullopt;
  if (count >= n) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    out.times[i] = LoadU32(result.data() + captureread::CounterAt(i));
    out.values[i] = result[static_cast<std::size_t>(captureread::ValueAt(n, i))];
  }
  return count;
}

// Closes the run dialog and switches the supply off however the capture ends.
class CaptureScope {
 public:
  explicit CaptureScope(Session& session) : session_(session) {}
  ~CaptureScope() {
    Session& session = session_;
    OnUi(session, [&session] {
      if (session.runAnalyserForm.Visible()) session.runAnalyserForm.Close();
    });
    if (!powered_) return;
    try {
      tormix::PowerOff(session_);
    } catch (...) {
      // Already on the way out with the first failure; this one would hide it.
    }
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

  void SupplyOn() {
    tormix::PowerOn(session_);
    powered_ = true;
  }
  void SupplyOff() {
    powered_ = false;
    tormix::PowerOff(session_);
  }

 private:
  Session& session_;
  bool powered_ = false;
};

}  // namespace

bool RunCapture(Session& session, Recording& recording, std::uint32_t sizeBuffer) {
  HardwareBusyScope busy(session);
  CaptureScope scope(session);  // powers off before the hardware is given back
  if (!busy.Claimed()) {
    Tell(session, "Analyser: the adapter is busy with another operation; the recording is kept.");
    return false;
  }
  if (!RequirePrinterPort(session)) return false;
  const std::uint32_t n = ClampSizeBuffer(sizeBuffer);
  Captured captured;
  try {
    captured.times.resize(n);
    captured.values.resize(n);
  } catch (const std::bad_alloc&) {
    Tell(session, "Analyser: not enough memory for a buffer of " + std::to_string(n) + " events; the recording is kept.");
    return false;
  }

  RunAnalyserForm& form = session.runAnalyserForm;
  scope.SupplyOn();
  const std::uint8_t mask = form.ChannelMask();
  OnUi(session, [&form] { form.ShowRunning(); });
  std::optional<std::uint32_t> count;
  if (session.DirectPortAccess) {
    count = UserModeCapture(session.Ports(), session.Processor(), session.portSettings.PrinterPortAddress, mask,
                            kInversionMask, {captured.times.data(), captured.values.data(), n});
  } else {
    count = DriverCapture(session, n, mask, captured);
  }
  OnUi(session, [&session, &form] {
    session.Ui().Beep();
    form.ShowReady();
    form.Close();
  });
  scope.SupplyOff();

  if (!count) {
    Tell(session, "Analyser: the driver did not carry out the capture; the recording is kept.");
    return false;
  }
  captured.times.resize(*count);
  captured.values.resize(*count);
  captured.times.shrink_to_fit();
  captured.values.shrink_to_fit();
  // Markers belong to the events they were set on; a new capture has none.
  recording.SetEvents(std::move(captured.values), std::move(captured.times));
  recording.CycleTime = session.portSettings.CycleTime;
  recording.SetModified(true);
  return true;
}

}  // namespace tormix
