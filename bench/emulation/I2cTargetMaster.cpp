/*
 * Turns a parsed I2C script into line changes and looks at SDA, one op per quarter period. Step
 * takes the next op from a queue, and Refill fills that queue with one START, STOP, byte or wait
 * when it runs out. A refused byte or a pending read count is left in members by one piece and
 * acted on at the next Refill, so a piece plays to its end before the course changes.
 */
#include "bench/emulation/I2cTargetMaster.h"

#include <cstdio>

namespace tormix::bench {

I2cTargetMaster::I2cTargetMaster(std::vector<I2cScriptLine> script, std::uint32_t rateHz,
                                 std::shared_ptr<TargetReport> report, std::shared_ptr<SourcePlayback> playback)
    : BusTargetMaster(rateHz, std::move(report), std::move(playback)), script_(std::move(script)) {}

void I2cTargetMaster::FindPins(Socket& socket) {
  scl_ = socket.FindLine("SCL");
  sda_ = socket.FindLine("SDA");
}

void I2cTargetMaster::Idle(simpc::VirtualTime now) {
  Drive(scl_, true, now);
  Drive(sda_, true, now);
}

void I2cTargetMaster::Rewind() {
  ops_.clear();
  at_ = line_ = step_ = 0;
  readsLeft_ = 0;
  refused_ = false;
  received_ = 0;
  receivedBits_ = 0;
}

bool I2cTargetMaster::Step(simpc::VirtualTime now) {
  // A refill may queue nothing (the end of a line, or a read that only sets its count), so it is
  // repeated until there is an op or the script is over. No bus time passes meanwhile.
  while (at_ == ops_.size()) {
    if (!Refill()) return false;
  }
  Execute(ops_[at_++], now);
  return true;
}

bool I2cTargetMaster::Refill() {
  ops_.clear();
  at_ = 0;
  if (readsLeft_ > 0) {
    --readsLeft_;
    // The count is already lowered here, so "r3" acknowledges two bytes and leaves the third
    // unacknowledged, which tells the memory to stop sending.
    QueueReceive(readsLeft_ > 0);
    return true;
  }
  if (refused_) {
    refused_ = false;
    // step_ already stands behind the refused byte. With "S A0 00 P" and A0 refused, 00 is skipped
    // and one STOP is sent.
    const I2cScriptLine& steps = script_[line_];
    while (step_ < steps.size() && steps[step_].kind != I2cStep::Kind::Stop) ++step_;
    // Passes the script's own STOP, which the one queued below replaces; a line without a STOP
    // gets one all the same.
    if (step_ < steps.size()) ++step_;
    QueueStop();
    return true;
  }
  if (line_ >= script_.size()) return false;
  if (step_ >= script_[line_].size()) {
    ++line_;
    step_ = 0;
    return true;
  }
  const I2cStep& step = script_[line_][step_++];
  switch (step.kind) {
    case I2cStep::Kind::Start: QueueStart(); break;
    case I2cStep::Kind::Stop: QueueStop(); break;
    case I2cStep::Kind::Send: QueueSend(static_cast<std::uint8_t>(step.value)); break;
    case I2cStep::Kind::Read: readsLeft_ = step.value; break;
    case I2cStep::Kind::Wait:
      ops_.push_back(Op::Hold);
      // Refill runs inside Step, after the next quarter period was set, so the wait comes on top
      // of it.
      HoldFor(step.value);
      break;
  }
  return true;
}

void I2cTargetMaster::Execute(Op op, simpc::VirtualTime now) {
  switch (op) {
    case Op::SclLow: Drive(scl_, false, now); return;
    case Op::SclHigh: Drive(scl_, true, now); return;
    case Op::SdaLow: Drive(sda_, false, now); return;
    case Op::SdaHigh: Drive(sda_, true, now); return;
    case Op::Hold: return;
    case Op::SampleBit:
      // The mask drops the bits of the byte before, so received_ needs no reset between bytes.
      received_ = (received_ << 1 | (High(sda_) ? 1u : 0u)) & 0xFF;
      if (++receivedBits_ == 8) {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", received_);
        Report().Add(line_, text);
        receivedBits_ = 0;
      }
      return;
    case Op::SampleAck:
      if (High(sda_)) {
        Report().Add(line_, "NACK");
        refused_ = true;
      }
      return;
  }
}

// Each bit takes four quarter periods: SDA set while SCL is low, SCL up, a look at SDA in
// the middle of SCL high, SCL down.
void I2cTargetMaster::QueueStart() { ops_ = {Op::SdaHigh, Op::SclHigh, Op::SdaLow, Op::SclLow}; }

// The closing Hold keeps both lines high for one more quarter period before a START can follow.
void I2cTargetMaster::QueueStop() { ops_ = {Op::SdaLow, Op::SclHigh, Op::SdaHigh, Op::Hold}; }

void I2cTargetMaster::QueueSend(std::uint8_t byte) {
  // Highest bit first; with the acknowledge clock below, a byte takes 9 * 4 = 36 ops.
  for (int bit = 7; bit >= 0; --bit) {
    ops_.insert(ops_.end(), {((byte >> bit) & 1) ? Op::SdaHigh : Op::SdaLow, Op::SclHigh, Op::Hold, Op::SclLow});
  }
  ops_.insert(ops_.end(), {Op::SdaHigh, Op::SclHigh, Op::SampleAck, Op::SclLow});
}

void I2cTargetMaster::QueueReceive(bool acknowledge) {
  for (int bit = 0; bit < 8; ++bit) ops_.insert(ops_.end(), {Op::SdaHigh, Op::SclHigh, Op::SampleBit, Op::SclLow});
  ops_.insert(ops_.end(), {acknowledge ? Op::SdaLow : Op::SdaHigh, Op::SclHigh, Op::Hold, Op::SclLow});
}

}  // namespace tormix::bench
