/*
 * Sends each character straight back and turns the PC's control lines into its status lines; both
 * paths go through line_, which is null until Connected and again after Disconnected.
 */
#include "bench/serial/Loopback.h"

namespace tormix::bench {

using simpc::serialline::kBreak;
using simpc::serialline::kCts;
using simpc::serialline::kDcd;
using simpc::serialline::kDsr;
using simpc::serialline::kDtr;
using simpc::serialline::kRts;

void Loopback::Connected(simpc::SerialPeerLine& line, simpc::VirtualTime now) {
  line_ = &line;
  // Starting from no break lets the Mirror call pass on a break that the PC already holds when it
  // connects.
  breakOn_ = false;
  Mirror(line.ControlLines(), now);
}

void Loopback::Disconnected(simpc::VirtualTime) { line_ = nullptr; }

void Loopback::CharacterFromPc(const simpc::SerialCharacter& character, simpc::VirtualTime now) {
  // The history also takes characters that arrive with no line connected, which are not echoed.
  if (passed_.size() == kHistory) passed_.pop_front();
  passed_.push_back(character);
  if (!line_) return;
  std::uint8_t echo = character.data;
  if (faults_ && faults_->Armed(Fault::EchoWrong) && faults_->Strikes(Fault::EchoWrong, now)) echo ^= 0x01;
  line_->SendCharacter(echo, character.frame, character.start);
}

void Loopback::ControlLinesChanged(std::uint8_t lines, simpc::VirtualTime now) { Mirror(lines, now); }

void Loopback::Mirror(std::uint8_t lines, simpc::VirtualTime now) {
  if (!line_) return;
  std::uint8_t status = 0;
  if (lines & kRts) status |= kCts;
  if (lines & kDtr) status |= kDsr | kDcd;
  line_->SetStatusLines(status, now);
  const bool breakOn = (lines & kBreak) != 0;
  if (breakOn != breakOn_) {
    breakOn_ = breakOn;
    line_->SetBreak(breakOn, now);
  }
}

}  // namespace tormix::bench
