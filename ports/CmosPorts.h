#pragma once

#include <cstdint>

namespace tormix::cmos {

// The PC's CMOS real-time clock as the program uses it: a write to the index port selects
// a register, which the data port then reads. Its accesses are the program's time base:
// each is one ISA-speed bus cycle, and register C's update-ended flag rises once a second.
constexpr std::uint16_t kIndexPort = 0x70;
constexpr std::uint16_t kDataPort = 0x71;

constexpr std::uint8_t kRegisterSeconds = 0x00;
constexpr std::uint8_t kRegisterC = 0x0C;    // reading it clears its flags
constexpr std::uint8_t kUpdateEnded = 0x10;  // register C: the once-a-second update is done

}  // namespace tormix::cmos
