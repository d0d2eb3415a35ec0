#include "platform/linux/LinuxBackend.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TORMIX_HAS_PORT_IO 1
#endif

#include "platform/PlatformFault.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSerialPorts.h"

namespace tormix::linuxpc {

namespace {

// Port instructions on the granted ports. The kernel grant is asked for on a port's first
// use, and a refusal is reported as a PlatformFault with the reason, never as the SIGSEGV
// an ungranted instruction would raise.
class LinuxPortBus : public PortBus {
 public:
  std::uint8_t In8(std::uint16_t port) override {
    Grant(port);
#ifdef TORMIX_HAS_PORT_IO
    return inb(port);
#else
    return 0xFF;
#endif
  }
  void Out8(std::uint16_t port, std::uint8_t value) override {
    Grant(port);
#ifdef TORMIX_HAS_PORT_IO
    outb(value, port);
#else
    (void)value;
#endif
  }

 private:
  void Grant(std::uint16_t port) {
    if (granted_[port >> 3] & (1u << (port & 7))) return;
    std::lock_guard<std::mutex> hold(lock_);
#ifdef TORMIX_HAS_PORT_IO
    // ioperm reaches the first 1024 ports; beyond them only the I/O privilege level does.
    const int result = port < 0x400 ? ioperm(port, 1, 1) : iopl(3);
    if (result != 0) {
      char text[160];
      std::snprintf(text, sizeof text, "No access to I/O port %04X: %s (the program needs the right to use the ports)",
                    port, std::strerror(errno));
      throw PlatformFault(text);
    }
    granted_[port >> 3] = static_cast<std::uint8_t>(granted_[port >> 3] | (1u << (port & 7)));
#else
    throw PlatformFault("This processor has no I/O port instructions");
#endif
  }

  std::mutex lock_;
  std::array<std::uint8_t, 8192> granted_{};
};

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

 private:
  PriorityClass priority_ = PriorityClass::Normal;
};

class LinuxBackend : public Backend {
 public:
  std::string Name() const override { return "linux"; }
  PlatformFamily Family() const override { return PlatformFamily::Win9x; }
  PortBus& Ports() override { return ports_; }
  Cpu& Processor() override { return cpu_; }
  ProcessControl& Process() override { return process_; }
  Files& FileSystem() override { return files_; }
  // Like the 9x family, Linux runs no kernel driver for the program: port access is the
  // process's own, so there is no service to install.
  ServiceManager& Services() override { return services_; }
  SerialPorts& Serial() override { return serial_; }
  std::string Describe() const override {
    return "Linux PC: real I/O ports by port instructions (the program runs the timing and "
           "capture loops itself)\nProgram process " + std::to_string(getpid()) + "\n";
  }

 private:
  LinuxPortBus ports_;
  LinuxCpu cpu_;
  LinuxProcess process_;
  LinuxFiles files_;
  NoServiceManager services_;
  LinuxSerialPorts serial_{files_};
};

}  // namespace

std::unique_ptr<Backend> CreateLinuxBackend(const BackendOptions&) {
  return std::make_unique<LinuxBackend>();
}

}  // namespace tormix::linuxpc
