#include "devices/eeprom/I2cEmulator.h"

namespace tormix {

using namespace i2c_marks;

namespace {
constexpr std::uint8_t kReleased = 0x00;
constexpr std::uint8_t kSdaLow = 0x08;  // Output4
constexpr std::uint8_t kStopButton = 0x08;  // status bit 3
// Input2 reaches the status register inverted; after this, bit 7 is SCL and bit 6 SDA.
constexpr std::uint8_t kSampleFlip = 0x40;
}  // namespace

I2cEmulator::I2cEmulator(Session& session, EmulatedMemory& memory, ItemLog& log)
    : session_(session), memory_(memory), log_(log), watcher_(log),
      dataPort_(session.portSettings.PrinterPortAddress) {}

void I2cEmulator::Run() {
  PortBus& ports = session_.Ports();
  const auto statusPort = static_cast<std::uint16_t>(dataPort_ + 1);
  Send(kReleased);
  std::uint32_t index = 0;
  for (;;) {
    const auto sample = static_cast<std::uint8_t>(ports.In8(statusPort) ^ kSampleFlip);
    if ((sample & kStopButton) || session_.BreakFlag.IsSet()) break;
    watcher_.Feed(sample, ++index);
    switch (role_) {
      case Role::Listen:
        if (watcher_.AtAcknowledge() && log_.ItemCount() != passedItem_) ByteIn(index);
        break;
      case Role::Acknowledge:
        // The acknowledge clock is over once the watcher closed the byte.
        if (log_.ItemCount() != itemsBefore_) {
          if (readAfterAcknowledge_) {
            StartTransmit();
          } else {
            Send(kReleased);
            role_ = Role::Listen;
          }
        }
        break;
      case Role::Transmit:
        if (log_.ItemCount() != itemsBefore_) {  // a STOP or START broke the byte off
          Send(kReleased);
          role_ = Role::Listen;
        } else if (watcher_.AtAcknowledge()) {
          Send(kReleased);  // the master's acknowledge clock
          address_ = static_cast<std::uint8_t>(address_ + 1);
          role_ = Role::AwaitAcknowledge;
        } else if (log_.OpenBits() != sentBits_) {
          sentBits_ = log_.OpenBits();
          DriveBit();
        }
        break;
      case Role::AwaitAcknowledge:
        if (log_.ItemCount() != itemsBefore_) {
          if (log_.Marks(log_.ItemCount() - 1) & kAck) {
            StartTransmit();
          } else {
            role_ = Role::Listen;  // not acknowledged: the master ends the read
          }
        }
        break;
    }
  }
  Send(kReleased);
  log_.Finish(index);
}

void I2cEmulator::ByteIn(std::uint32_t index) {
  const std::uint16_t marks = log_.OpenMarks();
  const auto byte = static_cast<std::uint8_t>(log_.OpenData() & 0xFF);
  readAfterAcknowledge_ = false;
  if (!(marks & kStart) && (marks & kRead)) {
    // Bits clocked after a read was refused are the master's business, not a write.
    passedItem_ = log_.ItemCount();
    return;
  }
  if (marks & kStart) {
    if ((byte >> 4) != 0xA) {  // another device type: not ours
      watcher_.Abandon(index);
      return;
    }
    const std::uint32_t blocks = memory_.Size() > 256 ? memory_.Size() / 256 : 1;
    block_ = (byte >> 1) & (blocks - 1);
    readAfterAcknowledge_ = (byte & 1) != 0;
  } else if (marks & kAddress) {
    address_ = byte;
  } else {
    memory_.Set(Offset(), byte);
    address_ = static_cast<std::uint8_t>(address_ + 1);
  }
  Send(kSdaLow);
  itemsBefore_ = log_.ItemCount();
  role_ = Role::Acknowledge;
}

void I2cEmulator::StartTransmit() {
  sending_ = memory_.Get(Offset());
  sentBits_ = 0;
  itemsBefore_ = log_.ItemCount();
  role_ = Role::Transmit;
  DriveBit();
}

// SCL is low: the next bit, most significant first, stays on SDA until SCL falls again.
void I2cEmulator::DriveBit() {
  const bool one = (sending_ >> (7 - sentBits_)) & 1;
  Send(one ? kReleased : kSdaLow);
}

void I2cEmulator::Send(std::uint8_t dataRegister) {
  session_.OutputShadow.store(dataRegister, std::memory_order_relaxed);
  session_.Ports().Out8(dataPort_, dataRegister);
}

// The parts ignore the address bits above their size.
std::uint32_t I2cEmulator::Offset() const { return (block_ * 256 + address_) % memory_.Size(); }

}  // namespace tormix
