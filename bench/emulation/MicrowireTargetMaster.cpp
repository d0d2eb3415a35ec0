/*
 * Plays a Microwire script one command per line, as a queue of line changes and looks at DO. Step
 * runs one op per quarter period and asks Refill for the next command when the queue is empty.
 * QueueCommand lays out a whole command in advance, including where a cut ends it; only a poll has
 * an open length, because its op is repeated until DO is high or the limit is reached. Words read
 * and poll results go to the report under the current script line.
 */
#include "bench/emulation/MicrowireTargetMaster.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tormix::bench {

MicrowireTargetMaster::MicrowireTargetMaster(std::vector<MicrowireCommand> script, int addressBits, int wordBits,
                                             std::uint32_t rateHz, std::shared_ptr<TargetReport> report,
                                             std::shared_ptr<SourcePlayback> playback)
    : BusTargetMaster(rateHz, std::move(report), std::move(playback)), script_(std::move(script)),
      addressBits_(addressBits), wordBits_(wordBits) {
  // Must pass before anything is queued: QueueCommand subtracts 2 from the address bits, and the
  // text buffer in Execute holds at most four hexadecimal digits.
  CheckMemory(addressBits, wordBits);
}

void MicrowireTargetMaster::CheckMemory(int addressBits, int wordBits) {
  if (addressBits < 2 || addressBits > 16) throw std::invalid_argument("a Microwire memory has 2 to 16 address bits");
  if (wordBits != 8 && wordBits != 16) throw std::invalid_argument("a Microwire memory has 8-bit or 16-bit words");
}

void MicrowireTargetMaster::FindPins(Socket& socket) {
  cs_ = socket.FindLine("CS");
  sk_ = socket.FindLine("SK");
  di_ = socket.FindLine("DI");
  do_ = socket.FindLine("DO");
}

void MicrowireTargetMaster::Idle(simpc::VirtualTime now) {
  Drive(cs_, false, now);
  Drive(sk_, false, now);
  Drive(di_, false, now);
}

void MicrowireTargetMaster::Rewind() {
  ops_.clear();
  at_ = line_ = 0;
  lineOpen_ = false;
  received_ = 0;
  receivedBits_ = 0;
  polling_ = false;
}

bool MicrowireTargetMaster::Step(simpc::VirtualTime now) {
  while (at_ == ops_.size()) {
    if (!Refill()) return false;
  }
  // An op that returns false stays at the front and runs again a quarter period later; a poll
  // waits this way.
  if (Execute(ops_[at_], now)) ++at_;
  return true;
}

bool MicrowireTargetMaster::Refill() {
  ops_.clear();
  at_ = 0;
  // The line number moves on only once the line's ops have run, so that SampleDo and PollDo report
  // under the line that queued them.
  if (lineOpen_) {
    lineOpen_ = false;
    ++line_;
  }
  if (line_ >= script_.size()) return false;
  lineOpen_ = true;
  QueueCommand(script_[line_]);
  return true;
}

bool MicrowireTargetMaster::Execute(Op op, simpc::VirtualTime now) {
  switch (op) {
    case Op::CsLow: Drive(cs_, false, now); break;
    case Op::CsHigh: Drive(cs_, true, now); break;
    case Op::SkLow: Drive(sk_, false, now); break;
    case Op::SkHigh: Drive(sk_, true, now); break;
    case Op::DiLow: Drive(di_, false, now); break;
    case Op::DiHigh: Drive(di_, true, now); break;
    case Op::Hold: break;
    case Op::SampleDo:
      received_ = received_ << 1 | (High(do_) ? 1u : 0u);
      if (++receivedBits_ == wordBits_) {
        char text[5];
        std::snprintf(text, sizeof text, wordBits_ == 8 ? "%02X" : "%04X", received_ & (wordBits_ == 8 ? 0xFFu : 0xFFFFu));
        Report().Add(line_, text);
        received_ = 0;
        receivedBits_ = 0;
      }
      break;
    case Op::PollDo:
      // The limit counts from the first look at DO, not from the rise of CS.
      if (!polling_) {
        polling_ = true;
        pollSince_ = now;
      }
      // DO is looked at before the limit counts, so a memory that is ready at the last look still
      // gives READY.
      if (!High(do_) && now - pollSince_ < kPollLimit) return false;
      Report().Add(line_, High(do_) ? "READY" : "BUSY");
      polling_ = false;
      break;
  }
  return true;
}

void MicrowireTargetMaster::QueueCommand(const MicrowireCommand& command) {
  using Kind = MicrowireCommand::Kind;
  // Leaves the queue empty; Step then goes straight to the next line without using a quarter
  // period.
  if (command.kind == Kind::None) return;
  if (command.kind == Kind::Wait) {
    ops_.push_back(Op::Hold);
    HoldFor(command.wait);
    return;
  }
  if (command.kind == Kind::Poll) {
    ops_ = {Op::CsHigh, Op::PollDo, Op::CsLow, Op::Hold};
    return;
  }
  // The bits the command clocks: true/false for DI, and how many at the end are read.
  std::vector<bool> bits{true};
  // Appends the low `count` bits of the value, highest first: address 5 with 6 address bits
  // becomes 000101.
  auto append = [&](std::uint32_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) bits.push_back(((value >> bit) & 1) != 0);
  };
  // These commands share opcode 00 and are told apart by the top two address bits; the rest are
  // zeros. With 6 address bits EWEN is 1 00 11 0000, 9 bits with the start bit.
  auto special = [&](std::uint32_t which) {
    append(0b00, 2);
    append(which, 2);
    append(0, addressBits_ - 2);
  };
  int reads = 0;
  switch (command.kind) {
    case Kind::Ewen: special(0b11); break;
    case Kind::Ewds: special(0b00); break;
    case Kind::Eral: special(0b10); break;
    case Kind::Wral:
      special(0b01);
      append(command.data, wordBits_);
      break;
    case Kind::Write:
      append(0b01, 2);
      append(command.address, addressBits_);
      append(command.data, wordBits_);
      break;
    case Kind::Read:
      append(0b10, 2);
      append(command.address, addressBits_);
      reads = wordBits_;
      break;
    case Kind::Erase:
      append(0b11, 2);
      append(command.address, addressBits_);
      break;
    case Kind::None:
    case Kind::Poll:
    case Kind::Wait: break;
  }
  const auto total = bits.size() + static_cast<std::size_t>(reads);
  // A cut counts read clocks too, and one beyond the command's length changes nothing. With 6
  // address bits, "cut 5 WRITE ..." clocks the start bit, the opcode and two address bits; "cut 0"
  // only raises and drops CS.
  const std::size_t clocked = command.cut >= 0 ? std::min(total, static_cast<std::size_t>(command.cut)) : total;
  ops_.push_back(Op::CsHigh);
  for (std::size_t i = 0; i < clocked; ++i) {
    const bool read = i >= bits.size();
    const bool di = !read && bits[i];
    ops_.insert(ops_.end(), {di ? Op::DiHigh : Op::DiLow, Op::SkHigh, read ? Op::SampleDo : Op::Hold, Op::SkLow});
  }
  // A READ cut short of a full word leaves bits behind, which would otherwise run into the next
  // word read.
  received_ = 0;
  receivedBits_ = 0;
  // CS stays low for two quarter periods, this op's and the Hold's, before the next command can
  // raise it.
  ops_.insert(ops_.end(), {Op::DiLow, Op::CsLow, Op::Hold});
}

}  // namespace tormix::bench
