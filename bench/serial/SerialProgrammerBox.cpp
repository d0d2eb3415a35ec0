/*
 * Turns the PC's characters and control lines into command frames, replies and base unit outputs.
 * Characters go through Take, which gathers a frame in received_, to Execute, which checks it and
 * replies through Answer. Control line changes and output commands meet in Apply, which drives the
 * unit from pcLines_ and commandOutputs_ together and then refreshes CTS. While line_ is null, no
 * reply and no CTS change is sent.
 */
#include "bench/serial/SerialProgrammerBox.h"

#include <algorithm>

namespace tormix::bench {

namespace {

using simpc::serialline::kBreak;
using simpc::serialline::kCts;
using simpc::serialline::kDtr;
using simpc::serialline::kRts;

constexpr std::uint8_t kSync0 = 0x55;
constexpr std::uint8_t kSync1 = 0x75;
constexpr std::uint8_t kIdentify = 0x1C;
constexpr std::uint8_t kVersion = 0x15;
constexpr std::uint8_t kSetOutput1 = 0x1E;
constexpr std::uint8_t kClearOutput1 = 0x1F;
constexpr std::uint8_t kSetOutput2 = 0x1A;
constexpr std::uint8_t kClearOutput2 = 0x1B;

constexpr std::uint8_t Bit(BaseLine line) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(line)); }

BaseUnitTrace SocketOnly(BaseUnitTrace trace) {
  trace.portScope.clear();
  return trace;
}

// The adapter's first input line: the device's data output, which the box reports on CTS.
std::string_view InputPinOf(const AdapterRow& adapter) {
  for (const AdapterRoute& route : adapter.routes) {
    if (!IsOutput(route.line)) return route.pin;
  }
  // With no input route the name is empty, which UpdateCts takes as CTS released.
  return {};
}

}  // namespace

SerialProgrammerBox::SerialProgrammerBox(const AdapterRow& adapter, FaultHooks& faults,
                                         std::array<std::uint8_t, 4> version, BaseUnitTrace trace)
    : faults_(faults), version_(version), unit_(adapter, faults, StopButton{}, SocketOnly(std::move(trace))) {}

void SerialProgrammerBox::Connected(simpc::SerialPeerLine& line, simpc::VirtualTime now) {
  line_ = &line;
  pcLines_ = line.ControlLines();
  received_.clear();
  // Only the line state starts afresh here: commandOutputs_ is kept, so Output1 and Output2 come
  // back as the last line commands left them.
  ctsAsserted_ = false;
  Apply(now);
}

void SerialProgrammerBox::Disconnected(simpc::VirtualTime now) {
  line_ = nullptr;
  unit_.OutputsChanged(0, 0, now);  // off the line, off its supply
}

void SerialProgrammerBox::ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime now) {
  pcLines_ = lines;
  Apply(now);
}

void SerialProgrammerBox::CharacterFromPc(const simpc::SerialCharacter& character, simpc::VirtualTime now) {
  const simpc::SampledCharacter sampled = simpc::SampleCharacter(character, frame_);
  if (!sampled.started) return;
  // A frame's bytes come back to back; after a pause the box looks for a new frame.
  if (character.start > lastCharacterEnd_ + kFrameGap) received_.clear();
  lastCharacterEnd_ = character.End();
  if (sampled.framingError || sampled.breakSeen || sampled.parityError) {
    received_.clear();
    return;
  }
  Take(sampled.data, now, character.End());
}

void SerialProgrammerBox::Take(std::uint8_t byte, simpc::VirtualTime now, simpc::VirtualTime frameEnd) {
  if (received_.empty()) {
    if (byte == kSync0) received_.push_back(byte);
    return;
  }
  // The byte that breaks the pair may itself open a frame: in 55 55 75 the first 55 is dropped and
  // the frame starts at the second.
  if (received_.size() == 1 && byte != kSync1) {
    received_.clear();
    if (byte == kSync0) received_.push_back(byte);
    return;
  }
  received_.push_back(byte);
  if (received_.size() < 9) return;
  std::array<std::uint8_t, 9> frame{};
  std::copy(received_.begin(), received_.end(), frame.begin());
  // Emptied before the frame is executed, so the next byte is looked at as a possible first sync
  // byte.
  received_.clear();
  if (frames_.size() == kHistory) frames_.pop_front();
  frames_.push_back(frame);
  Execute(frame, now, frameEnd);
}

