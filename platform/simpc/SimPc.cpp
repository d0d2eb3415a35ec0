/*
 * Builds the simulated PC from its configuration and routes port accesses of the program and the
 * kernel to one shared bus. The constructor attaches the chips, registers the port names that can
 * be opened, then makes the kernel and, on top of it, the service manager. Small adapters decide
 * what an access is checked against: the program's go with its permission map, kernel accesses
 * with none. The map is shared state, replaced and copied with the bus held.
 */
#include "platform/simpc/SimPc.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace tormix::simpc {

// A null map means no check, which is how the 9x family gets free port access. On NT the pointer
// leads to the live map, not a copy, so a map installed later counts from the next access on.
class SimPc::ProcessPorts : public PortBus {
 public:
  explicit ProcessPorts(SimPc& pc) : pc_(pc) {}
  std::uint8_t In8(std::uint16_t port) override { return pc_.bus_.In8(port, Map()); }
  void Out8(std::uint16_t port, std::uint8_t value) override { pc_.bus_.Out8(port, value, Map()); }

 private:
  const IoPermissionMap* Map() const {
    return pc_.config_.family == PlatformFamily::Win9x ? nullptr : &pc_.programMap_;
  }
  SimPc& pc_;
};

class SimPc::KernelPortAccess : public PortBus {
 public:
  explicit KernelPortAccess(SimBus& bus) : bus_(bus) {}
  std::uint8_t In8(std::uint16_t port) override { return bus_.In8(port, nullptr); }
  void Out8(std::uint16_t port, std::uint8_t value) override { bus_.Out8(port, value, nullptr); }

 private:
  SimBus& bus_;
};

class SimPc::SimCpu : public Cpu {
 public:
  explicit SimCpu(SimBus& bus) : bus_(bus) {}
  void DisableInterrupts() override { bus_.SetInterruptsEnabled(false); }
  void EnableInterrupts() override { bus_.SetInterruptsEnabled(true); }
  bool InterruptsEnabled() const override { return bus_.InterruptsEnabled(); }

 private:
  SimBus& bus_;
};

// The simulated PC only records the priority class: its timing comes from the virtual
// clock, which no scheduler can disturb.
class SimPc::SimProcess : public ProcessControl {
 public:
  SimProcess(std::uint32_t id, std::optional<RealtimeBudget> throttle) : id_(id), throttle_(throttle) {}
  std::uint32_t ProcessId() const override { return id_; }
  std::optional<RealtimeBudget> RealtimeThrottle() const override { return throttle_; }
  void SetPriorityClass(PriorityClass priority) override { priority_.store(priority); }
  PriorityClass GetPriorityClass() const override { return priority_.load(); }

 private:
  std::uint32_t id_;
  std::optional<RealtimeBudget> throttle_;
  std::atomic<PriorityClass> priority_{PriorityClass::Normal};
};

