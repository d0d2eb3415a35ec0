#include "analyser/I2cDecoder.h"

#include "analyser/EventCursor.h"

namespace tormix {

using namespace i2c_marks;

void I2cDecoder::Feed(std::uint8_t value, std::uint32_t index) {
  const bool scl = value & 0x80;
  const bool sda = value & 0x40;
  switch (state_) {
    case State::WaitIdle:
      if (scl && sda) state_ = State::WaitStart;
      return;
    case State::WaitStart:
      if (scl && sda) return;
      if (scl) {
        log_.Mark(kStart);
        state_ = State::Start;
      } else {
        state_ = State::WaitIdle;
      }
      return;
    case State::Start:
      if (scl && !sda) return;
      if (scl) {  // SDA rose at once: a STOP straight after the START
        log_.Close(index);
        log_.Mark(kStop);
        log_.Close(index);
        state_ = State::WaitIdle;
      } else {
        state_ = State::BitClockLow;
      }
      return;
    case State::BitClockLow:
      if (scl) state_ = sda ? State::BitHigh : State::BitLow;
      return;
    case State::BitLow:
    case State::BitHigh: {
      const bool bit = state_ == State::BitHigh;
      if (scl && sda == bit) return;
      if (!scl) {
        log_.ShiftIn(bit);
        log_.Mark(kIncomplete);
        state_ = log_.OpenBits() == 8 ? State::AckClockLow : State::BitClockLow;
      } else if (!bit) {  // SDA rose while SCL is high
        log_.Mark(kStop);
        log_.Close(index);
        state_ = State::WaitStart;
      } else {  // SDA fell while SCL is high: a repeated START
        if (log_.OpenBits() == 0) {
          // Nothing of the next byte has come in: this item becomes the start item rather
          // than an empty byte in front of it.
          log_.Unmark(0xFFFF);
        } else {
          log_.Close(index);
        }
        log_.Mark(kStart);
        state_ = State::RepeatedStart;
      }
      return;
    }
    case State::RepeatedStart:
      if (scl && !sda) return;
      if (!scl) {
        state_ = State::BitClockLow;
      } else {
        log_.Mark(kStop);
        log_.Close(index);
        state_ = State::WaitStart;
      }
      return;
    case State::AckClockLow:
      if (!scl) return;
      if (!sda) log_.Mark(kAck);
      state_ = State::AckHigh;
      return;
    case State::AckHigh:
      if (!scl) EndAcknowledge(index);
      return;
  }
}

void I2cDecoder::EndAcknowledge(std::uint32_t index) {
  log_.Unmark(kIncomplete);
  const std::uint16_t marks = log_.OpenMarks();
  const bool readBit = log_.OpenData() & 1;
  log_.Close(index);
  if (marks & kStart) {
    log_.Mark(readBit ? kRead : kAddress);
  } else if (marks & kRead) {
    log_.Mark(kRead);
  }
  state_ = State::BitClockLow;
}

// The watcher inlined into the loop keeps its state in a register.
[[gnu::flatten]] void DecodeI2c(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end, ItemLog& log) {
  I2cDecoder decoder(log);
  EventCursor events(values, first, end);
  while (events.Read()) decoder.Feed(events.Value(), events.Index());
  log.Finish(events.Index());
}

}  // namespace tormix
