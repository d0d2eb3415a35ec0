#pragma once

#include <cstdint>
#include <span>

#include "analyser/ItemLog.h"

namespace tormix {

// Item marks of the I2C decoder.
namespace i2c_marks {
constexpr std::uint16_t kStart = 0x8000;
constexpr std::uint16_t kStop = 0x4000;
constexpr std::uint16_t kAck = 0x2000;
constexpr std::uint16_t kAddress = 0x1000;  // the first byte after a write address
constexpr std::uint16_t kIncomplete = 0x0800;
constexpr std::uint16_t kRead = 0x0400;
}  // namespace i2c_marks

// The I2C bus watcher (SCL = input 1, SDA = input 2): a state machine fed one event at a
// time, so a live watcher can feed it as the bus moves. Each byte becomes an item with its
// START, STOP, acknowledge and direction marks.
class I2cDecoder {
 public:
  explicit I2cDecoder(ItemLog& log) : log_(log) {}

  // The levels of event `index`.
  void Feed(std::uint8_t value, std::uint32_t index);

  // For a watcher that answers on the bus (the EEPROM emulator): whether the open item's
  // eight bits are in and its acknowledge clock comes next (SCL is low).
  bool AtAcknowledge() const { return state_ == State::AckClockLow; }
  // Lets the rest of the transaction pass: the open item is closed and the watcher waits
  // for the bus to go idle.
  void Abandon(std::uint32_t index) {
    log_.Unmark(i2c_marks::kIncomplete);
    log_.Close(index);
    state_ = State::WaitIdle;
  }

 private:
  enum class State { WaitIdle, WaitStart, Start, BitClockLow, BitLow, BitHigh, RepeatedStart, AckClockLow, AckHigh };
  void EndAcknowledge(std::uint32_t index);

  ItemLog& log_;
  State state_ = State::WaitIdle;
};

// Decodes events first .. end - 1 into a cleared log.
void DecodeI2c(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end, ItemLog& log);

}  // namespace tormix
