/*
 * Puts the driver on a simulated PC, installs and starts it through the service manager, and turns
 * requests to its device into plain calls that return a system error code. A test normally calls
 * StartAndOpen first, then Control or Read on the one open handle, and ProgramMay to see which
 * ports user mode can reach. Packed builds the input bytes of a request.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/abi/tormixio.h"
#include "platform/PlatformFault.h"
#include "platform/simpc/SimPc.h"
#include "ports/NTDriver.h"

namespace tormix::fixtures {

inline const std::string kDriverPath = std::string(TORMIX_PROGRAM_DIR) + "/tormixio.so";

inline simpc::SimPcConfig DriverPcConfig() {
  simpc::SimPcConfig config;
  config.rtcStartUnixSeconds = 0;
  return config;
}

// A request's input, packed little-endian as the driver reads it.
struct Packed {
  std::vector<std::uint8_t> bytes;
  // Returns the object itself, so fields can be chained in the order the driver reads them.
  Packed& U8(std::uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  // Low byte first: U16(0x1234) appends 0x34, then 0x12. U32 builds on this, so 0x12345678 becomes
  // 78 56 34 12.
  Packed& U16(std::uint16_t value) { return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8)); }
  Packed& U32(std::uint32_t value) { return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16)); }
};

// The driver installed and started as a service on a simulated PC, as the program does it,
// with the program's requests and reads as plain calls returning the system error code.
class DriverBench {
 public:
  explicit DriverBench(simpc::SimPcConfig config = DriverPcConfig()) : pc_(std::move(config)) {}
  ~DriverBench() { Close(); }

  simpc::SimPc& Pc() { return pc_; }

  std::uint32_t Start() {
    ServiceManager& services = pc_.Services();
    const ServiceHandle manager = services.OpenManager(serviceaccess::kManagerAllAccess);
    if (manager == kInvalidServiceHandle) return services.LastError();
    ServiceConfig config;
    config.name = kDriverServiceName;
    config.binaryPath = kDriverPath;
    ServiceHandle service = services.CreateService(manager, config, serviceaccess::kServiceAllAccess);
    // Creating fails when the service is already registered, as on a second Start() after Stop();
    // the existing one is then opened instead.
    if (service == kInvalidServiceHandle) {
      service = services.OpenService(manager, kDriverServiceName, serviceaccess::kServiceAllAccess);
    }
    // The error is fetched before the handles are closed, so it is the one StartService left and
    // not that of a later call.
    const std::uint32_t error = services.StartService(service) ? syserror::kSuccess : services.LastError();
    services.CloseServiceHandle(service);
    services.CloseServiceHandle(manager);
    return error;
  }

  // Leaves handle_ as it is: an open device handle stays open until Close().
  std::uint32_t Stop() {
    ServiceManager& services = pc_.Services();
    const ServiceHandle manager = services.OpenManager(serviceaccess::kManagerConnect);
    const ServiceHandle service = services.OpenService(manager, kDriverServiceName, serviceaccess::kServiceStop);
    const std::uint32_t error = services.StopService(service) ? syserror::kSuccess : services.LastError();
    services.CloseServiceHandle(service);
    services.CloseServiceHandle(manager);
    return error;
  }

  // Starts the driver and opens its device; false when either fails.
  bool StartAndOpen() { return Start() == syserror::kSuccess && Open(); }

  // Replaces handle_ without closing it, so an open device needs Close() first.
  bool Open() {
    handle_ = pc_.Files().Open(kDriverDeviceName);
    return handle_ != kInvalidFileHandle;
  }

  // Resetting the handle makes a second call do nothing, which the destructor relies on after an
  // explicit Close().
  void Close() {
    if (handle_ != kInvalidFileHandle) pc_.Files().Close(handle_);
    handle_ = kInvalidFileHandle;
  }

  // The size of `output` on entry is the room offered to the driver; on return it is cut to the
  // bytes given back, so a buffer of 16 with 4 returned ends with size 4. Without `output` the
  // room is 0.
  std::uint32_t Control(std::uint32_t code, const Packed& input = {}, std::vector<std::uint8_t>* output = nullptr) {
    std::uint32_t returned = 0;
    const bool ok = pc_.Files().DeviceControl(handle_, code, input.bytes.data(),
                                              static_cast<std::uint32_t>(input.bytes.size()),
                                              output ? output->data() : nullptr,
                                              output ? static_cast<std::uint32_t>(output->size()) : 0, &returned);
    if (output) output->resize(returned);
    return ok ? syserror::kSuccess : pc_.Files().LastError();
  }

  // Unlike Control, this leaves the buffer's size alone; `count` tells how much of it was filled.
  std::uint32_t Read(std::vector<std::uint8_t>& buffer, std::uint32_t* count) {
    const bool ok = pc_.Files().Read(handle_, buffer.data(), static_cast<std::uint32_t>(buffer.size()), count);
    return ok ? syserror::kSuccess : pc_.Files().LastError();
  }

  // Whether the program's process may touch `port` from user mode now.
  bool ProgramMay(std::uint16_t port) {
    // Tries a real one-byte read on the simulated port and takes the fault as the refusal, so the
    // read has its usual effect on the device there.
    try {
      pc_.ProgramPorts().In8(port);
      return true;
    } catch (const PlatformFault&) {
      return false;
    }
  }

  // The input is the program's process id as four bytes. The result is dropped; ProgramMay shows
  // whether the grant took effect.
  void Grant() { Control(tormixio::IOCTL_GRANT_IO, Packed{}.U32(pc_.Config().programProcessId)); }

 private:
  // The destructor closes handle_ in its body, while this PC still exists.
  simpc::SimPc pc_;
  FileHandle handle_ = kInvalidFileHandle;
};

}  // namespace tormix::fixtures
