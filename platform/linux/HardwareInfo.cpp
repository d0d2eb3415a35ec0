#include "platform/linux/HardwareInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/linux/LinuxFiles.h"
#include "platform/linux/PortInstructions.h"

namespace tormix::linuxpc {

namespace {

bool IsCharacterDevice(const std::string& path) {
  struct stat node {};
  return stat(path.c_str(), &node) == 0 && S_ISCHR(node.st_mode);
}

bool MayReadAndWrite(const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; }

std::string Leaf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The first number of a sysfs or procfs file (decimal, or hexadecimal with 0x), or 0.
std::uint16_t ReadBase(const std::string& file) {
  std::ifstream in(file);
  std::string word;
  if (!(in >> word)) return 0;
  try {
    const unsigned long value = std::stoul(word, nullptr, 0);
    return value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool MayUsePortInstructions() {
  PortInstructions& instructions = ProcessorPortInstructions();
  if (instructions.Permit(0x80, 1, true) != 0) return false;
  instructions.Permit(0x80, 1, false);
  return true;
}

void ProbePrinterPort(PortReport& report, bool portRights) {
  const std::string leaf = Leaf(report.path);
  if (leaf.rfind("parport", 0) == 0) report.base = ReadBase("/proc/sys/dev/parport/" + leaf + "/base-addr");
  if (MayReadAndWrite(report.path)) {
    report.usable.push_back("ppdev");
  } else {
    report.notUsable.push_back("ppdev: no read and write access to " + report.path + " (join the lp group)");
  }
  if (report.base == 0) {
    report.notUsable.push_back("direct: the kernel names no I/O base for it");
  } else if (portRights) {
    report.usable.push_back("direct");
  } else {
    report.notUsable.push_back("direct: no right to use I/O ports (root or CAP_SYS_RAWIO)");
  }
}

void ProbeSerialPort(PortReport& report, bool portRights) {
  const std::string leaf = Leaf(report.path);
  // A ttyS node without a UART behind it reports type 0 (none).
  if (ReadBase("/sys/class/tty/" + leaf + "/type") != 0) report.base = ReadBase("/sys/class/tty/" + leaf + "/port");
  if (MayReadAndWrite(report.path)) {
    report.usable.push_back("serial API (direct, ppdev)");
  } else {
    report.notUsable.push_back("serial API: no read and write access to " + report.path + " (join the dialout group)");
  }
  if (report.base == 0) {
    report.notUsable.push_back("UART registers: no 16550 at an I/O base (a USB adapter has none)");
  } else if (portRights) {
    report.usable.push_back("UART registers (direct)");
  } else {
    report.notUsable.push_back("UART registers: no right to use I/O ports (root or CAP_SYS_RAWIO)");
  }
}

}  // namespace

std::vector<PortReport> ProbePorts(const std::map<std::string, std::string>& devicePaths) {
  const bool portRights = MayUsePortInstructions();
  std::vector<PortReport> reports;
  std::vector<std::string> named;
  for (const char* name : {"LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"}) {
    PortReport report;
    report.name = name;
    const auto configured = devicePaths.find(name);
    report.path = configured != devicePaths.end() ? configured->second : LinuxFiles::DevicePath(name);
    report.present = IsCharacterDevice(report.path);
    named.push_back(report.path);
    if (report.present) {
      if (report.name.rfind("LPT", 0) == 0) {
        ProbePrinterPort(report, portRights);
      } else {
        ProbeSerialPort(report, portRights);
      }
    }
    reports.push_back(std::move(report));
  }
  std::vector<std::string> adapters;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string leaf = entry.path().filename().string();
    if (leaf.rfind("ttyUSB", 0) == 0 || leaf.rfind("ttyACM", 0) == 0) adapters.push_back(entry.path().string());
  }
  std::sort(adapters.begin(), adapters.end());
  for (const std::string& path : adapters) {
    if (std::find(named.begin(), named.end(), path) != named.end()) continue;
    PortReport report;
    report.path = path;
    report.present = IsCharacterDevice(path);
    if (report.present) ProbeSerialPort(report, portRights);
    reports.push_back(std::move(report));
  }
  return reports;
}

}  // namespace tormix::linuxpc
