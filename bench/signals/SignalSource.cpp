/*
 * Turns a signal's levels into drives on the socket's lines, sample by sample. Inserted finds the
 * lines, SupplyChanged resets the run, and the first Advance with supply sets the start from which
 * the signal's time counts. The shared playback hears of that start and of the stops.
 */
#include "bench/signals/SignalSource.h"

namespace tormix::bench {

SignalSource::SignalSource(std::unique_ptr<InputSignal> signal, std::shared_ptr<SourcePlayback> playback)
    : signal_(std::move(signal)), playback_(std::move(playback)) {}

void SignalSource::Inserted(Socket& socket) {
  socket_ = &socket;
  for (std::size_t k = 0; k < kPins.size(); ++k) lines_[k] = socket.FindLine(kPins[k]);
}

void SignalSource::Removed() {
  socket_ = nullptr;
  playing_ = false;
  if (playback_) playback_->Stop();
}

void SignalSource::SupplyChanged(bool on, simpc::VirtualTime now) {
  (void)now;
  powered_ = on;
  playing_ = false;  // the next supply plays the signal from its start again
  driven_ = kAllInputsHigh;  // an unpowered target pulls nothing
  if (playback_) playback_->Stop();
}

void SignalSource::Advance(simpc::VirtualTime now) {
  if (!socket_ || !powered_) return;
  if (!playing_) {
    playing_ = true;
    start_ = now;
    if (playback_) playback_->Start(now, signal_->Length());
  }
  const InputLevels levels = signal_->LevelsAt(now - start_);
  // Just the lines that differ are driven: from 1111 to 1110 the XOR is 0001, so Input1 alone goes
  // low.
  const auto changed = static_cast<InputLevels>(levels ^ driven_);
  if (!changed) return;
  driven_ = levels;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if ((changed >> k) & 1) socket_->Drive(lines_[k], ((levels >> k) & 1) != 0, now);
  }
}

}  // namespace tormix::bench