void SerialProgrammerBox::Execute(const std::array<std::uint8_t, 9>& frame, simpc::VirtualTime now,
                                  simpc::VirtualTime frameEnd) {
  std::uint8_t sum = 0;
  // The leading 0x55 is left out of the sum. Identify with five zero parameters sums to 0x75 +
  // 0x1C = 0x91, so its ninth byte must be 0x91.
  for (std::size_t i = 1; i <= 7; ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
  const std::uint8_t command = frame[2];
  // Counted from the end of the frame's last character, not from `now`.
  const simpc::VirtualTime replyAt = frameEnd + kTurnaround;
  if (sum != frame[8]) {
    Answer(kRefused, command, {}, replyAt, now);
    return;
  }
  switch (command) {
    case kIdentify: Answer(kAccepted, command, {}, replyAt, now); return;
    case kVersion: Answer(kAccepted, command, version_, replyAt, now); return;
    case kSetOutput1:
    case kClearOutput1:
    case kSetOutput2:
    case kClearOutput2: {
      const std::uint8_t bit = command == kSetOutput1 || command == kClearOutput1 ? 0x01 : 0x02;
      const bool set = command == kSetOutput1 || command == kSetOutput2;
      commandOutputs_ = static_cast<std::uint8_t>(set ? commandOutputs_ | bit : commandOutputs_ & ~bit);
      // The outputs move before the reply is queued, so an accepted status means that the socket
      // has already seen the change.
      Apply(now);
      Answer(kAccepted, command, {}, replyAt, now);
      return;
    }
    default: Answer(kRefused, command, {}, replyAt, now); return;
  }
}

void SerialProgrammerBox::Answer(std::uint8_t status, std::uint8_t command, std::array<std::uint8_t, 4> data,
                                 simpc::VirtualTime at, simpc::VirtualTime now) {
  if (!line_) return;
  // The order of the three faults matters: a silent reply returns here, so it is no occasion for
  // the other two and does not advance their streams.
  if (faults_.Armed(Fault::ProgrammerSilent) && faults_.Strikes(Fault::ProgrammerSilent, now)) return;
  if (faults_.Armed(Fault::ProgrammerBadAck) && faults_.Strikes(Fault::ProgrammerBadAck, now)) status = kWrongAcknowledge;
  std::array<std::uint8_t, 8> reply{kSync1, status, command, data[0], data[1], data[2], data[3], 0};
  // Summed after the status is settled, so a wrong acknowledge still carries a matching sum. An
  // accepted identify gives 0x75 + 0x12 + 0x1C = 0xA3.
  for (std::size_t i = 0; i < 7; ++i) reply[7] = static_cast<std::uint8_t>(reply[7] + reply[i]);
  std::size_t length = reply.size();
  // The byte left off is the last one, the sum.
  if (faults_.Armed(Fault::ProgrammerShort) && faults_.Strikes(Fault::ProgrammerShort, now)) --length;
  // The line sends them one after another from `at` on.
  for (std::size_t i = 0; i < length; ++i) line_->SendCharacter(reply[i], frame_, at);
}

void SerialProgrammerBox::Apply(simpc::VirtualTime now) {
  std::uint8_t data = 0;
  if (commandOutputs_ & 0x01) data |= Bit(BaseLine::Output1);
  if (commandOutputs_ & 0x02) data |= Bit(BaseLine::Output2);
  if (pcLines_ & kBreak) data |= Bit(BaseLine::Output3);
  // DTR is the one line taken inverted: a set bit in `data` pulls its output low, and Output4 goes
  // low when DTR is dropped.
  if (!(pcLines_ & kDtr)) data |= Bit(BaseLine::Output4);
  if (pcLines_ & kRts) data |= Bit(BaseLine::Output5);
  unit_.OutputsChanged(data, line_ ? 0x01 : 0x00, now);
  UpdateCts(now);
}

void SerialProgrammerBox::UpdateCts(simpc::VirtualTime now) {
  if (!line_) return;
  unit_.InputPins(now);  // lets the target catch up with the time
  // The adapter may have changed since the last look (a socket that follows the device).
  const std::string_view input = InputPinOf(unit_.Adapter());
  const bool asserted = !input.empty() && !unit_.PinHigh(input);
  // The line hears of CTS only when it changes, however often the PC samples it.
  if (asserted == ctsAsserted_) return;
  ctsAsserted_ = asserted;
  line_->SetStatusLines(asserted ? kCts : 0, now);
}

}  // namespace tormix::bench
