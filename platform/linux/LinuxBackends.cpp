#include "platform/linux/LinuxBackends.h"

#include <fstream>
#include <optional>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/linux/DirectPortBus.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSerialPorts.h"
#include "platform/linux/PpdevPortBus.h"
#include "platform/linux/SerialRegisterBus.h"

namespace tormix::linuxpc {

namespace {

// Linux user space cannot mask interrupts; the nearest equivalent is to run alone on the
// processor: the highest real-time priority with every page locked in memory. Without the
// right to do so the loop runs at normal priority, as it would on a busy machine.
class LinuxCpu : public Cpu {
 public:
  void DisableInterrupts() override {
    if (!enabled_) return;
    enabled_ = false;
    savedPolicy_ = sched_getscheduler(0);
    sched_getparam(0, &savedParam_);
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    sched_setscheduler(0, SCHED_FIFO, &param);
    mlockall(MCL_CURRENT | MCL_FUTURE);
  }
  void EnableInterrupts() override {
    if (enabled_) return;
    enabled_ = true;
    munlockall();
    if (savedPolicy_ >= 0) sched_setscheduler(0, savedPolicy_, &savedParam_);
  }
  bool InterruptsEnabled() const override { return enabled_; }

 private:
  bool enabled_ = true;
  int savedPolicy_ = -1;
  sched_param savedParam_{};
};

class LinuxProcess : public ProcessControl {
 public:
  std::uint32_t ProcessId() const override { return static_cast<std::uint32_t>(getpid()); }
  void SetPriorityClass(PriorityClass priority) override {
    static constexpr int kNice[] = {19, 0, -10, -20};
    // Quietly stays where it is without the right to raise the priority.
    if (setpriority(PRIO_PROCESS, 0, kNice[static_cast<int>(priority)]) == 0) priority_ = priority;
  }
  PriorityClass GetPriorityClass() const override { return priority_; }
  std::optional<RealtimeBudget> RealtimeThrottle() const override {
    const auto runtime = ReadNumber("/proc/sys/kernel/sched_rt_runtime_us");
    const auto period = ReadNumber("/proc/sys/kernel/sched_rt_period_us");
    // -1 lifts the limit; a system without the files does not throttle this way.
    if (!runtime || !period || *runtime < 0 || *runtime >= *period) return std::nullopt;
    return RealtimeBudget{*runtime, *period};
  }

 private:
  static std::optional<std::int64_t> ReadNumber(const char* path) {
    std::ifstream in(path);
    std::int64_t value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
  }

  PriorityClass priority_ = PriorityClass::Normal;
};

// What the two backends share: everything but the port bus.
class LinuxBackend : public Backend {
 public:
  explicit LinuxBackend(const BackendOptions& options) {
    for (const auto& [name, path] : options.devicePaths) files_.SetDevicePath(name, path);
  }
  PlatformFamily Family() const override { return PlatformFamily::Win9x; }
  Cpu& Processor() override { return cpu_; }
  ProcessControl& Process() override { return process_; }
  Files& FileSystem() override { return files_; }
  // As on the 9x family, there is no kernel driver of the program's, so no service.
  ServiceManager& Services() override { return services_; }
  SerialPorts& Serial() override { return serial_; }

 protected:
  std::string ProcessLine() const { return "Program process " + std::to_string(getpid()) + "\n"; }
  LinuxFiles files_;

 private:
  LinuxCpu cpu_;
  LinuxProcess process_;
  NoServiceManager services_;
  LinuxSerialPorts serial_{files_};
};

class DirectBackend : public LinuxBackend {
 public:
  DirectBackend(const BackendOptions& options, PortInstructions& instructions, TtyIo& tty)
      : LinuxBackend(options), ports_(instructions), registers_(ports_, files_, tty) {}
  std::string Name() const override { return "direct"; }
  PortBus& Ports() override { return registers_; }
  void UsePorts(const PortsInUse& ports) override {
    ports_.Allow(ports);
    registers_.Use(ports);
  }
  std::string Describe() const override {
    return "Linux PC: real I/O ports by port instructions, on the ports the settings name (the program runs "
           "the timing and capture loops itself)\n" + ProcessLine();
  }

 private:
  DirectPortBus ports_;
  SerialRegisterBus registers_;
};

class PpdevBackend : public LinuxBackend {
 public:
  PpdevBackend(const BackendOptions& options, ParportDevice& device, TtyIo& tty)
      : LinuxBackend(options),
        ports_(device, [this](const std::string& name) { return files_.PathOf(name); }),
        registers_(ports_, files_, tty) {}
  std::string Name() const override { return "ppdev"; }
  PortBus& Ports() override { return registers_; }
  void UsePorts(const PortsInUse& ports) override {
    ports_.Use(ports);
    registers_.Use(ports);
  }
  std::string Describe() const override {
    return "Linux PC: the printer port through ppdev, the clock by the monotonic clock (the program runs the "
           "timing and capture loops itself)\n" + ProcessLine();
  }

 private:
  PpdevPortBus ports_;
  SerialRegisterBus registers_;
};

}  // namespace

std::unique_ptr<Backend> CreateDirectBackend(const BackendOptions& options, PortInstructions& instructions, TtyIo& tty) {
  return std::make_unique<DirectBackend>(options, instructions, tty);
}

std::unique_ptr<Backend> CreatePpdevBackend(const BackendOptions& options, ParportDevice& device, TtyIo& tty) {
  return std::make_unique<PpdevBackend>(options, device, tty);
}

}  // namespace tormix::linuxpc
