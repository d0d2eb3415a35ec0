#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// The adapter's port and timing settings, kept in the settings section "Controller".
// `Delay` and `CycleTime` are unsigned 32-bit values, so a hand-edited setting can neither
// go negative nor wrap a loop count.
struct PortSettings {
  std::uint32_t CycleTime = 0;  // one capture iteration in nanoseconds (the sample period)
  std::uint32_t Delay = 0;      // iterations per second of the delay loop
  std::string PrinterPort = "LPT1";
  std::uint16_t PrinterPortAddress = 0;
  std::string ComPort = "COM2";
  std::uint16_t ComPortAddress = 0;
  bool TormixSerialProgrammer = false;
};

}  // namespace tormix
