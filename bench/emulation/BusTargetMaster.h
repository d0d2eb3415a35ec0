#pragma once

#include <cstdint>
#include <memory>

#include "bench/emulation/TargetReport.h"
#include "bench/signals/SourcePlayback.h"
#include "bench/target/Target.h"

namespace tormix::bench {

// The target system of the EEPROM emulator: a bus master in the emulator's socket that
// plays a script at a set bit clock, in quarter periods of that clock. It begins at the
// first sample the adapter takes once the supply is on (each emulation switches it on),
// after one idle bit period, plays its script once and tells the playback when it ended,
// so the Stop Button can go down a little later; the next supply plays it again from the
// start. It answers in constant time per port access: nothing happens between its
// quarter periods.
class BusTargetMaster : public Target {
 public:
  void Inserted(Socket& socket) override;
  void Removed() override;
  void SupplyChanged(bool on, simpc::VirtualTime now) override;
  void LineChanged(LineId, bool, simpc::VirtualTime) override {}
  void Advance(simpc::VirtualTime now) override;

  // The fastest bit clock: a quarter period of 1 ns.
  static constexpr std::uint32_t kFastestRate = 250'000'000;

 protected:
  // `rateHz`: the bit clock (SCL or SK).
  BusTargetMaster(std::uint32_t rateHz, std::shared_ptr<TargetReport> report, std::shared_ptr<SourcePlayback> playback);

  // Looks the bus lines up and drives them as they stand before the script begins.
  virtual void FindPins(Socket& socket) = 0;
  virtual void Idle(simpc::VirtualTime now) = 0;
  // Back to the script's first line.
  virtual void Rewind() = 0;
  // One quarter period has passed: the next line change or look at the bus. False once the
  // script has ended.
  virtual bool Step(simpc::VirtualTime now) = 0;

  // Puts the next step `extra` later than the next quarter period.
  void HoldFor(simpc::VirtualTime extra) { next_ += extra; }
  void Drive(LineId line, bool high, simpc::VirtualTime now) const { socket_->Drive(line, high, now); }
  bool High(LineId line) const { return socket_->IsHigh(line); }
  TargetReport& Report() { return *report_; }

 private:
  simpc::VirtualTime quarter_;
  std::shared_ptr<TargetReport> report_;
  std::shared_ptr<SourcePlayback> playback_;
  Socket* socket_ = nullptr;
  bool powered_ = false;
  bool started_ = false;
  bool ended_ = false;
  simpc::VirtualTime startedAt_ = 0;
  simpc::VirtualTime next_ = 0;
};

}  // namespace tormix::bench
