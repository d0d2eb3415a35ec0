#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cpu.h"
#include "platform/PlatformFamily.h"
#include "platform/PortBus.h"
#include "platform/ProcessControl.h"
#include "platform/simpc/CmosClock.h"
#include "platform/simpc/IoPermissionMap.h"
#include "platform/simpc/PrinterPort.h"
#include "platform/simpc/SimBus.h"
#include "platform/simpc/SimFiles.h"
#include "platform/simpc/SimKernel.h"
#include "platform/simpc/SimSerialDriver.h"
#include "platform/simpc/SimServices.h"
#include "platform/simpc/Uart16550.h"
#include "platform/simpc/VirtualClock.h"

namespace tormix::simpc {

struct SimPortConfig {
  std::string name;  // "LPT1" .. "LPT4", "COM1" .. "COM4"
  std::uint16_t base;
};

struct SimPcConfig {
  PlatformFamily family = PlatformFamily::Nt;
  Pacing pacing = Pacing::Fast;
  VirtualTime busCost = kDefaultBusCost;
  std::vector<SimPortConfig> printerPorts{{"LPT1", 0x378}};
  std::vector<SimPortConfig> serialPorts{{"COM1", 0x3F8}, {"COM2", 0x2F8}};
  std::uint32_t programProcessId = 1000;
  // What the CMOS clock shows at power-on (UTC seconds since 1970); the host's time when
  // not given.
  std::optional<std::int64_t> rtcStartUnixSeconds;

  // The machine as it may be found, for the cases the program must survive.
  bool administrator = true;        // the program may install and start services
  bool ioAccessMaps = true;         // the kernel offers the x86 I/O permission map routines
  std::size_t nonCachedMemory = 1 << 20;  // non-cached memory the kernel can hand out
  bool rtcRunning = true;           // false: the clock's oscillator is stopped
  // The host's throttle of real-time threads, as a real Linux host may have it; none: not throttled.
  std::optional<RealtimeBudget> realtimeThrottle;
};

// The simulated PC: the shared clock, the port bus with the CMOS clock, the printer ports
// and the serial ports' UARTs on it (each with the system's serial driver on top), the
// processor's interrupt flag, the program's process with its I/O permission map, and the
// kernel with its service manager. On the NT family the process may touch no port until a
// map is installed for it; on the 9x family it may touch every port.
class SimPc {
 public:
  explicit SimPc(SimPcConfig config);
  ~SimPc();
  SimPc(const SimPc&) = delete;
  SimPc& operator=(const SimPc&) = delete;

  const SimPcConfig& Config() const { return config_; }
  PlatformFamily Family() const { return config_.family; }
  VirtualClock& Clock() { return clock_; }
  SimBus& Bus() { return bus_; }

  PortBus& ProgramPorts();  // accesses of the program's process, checked against its map
  PortBus& KernelPorts();   // kernel-mode accesses, past any map
  Cpu& Processor();
  ProcessControl& Process();
  // The namespace of devices that open by name; the configured LPT and COM ports are in it.
  SimFiles& Files() { return files_; }
  // The kernel that runs driver modules, and the service manager that starts them.
  SimKernel& Kernel() { return *kernel_; }
  SimServices& Services() { return *services_; }

  // The system's serial API on the COM ports that Files() opens.
  SerialPorts& Serial() { return serial_; }

  PrinterPort* FindPrinterPort(std::string_view name);
  const std::vector<std::unique_ptr<PrinterPort>>& PrinterPorts() const { return printerPorts_; }

  Uart16550* FindUart(std::string_view name);
  const std::vector<std::unique_ptr<Uart16550>>& Uarts() const { return uarts_; }

  // Makes `map` the permission map of process `processId` (a copy, taken now). False, and
  // nothing changed, when no such process exists.
  bool InstallIoMap(std::uint32_t processId, const IoPermissionMap& map);
  // A copy of the program process's current map (every bit clear on the 9x family).
  IoPermissionMap ProgramIoMap() const;

  std::string Describe() const;

 private:
  class ProcessPorts;
  class KernelPortAccess;
  class SimCpu;
  class SimProcess;

  SimPcConfig config_;
  VirtualClock clock_;
  SimBus bus_;
  CmosClock cmos_;
  std::vector<std::unique_ptr<PrinterPort>> printerPorts_;
  std::vector<std::unique_ptr<Uart16550>> uarts_;
  std::vector<std::unique_ptr<SimSerialDriver>> serialDrivers_;
  SimFiles files_;  // after the ports: an open port's instance goes before its chip
  SimSerialPorts serial_{files_};
  IoPermissionMap programMap_;
  std::unique_ptr<ProcessPorts> programPorts_;
  std::unique_ptr<KernelPortAccess> kernelPorts_;
  std::unique_ptr<SimCpu> cpu_;
  std::unique_ptr<SimProcess> process_;
  std::unique_ptr<SimKernel> kernel_;
  std::unique_ptr<SimServices> services_;
};

}  // namespace tormix::simpc
