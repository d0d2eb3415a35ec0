#pragma once

#include <array>
#include <memory>

#include "bench/signals/InputSignal.h"
#include "bench/signals/SourcePlayback.h"
#include "bench/target/Target.h"

namespace tormix::bench {

// A signal source in the analyser adapter's socket: it drives the pins Input1..Input4 with
// what its signal plays. It starts at the first sample the adapter takes once the supply
// is on (a source wired to the analyser's trigger), so the whole signal falls into the
// capture however long the supply settles first, and starts over with each new supply.
// Before each sample it brings the lines to the signal's levels at the sample's time.
class SignalSource final : public Target {
 public:
  static constexpr std::array<const char*, 4> kPins{"Input1", "Input2", "Input3", "Input4"};

  SignalSource(std::unique_ptr<InputSignal> signal, std::shared_ptr<SourcePlayback> playback);

  void Inserted(Socket& socket) override;
  void Removed() override;
  void SupplyChanged(bool on, simpc::VirtualTime now) override;
  void LineChanged(LineId, bool, simpc::VirtualTime) override {}
  void Advance(simpc::VirtualTime now) override;

 private:
  std::unique_ptr<InputSignal> signal_;
  std::shared_ptr<SourcePlayback> playback_;
  Socket* socket_ = nullptr;
  std::array<LineId, 4> lines_{kNoLine, kNoLine, kNoLine, kNoLine};
  bool powered_ = false;
  bool playing_ = false;
  simpc::VirtualTime start_ = 0;
  InputLevels driven_ = kAllInputsHigh;
};

}  // namespace tormix::bench
