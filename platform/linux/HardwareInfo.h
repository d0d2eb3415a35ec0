#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tormix::linuxpc {

// One printer or serial port of this machine as the real-port backends would find it,
// learnt from the device nodes and sysfs only: a tty is never opened, since that would
// raise DTR and RTS, which are adapter lines.
struct PortReport {
  std::string name;  // "LPT1", "COM2", or empty for a node with no port name of its own
  std::string path;  // its device node
  bool present = false;
  std::uint16_t base = 0;  // its I/O base where the kernel names one, else 0
  // What reaches it: one line per way ("ppdev", "direct: serial API" ...), or why not.
  std::vector<std::string> usable;
  std::vector<std::string> notUsable;
};

// LPT1..LPT4, COM1..COM4 (each by its usual node or the one `devicePaths` gives it), then
// every USB serial adapter (/dev/ttyUSB*, /dev/ttyACM*) no name leads to.
std::vector<PortReport> ProbePorts(const std::map<std::string, std::string>& devicePaths);

}  // namespace tormix::linuxpc
