// tormixio: the port driver. It gives the program's process the I/O ports by installing a
// permission map for it, and runs the two loops that must run with interrupts disabled: the
// analyser's capture of the printer port's status lines and the timing of two fixed loops
// against the real-time clock's once-per-second update flag.
//
// Everything the driver keeps lives in one DriverState made at the entry and freed at
// unload, so a stop and a start always give a freshly loaded driver.

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "driver/CaptureLoop.h"
#include "driver/abi/tormixio.h"
#include "platform/kernel.h"

namespace tormix::tormixio {
namespace {

using namespace kernel;

constexpr const char* kDeviceName = "\\Device\\tormixio";
constexpr const char* kLinkName = "\\DosDevices\\tormixio";

// The real-time clock the timing read counts against. These are the driver's own view of
// the PC, not part of what it shares with the program: the timing request's clock word is
// kept but never consulted.
constexpr std::uint16_t kRtcIndexPort = 0x70;
constexpr std::uint16_t kRtcDataPort = 0x71;
constexpr std::uint8_t kRtcRegisterC = 0x0C;
constexpr std::uint8_t kRtcUpdateEnded = 0x10;

// A clock that never ticks must not keep interrupts off for ever. A second is at most a
// few million accesses to the clock's ports on any PC (each is an ISA-speed bus cycle), so
// no wait for the flag and no count of one second gets anywhere near this many iterations.
constexpr std::uint32_t kMaxIterationsPerSecond = 1u << 23;

// The firmware's record of the first printer port: the word at real-mode 0040:0008.
constexpr std::uint64_t kFirmwareLpt1Base = 0x408;

struct DriverState {
  Kernel* kernel = nullptr;
  DeviceObject* device = nullptr;
  std::uint8_t* ioMap = nullptr;  // kIoAccessMapBytes of non-cached memory; a set bit denies
  std::uint32_t readRequest = 0;  // the setup request a read answers; 0 before any
  std::uint32_t sampleLimit = 0;  // N
  std::uint16_t samplePort = 0;
  std::uint8_t xorMask = 0;
  std::uint8_t andMask = 0;
  std::uint16_t timingWord = 0;  // kept, never consulted: the timing always uses kRtcIndexPort
  std::uint8_t flagByte = 0;
  // Where the timing loop's capture-like body stores its entry.
  std::uint32_t scratchTime = 0;
  std::uint8_t scratchValue = 0;
};

DriverState& StateOf(DeviceObject& device) { return *static_cast<DriverState*>(device.driver->driverContext); }

NtStatus Complete(DriverState& state, IoRequest& request, NtStatus status, std::uint64_t information = 0) {
  request.status = status;
  request.information = information;
  state.kernel->CompleteRequest(request);
  return status;
}

// ---- Control requests ------------------------------------------------------------------

// Installs the map for the requesting process. An id of another process, or one that can
// not be looked up, changes nothing: the driver hands ports to its caller only.
void GrantIo(DriverState& state, std::uint32_t processId) {
  Kernel& kernel = *state.kernel;
  Process* process = nullptr;
  if (!Succeeded(kernel.LookupProcessByProcessId(processId, &process)) || !process) return;
  if (processId == kernel.CurrentProcessId() && kernel.Ke386SetIoAccessMap(1, state.ioMap)) {
    kernel.Ke386IoSetAccessProcess(process, 1);
  }
  kernel.DereferenceProcess(process);
}

// The base of the first printer port as the firmware recorded it, 0 where it recorded none
// (or its data area can not be read).
std::uint16_t FirmwareLpt1Base(Kernel& kernel) {
  std::uint8_t word[2] = {0, 0};
  if (!kernel.ReadPhysicalMemory(kFirmwareLpt1Base, word, sizeof word)) return 0;
  return LoadU16(word);
}

// Every request whose input (or, for request 8, output) is shorter than its layout
// completes with an invalid-parameter status and count 0, and changes nothing. A known
// request that fits completes with success, and so does an unknown code. A setup request
// chooses what the next reads return.
NtStatus DispatchDeviceControl(DeviceObject& device, IoRequest& request) {
  DriverState& state = StateOf(device);
  const auto* input = static_cast<const std::uint8_t*>(request.systemBuffer);
  auto fits = [&](std::uint32_t bytes) { return request.inputLength >= bytes && (bytes == 0 || input); };
  auto refuse = [&] { return Complete(state, request, kStatusInvalidParameter); };

  switch (request.controlCode) {
    case IOCTL_GRANT_IO:
      if (!fits(grantio::kBytes)) return refuse();
      GrantIo(state, LoadU32(input + grantio::kProcessId));
      break;
    case IOCTL_GET_LPT1_BASE: {
      if (request.outputLength < lpt1base::kBytes || !request.systemBuffer) return refuse();
      StoreU16(static_cast<std::uint8_t*>(request.systemBuffer), FirmwareLpt1Base(*state.kernel));
      return Complete(state, request, kStatusSuccess, lpt1base::kBytes);
    }
    case IOCTL_WRITE_PORT:
      if (!fits(writeport::kBytes)) return refuse();
      state.kernel->WritePortUchar(LoadU16(input + writeport::kPort), input[writeport::kValue]);
      break;
    case IOCTL_DENY_ALL_PORTS:
      std::memset(state.ioMap, 0xFF, kIoAccessMapBytes);
      break;
    case IOCTL_ALLOW_ALL_PORTS:
      std::memset(state.ioMap, 0x00, kIoAccessMapBytes);
      break;
    case IOCTL_SET_MAP_BYTE: {
      if (!fits(setmapbyte::kBytes)) return refuse();
      // The index is a 16-bit number but the map has 8192 bytes: one beyond it is refused
      // and the map stays as it was.
      const std::uint16_t index = LoadU16(input + setmapbyte::kIndex);
      if (index >= kIoAccessMapBytes) return refuse();
      state.ioMap[index] = input[setmapbyte::kValue];
      break;
    }
    case IOCTL_SETUP_CAPTURE:
      if (!fits(setupcapture::kBytes)) return refuse();
      state.sampleLimit = LoadU32(input + setupcapture::kSampleCount);
      state.samplePort = LoadU16(input + setupcapture::kPort);
      state.andMask = input[setupcapture::kAndMask];
      state.xorMask = input[setupcapture::kXorMask];
      if (state.sampleLimit > 1) state.readRequest = IOCTL_SETUP_CAPTURE;
      break;
    case IOCTL_SETUP_TIMING:
      if (!fits(setuptiming::kBytes)) return refuse();
      state.samplePort = LoadU16(input + setuptiming::kPort);
      state.timingWord = LoadU16(input + setuptiming::kClockWord);
      state.readRequest = IOCTL_SETUP_TIMING;
      break;
    case IOCTL_SETUP_FLAG_READ:
      if (!fits(setupflagread::kBytes)) return refuse();
      state.flagByte = input[setupflagread::kFlag];
      state.readRequest = IOCTL_SETUP_FLAG_READ;
      break;
    default:
      break;
  }
  return Complete(state, request, kStatusSuccess);
}

// ---- Reads -----------------------------------------------------------------------------

// The capture read. The buffer is checked before interrupts go off: one shorter than the
// 5*N bytes the result needs is refused with count 0 and left untouched, instead of being
// written past its end.
NtStatus CaptureRead(DriverState& state, IoRequest& request) {
  const std::uint32_t n = state.sampleLimit;
  if (n < 2) return Complete(state, request, kStatusSuccess, 0);
  const std::uint64_t needed = captureread::Bytes(n);
  if (!request.userBuffer || request.readLength < needed) return Complete(state, request, kStatusBufferTooSmall, 0);

  auto* buffer = static_cast<std::uint8_t*>(request.userBuffer);
  Kernel& kernel = *state.kernel;
  const auto statusPort = static_cast<std::uint16_t>(state.samplePort + 1);
  // Interrupts go off on the executing processor only; another processor's work can still
  // stretch an iteration, which the calibrated period does not know about.
  kernel.DisableInterrupts();
  std::memset(buffer, 0, static_cast<std::size_t>(needed));
  CaptureRun<std::uint32_t> run{buffer + captureread::CounterAt(0), buffer + captureread::ValueAt(n, 0), n - 1,
                                state.xorMask, state.andMask};
  const std::uint32_t count = Capture(run, [&] { return kernel.ReadPortUchar(statusPort); });
  kernel.EnableInterrupts();
  return Complete(state, request, kStatusSuccess, count);
}

// Reads the clock's register C until its update-ended flag shows, at most a second's worth
// of iterations. False when the flag never came.
bool WaitForUpdate(Kernel& kernel) {
  for (std::uint32_t i = 0; i < kMaxIterationsPerSecond; ++i) {
    if (kernel.ReadPortUchar(kRtcDataPort) & kRtcUpdateEnded) return true;
  }
  return false;
}

struct TimingCounts {
  std::uint32_t count1 = 0;
  std::uint32_t count2 = 0;
};

// The two loops, each counted over one second between two updates of the clock. Both
// counts stay 0 when the clock does not tick, which the calibration takes as a failure.
TimingCounts TimeLoops(DriverState& state) {
  Kernel& kernel = *state.kernel;
  kernel.WritePortUchar(kRtcIndexPort, kRtcRegisterC);
  kernel.ReadPortUchar(kRtcDataPort);  // discards a flag that is already pending
  if (!WaitForUpdate(kernel)) return {};

  std::uint32_t count1 = 0;
  bool ticked = false;
  do {
    kernel.WritePortUchar(kRtcIndexPort, kRtcRegisterC);
    ++count1;
    ticked = (kernel.ReadPortUchar(kRtcDataPort) & kRtcUpdateEnded) != 0;
  } while (!ticked && count1 < kMaxIterationsPerSecond);
  if (!ticked) return {};

  kernel.ReadPortUchar(kRtcDataPort);
  if (!WaitForUpdate(kernel)) return {};

  // The capture iteration without a change: with an AND mask of 0 every sample equals the
  // run in progress, so the entry index never moves off the scratch entry.
  CaptureRun<std::uint32_t> scratch{reinterpret_cast<std::uint8_t*>(&state.scratchTime), &state.scratchValue,
                                    std::numeric_limits<std::uint32_t>::max(), 0, 0};
  std::uint32_t count2 = 0;
  ticked = false;
  do {
    CaptureIteration(scratch, kernel.ReadPortUchar(state.samplePort));
    ++count2;
    kernel.WritePortUchar(kRtcIndexPort, kRtcRegisterC);
    ticked = (kernel.ReadPortUchar(kRtcDataPort) & kRtcUpdateEnded) != 0;
  } while (!ticked && count2 < kMaxIterationsPerSecond);
  if (!ticked) return {};
  return {count1, count2};
}

NtStatus TimingRead(DriverState& state, IoRequest& request) {
  if (!request.userBuffer || request.readLength < timingread::kBytes) {
    return Complete(state, request, kStatusBufferTooSmall, 0);
  }
  state.kernel->DisableInterrupts();
  const TimingCounts counts = TimeLoops(state);
  state.kernel->EnableInterrupts();
  auto* buffer = static_cast<std::uint8_t*>(request.userBuffer);
  StoreU32(buffer + timingread::kCount1, counts.count1);
  StoreU32(buffer + timingread::kCount2, counts.count2);
  return Complete(state, request, kStatusSuccess, timingread::kBytes);
}

// The flag word: 0x0040 with the flag byte in its high byte, so 0x0040 while the flag is 0.
NtStatus FlagWordRead(DriverState& state, IoRequest& request) {
  if (!request.userBuffer || request.readLength < flagread::kBytes) {
    return Complete(state, request, kStatusBufferTooSmall, 0);
  }
  StoreU16(static_cast<std::uint8_t*>(request.userBuffer), static_cast<std::uint16_t>(0x0040 | (state.flagByte << 8)));
  return Complete(state, request, kStatusSuccess, flagread::kBytes);
}

NtStatus DispatchRead(DeviceObject& device, IoRequest& request) {
  DriverState& state = StateOf(device);
  switch (state.readRequest) {
    case IOCTL_SETUP_CAPTURE: return CaptureRead(state, request);
    case IOCTL_SETUP_TIMING: return TimingRead(state, request);
    case IOCTL_SETUP_FLAG_READ: return FlagWordRead(state, request);
    default: return Complete(state, request, kStatusSuccess, 0);
  }
}

NtStatus DispatchCreate(DeviceObject& device, IoRequest& request) {
  return Complete(StateOf(device), request, kStatusSuccess, 0);
}

// ---- Load and unload -------------------------------------------------------------------

void Release(DriverState* state) {
  if (state->ioMap) state->kernel->FreeNonCachedMemory(state->ioMap, kIoAccessMapBytes);
  delete state;
}

void Unload(DriverObject& driver) {
  auto* state = static_cast<DriverState*>(driver.driverContext);
  Kernel& kernel = *state->kernel;
  kernel.FreeNonCachedMemory(state->ioMap, kIoAccessMapBytes);
  state->ioMap = nullptr;
  kernel.DeleteSymbolicLink(kLinkName);
  kernel.DeleteDevice(state->device);
  driver.driverContext = nullptr;
  Release(state);
}

}  // namespace
}  // namespace tormix::tormixio