namespace {
std::int64_t HostUnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

// Members are initialised in the order the class declares them, not the order of this list.
// config_ has to stay first, because later members read it and the parameter has been moved from.
SimPc::SimPc(SimPcConfig config)
    : config_(std::move(config)),
      clock_(config_.pacing, config_.busCost),
      bus_(clock_),
      cmos_(config_.rtcStartUnixSeconds.value_or(HostUnixSeconds()), config_.rtcRunning),
      programMap_(IoPermissionMap::DenyAll()),
      programPorts_(std::make_unique<ProcessPorts>(*this)),
      kernelPorts_(std::make_unique<KernelPortAccess>(bus_)),
      cpu_(std::make_unique<SimCpu>(bus_)),
      process_(std::make_unique<SimProcess>(config_.programProcessId, config_.realtimeThrottle)) {
  bus_.Attach(CmosClock::kIndexPort, 2, cmos_);
  for (const SimPortConfig& port : config_.printerPorts) {
    printerPorts_.push_back(std::make_unique<PrinterPort>(port.name, port.base));
    bus_.Attach(port.base, PrinterPort::kRegisterCount, *printerPorts_.back());
  }
  for (const SimPortConfig& port : config_.serialPorts) {
    // Each chip has its own heap allocation, so the reference held by its driver stays valid while
    // the vector grows.
    uarts_.push_back(std::make_unique<Uart16550>(port.name, port.base, bus_));
    bus_.Attach(port.base, Uart16550::kRegisterCount, *uarts_.back());
    serialDrivers_.push_back(std::make_unique<SimSerialDriver>(*uarts_.back(), bus_));
  }
  // A port that exists opens by its name; what an open instance offers beyond that comes
  // with the device behind it. A serial port's open claims its UART for the system's driver.
  auto plain = [](std::uint32_t*) { return std::make_unique<SimOpenDevice>(); };
  for (const SimPortConfig& port : config_.printerPorts) files_.Register(port.name, plain);
  for (auto& driver : serialDrivers_) {
    SimSerialDriver* serial = driver.get();
    files_.Register(serial->Uart().Name(), [serial](std::uint32_t* error) -> std::unique_ptr<SimOpenDevice> {
      *error = serial->Open();
      if (*error != syserror::kSuccess) return nullptr;
      return std::make_unique<SimSerialHandle>(*serial);
    });
  }
  kernel_ = std::make_unique<SimKernel>(*this);
  services_ = std::make_unique<SimServices>(*kernel_, config_.family, config_.administrator);
}

// Switching off: the program's handles close as its process ends, then every driver is
// unloaded, before the parts they use go.
SimPc::~SimPc() {
  // A driver with an open device is not unloaded until the last close, so the files have to go
  // first. Closing a COM port also still writes to its UART.
  files_.CloseAll();
  kernel_->UnloadAll();
}

PortBus& SimPc::ProgramPorts() { return *programPorts_; }
PortBus& SimPc::KernelPorts() { return *kernelPorts_; }
Cpu& SimPc::Processor() { return *cpu_; }
ProcessControl& SimPc::Process() { return *process_; }

namespace {
template <typename Port>
Port* Named(const std::vector<std::unique_ptr<Port>>& ports, std::string_view name) {
  // Names are compared exactly, including case; an unknown name gives null.
  for (const auto& port : ports) {
    if (port->Name() == name) return port.get();
  }
  return nullptr;
}
}  // namespace

PrinterPort* SimPc::FindPrinterPort(std::string_view name) { return Named(printerPorts_, name); }
Uart16550* SimPc::FindUart(std::string_view name) { return Named(uarts_, name); }

bool SimPc::InstallIoMap(std::uint32_t processId, const IoPermissionMap& map) {
  if (processId != config_.programProcessId) return false;
  // ProgramIoMap copies under the same hold, so it cannot see a half-replaced map. On the 9x
  // family the map is stored but not consulted.
  bus_.WithBusHeld([&] { programMap_ = map; });
  return true;
}

IoPermissionMap SimPc::ProgramIoMap() const {
  if (config_.family == PlatformFamily::Win9x) return IoPermissionMap::AllowAll();
  return bus_.WithBusHeld([&] { return programMap_; });
}

std::string SimPc::Describe() const {
  std::string text;
  char line[160];
  // A line keeps at most 159 characters and the rest is cut. Strings go in as c_str() since the
  // values pass through C varargs; a temporary string lives until the call has returned.
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    text += line;
    text += '\n';
  };
  const VirtualTime now = clock_.Now();
  add("Simulated PC: %s family, pacing %s, bus cost %llu ns per port access",
      std::string(PlatformFamilyName(config_.family)).c_str(),
      config_.pacing == Pacing::Fast ? "fast" : "realtime",
      static_cast<unsigned long long>(config_.busCost));
  // The fraction is padded to nine digits: 1,000,000,005 ns prints as 1.000000005, not 1.5.
  add("Virtual time: %llu.%09llu s after %llu port accesses",
      static_cast<unsigned long long>(now / kNanosecondsPerSecond),
      static_cast<unsigned long long>(now % kNanosecondsPerSecond),
      static_cast<unsigned long long>(bus_.AccessCount()));
  add("Interrupts: %s", bus_.InterruptsEnabled() ? "enabled" : "disabled");
  add("CMOS clock: ports %02X-%02X", CmosClock::kIndexPort, CmosClock::kDataPort);
  for (const auto& port : printerPorts_) {
    add("%s: base %03X, %s", port->Name().c_str(), port->Base(),
        port->Plugged() ? "adapter plugged in" : "nothing plugged in");
  }
  for (const auto& uart : uarts_) {
    add("%s: base %03X, 16550 UART, %s", uart->Name().c_str(), uart->Base(),
        uart->Connected() ? "peer connected" : "nothing connected");
  }
  const char* access = "every port";
  if (config_.family == PlatformFamily::Nt) {
    const IoPermissionMap map = ProgramIoMap();  // a copy: the driver may install a new one
    std::size_t allowed = 0;
    // The counter is wider than 16 bits because a 16-bit one would wrap to 0 before reaching 65536
    // and the loop would not end. A count from 1 to 65535 reads "some ports".
    for (unsigned port = 0; port < 65536; ++port) allowed += map.Allows(static_cast<std::uint16_t>(port));
    access = allowed == 65536 ? "every port" : allowed == 0 ? "no port" : "some ports";
  }
  add("Program process %u: priority %s, may access %s", config_.programProcessId,
      std::string(PriorityClassName(process_->GetPriorityClass())).c_str(), access);
  text += services_->Describe();
  text += kernel_->Describe();
  return text;
}

}  // namespace tormix::simpc
