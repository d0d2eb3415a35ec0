#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyser/ItemLog.h"

namespace tormix {

// A monitor's text lines and, for each, the event its item ended at (`LineEnds`), so a
// click on a line can select the events that made it.
struct MonitorList {
  std::vector<std::string> Lines;
  std::vector<std::uint32_t> LineEnds;

  void Add(std::string line, std::uint32_t end) {
    Lines.push_back(std::move(line));
    LineEnds.push_back(end);
  }
};

// The formatters: an item log as list lines, one LineEnds entry per line. Hexadecimal is
// upper case throughout.

// One line per item, the open one included, numbered by item.
MonitorList I2cList(const ItemLog& log);
// One group of lines per command, from its start item, numbered by item.
MonitorList MicrowireList(const ItemLog& log);
// A line per CS change and per byte (input 2 with input 3), numbered from 1.
MonitorList SpiBytesList(const ItemLog& log);

// How the SPI command list reads an address: two bytes after the instruction, or one
// with address bit 8 in the instruction (READ 0x0B, WRITE 0x0A).
enum class SpiAddressing { TwoBytes, OneByteA8 };
// The SPI memory commands with their address and data, numbered from 1.
MonitorList SpiCommandList(const ItemLog& log, SpiAddressing addressing);

}  // namespace tormix
