/*
 * Steps a scripted bus master along in virtual time. A supply that comes on clears the report,
 * rewinds the script and puts the lines at rest; the first Advance after that only fixes the start
 * time, and later ones call Step once for each quarter period that is due. The derived class
 * supplies lines and script, and its false from Step ends the play until the supply comes on
 * again.
 */
#include "bench/emulation/BusTargetMaster.h"

#include <stdexcept>

namespace tormix::bench {

BusTargetMaster::BusTargetMaster(std::uint32_t rateHz, std::shared_ptr<TargetReport> report,
                                 std::shared_ptr<SourcePlayback> playback)
    : report_(std::move(report)), playback_(std::move(playback)) {
  if (rateHz == 0 || rateHz > kFastestRate) throw std::invalid_argument("the target's bit clock runs at 1 Hz to 250 MHz");
  // In nanoseconds, rounded down: 100 kHz gives 250,000,000 / 100,000 = 2500.
  quarter_ = kFastestRate / rateHz;
}

void BusTargetMaster::Inserted(Socket& socket) {
  socket_ = &socket;
  FindPins(socket);
}

void BusTargetMaster::Removed() {
  socket_ = nullptr;
  if (playback_ && !ended_) playback_->Stop();
}

void BusTargetMaster::SupplyChanged(bool on, simpc::VirtualTime now) {
  powered_ = on;
  if (!on) {
    // A supply that goes away ends the script where it stands.
    if (started_ && !ended_) report_->Finished();
    if (playback_) playback_->Stop();
    return;
  }
  started_ = false;
  ended_ = false;
  report_->Clear();
  Rewind();
  if (socket_) Idle(now);
}

void BusTargetMaster::Advance(simpc::VirtualTime now) {
  if (!socket_ || !powered_ || ended_) return;
  if (!started_) {
    started_ = true;
    startedAt_ = now;
    next_ = now + 4 * quarter_;  // one idle bit period first
    if (playback_) playback_->Start(now, std::nullopt);
    return;
  }
  while (now >= next_) {
    // Moved on before Step, so that a HoldFor called inside it adds to the coming quarter period.
    next_ += quarter_;
    if (!Step(now)) {
      ended_ = true;
      report_->Finished();
      if (playback_) playback_->Start(startedAt_, now - startedAt_);
      return;
    }
  }
}

}  // namespace tormix::bench