extern "C" {

// The version record (a const object would otherwise stay local to this file).
__attribute__((visibility("default"))) extern const tormix::kernel::DriverVersionInfo DriverVersion;
const tormix::kernel::DriverVersionInfo DriverVersion{
    "TORMIXIO - I/O Port Driver", "TORMIXIO Driver", "tormixio.sys", "tormixio.sys", "1.0", "1.0", {1, 0, 0, 0}};

// Loads the driver: the map (every port denied), the device and its link. On a failure
// everything taken so far is released again and the status returned.
__attribute__((visibility("default"))) tormix::kernel::NtStatus DriverEntry(tormix::kernel::Kernel& kernel,
                                                                          tormix::kernel::DriverObject& driver) {
  using namespace tormix::kernel;
  using namespace tormix::tormixio;
  auto* state = new (std::nothrow) DriverState;
  if (!state) return kStatusInsufficientResources;
  state->kernel = &kernel;
  state->ioMap = static_cast<std::uint8_t*>(kernel.AllocateNonCachedMemory(kIoAccessMapBytes));
  if (!state->ioMap) {
    Release(state);
    return kStatusInsufficientResources;
  }
  std::memset(state->ioMap, 0xFF, kIoAccessMapBytes);

  // The handlers are in place before the device can be opened at all.
  driver.driverContext = state;
  driver.majorFunction[kMajorCreate] = DispatchCreate;
  driver.majorFunction[kMajorRead] = DispatchRead;
  driver.majorFunction[kMajorDeviceControl] = DispatchDeviceControl;
  driver.driverUnload = Unload;

  NtStatus status = kernel.CreateDevice(driver, 0, kDeviceName, kFileDeviceUnknown, 0, false, &state->device);
  if (Succeeded(status)) {
    status = kernel.CreateSymbolicLink(kLinkName, kDeviceName);
    if (!Succeeded(status)) kernel.DeleteDevice(state->device);
  }
  if (!Succeeded(status)) {
    driver = DriverObject{};
    Release(state);
  }
  return status;
}

}  // extern "C"
