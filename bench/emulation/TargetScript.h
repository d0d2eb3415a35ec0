#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// What the target system of the EEPROM emulator plays, one transaction a line. Numbers are
// hexadecimal without "0x", waits in milliseconds.

// I2C: "S" (START or repeated START), "P" (STOP), a byte sent (acknowledge expected), "rN"
// (N bytes read, all acknowledged but the last), "wait MS".
struct I2cStep {
  enum class Kind { Start, Stop, Send, Read, Wait };
  Kind kind;
  std::uint64_t value = 0;  // the byte, the count, or the wait in ns
};
using I2cScriptLine = std::vector<I2cStep>;

// Microwire: "EWEN", "EWDS", "WRITE ADDR DATA", "READ ADDR", "ERASE ADDR", "ERAL",
// "WRAL DATA", each optionally behind "cut N" (CS dropped after the command's first N bits,
// the start bit included); "poll" (CS raised, DO awaited high for at most 10 ms); "wait MS".
// An empty line does nothing.
struct MicrowireCommand {
  enum class Kind { None, Ewen, Ewds, Write, Read, Erase, Eral, Wral, Poll, Wait };
  Kind kind = Kind::None;
  std::uint32_t address = 0;
  std::uint32_t data = 0;
  int cut = -1;  // bits clocked before CS drops; -1: the whole command
  simpc::VirtualTime wait = 0;
};

// Both throw std::invalid_argument "line N: ..." for a line they cannot read.
std::vector<I2cScriptLine> ParseI2cScript(std::string_view text);
std::vector<MicrowireCommand> ParseMicrowireScript(std::string_view text);

}  // namespace tormix::bench
