#pragma once

#include <cstdint>

#include "analyser/I2cDecoder.h"
#include "analyser/ItemLog.h"
#include "devices/EmulatedMemory.h"
#include "session/Session.h"

namespace tormix {

// The adapter as an I2C EEPROM slave on a target's bus: SCL arrives on Input1, SDA on
// Input2, and the adapter answers by pulling SDA low with Output4. The bus is watched with
// the I2C monitor's own state machine, fed one status sample at a time, so the log holds
// the same items a recording of the bus would decode to. Every device-address byte of type
// 1010 is acknowledged; its block bits and the word address choose the cell, and the
// 8-bit word address wraps inside its block.
class I2cEmulator {
 public:
  // `memory` holds the emulated part's cells (its size a multiple of 128 bytes).
  I2cEmulator(Session& session, EmulatedMemory& memory, ItemLog& log);

  // Answers the bus until the Stop Button (or the break flag) ends it; SDA is released.
  void Run();

 private:
  enum class Role { Listen, Acknowledge, Transmit, AwaitAcknowledge };

  void ByteIn(std::uint32_t index);
  void Send(std::uint8_t dataRegister);
  void StartTransmit();
  void DriveBit();
  std::uint32_t Offset() const;

  Session& session_;
  EmulatedMemory& memory_;
  ItemLog& log_;
  I2cDecoder watcher_;
  std::uint16_t dataPort_;
  Role role_ = Role::Listen;
  bool readAfterAcknowledge_ = false;
  std::uint32_t itemsBefore_ = 0;  // the item count when the role began
  std::uint32_t passedItem_ = 0xFFFFFFFF;  // a byte left unanswered
  std::uint32_t block_ = 0;
  std::uint8_t address_ = 0;
  std::uint8_t sending_ = 0;
  std::uint8_t sentBits_ = 0;
};

}  // namespace tormix
