#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simpc/LptPeripheral.h"
#include "bench/adapter/PlugInAdapters.h"
#include "bench/adapter/StopButton.h"
#include "bench/faults/Faults.h"
#include "bench/target/Target.h"
#include "bench/trace/VcdTrace.h"

namespace tormix::bench {

// What of the base unit a trace shows.
struct BaseUnitTrace {
  VcdTrace* file = nullptr;  // none: no trace
  // The scopes of the port's pins and of the socket's; empty: that side is not traced (a
  // box that carries the unit has no printer port, a unit whose socket is elsewhere no target).
  std::string portScope = "LPT1";
  std::string targetScope = "target";
  // The target pins to declare besides VCC: those of every adapter the run may plug in.
  // Empty: the pins of the adapter plugged in at construction.
  std::vector<std::string> targetPins;
};

// The adapter's base unit on a printer port. Data bits 0..7 drive Output1..Output8 through
// open-collector stages: a set bit pulls its line low, a clear bit releases it. The four
// input lines reach the port through inverting buffers on BUSY, ACK, PE and SLCT (so with
// the port's own inversion of BUSY, status bit 7 shows Input1 as it is and bits 6..4 show
// Input2..Input4 inverted); ERROR is the Stop Button, high while pressed. Control bit 0
// switches the supply. A plug-in adapter routes these lines to the socket's target pins;
// a line the adapter leaves open reads high.
class BaseUnit final : public simpc::LptPeripheral, private Socket {
 public:
  BaseUnit(const AdapterRow& adapter, FaultHooks& faults, StopButton stop = {}, BaseUnitTrace trace = {});
  ~BaseUnit() override;
  BaseUnit(const BaseUnit&) = delete;
  BaseUnit& operator=(const BaseUnit&) = delete;

  // Presses the Stop Button from any thread, as a person at the bench would.
  void PressStopButton() { stop_.PressNow(); }

  // Everything below runs with the simulated PC's bus held (or before the unit is plugged
  // into a port).
  // Changes the plug-in adapter; whatever sat in the socket comes out first.
  void PlugAdapter(const AdapterRow& adapter, simpc::VirtualTime now);
  const AdapterRow& Adapter() const { return *adapter_; }
  // Puts `target` into the socket (taking out what was there).
  void Insert(std::unique_ptr<Target> target, simpc::VirtualTime now);
  std::unique_ptr<Target> Remove(simpc::VirtualTime now);
  Target* InSocket() const { return target_.get(); }
  // A target the pull-out fault took from the socket, kept for a look afterwards.
  Target* PulledOut() const { return pulledOut_.get(); }

  // The level of the socket line on target pin `pin` (a pin the adapter leaves open reads
  // high), and whether the target has its supply.
  bool PinHigh(std::string_view pin) const { return IsHigh(FindLine(pin)); }
  bool Supplied() const { return supplied_; }

  void OutputsChanged(std::uint8_t data, std::uint8_t control, simpc::VirtualTime now) override;
  std::uint8_t InputPins(simpc::VirtualTime now) override;

 private:
  struct Line {
    std::string pin;
    bool adapterLow = false;
    bool targetWantsLow = false;  // what the target asked for
    bool targetLow = false;       // what it got, after the faults
    bool high = true;
    VcdTrace::Signal signal = 0;
    bool traced = false;
  };

  LineId FindLine(std::string_view pin) const override;
  bool IsHigh(LineId line) const override;
  void Drive(LineId line, bool high, simpc::VirtualTime now) override;
  bool SupplyOn() const override { return supplied_; }
  FaultHooks& Faults() override { return faults_; }

  void Wire(const AdapterRow& adapter);
  void SwitchSupply(bool on, simpc::VirtualTime now);
  // Recomputes a line's level after a drive changed; tells the target when `tell`.
  void Settle(LineId line, simpc::VirtualTime now, bool tell);
  void SettleAll(simpc::VirtualTime now);
  void PullOut(simpc::VirtualTime now);
  bool InputHigh(std::size_t input) const;
  std::uint8_t PinLevels() const;  // BUSY, ACK, PE, SLCT, ERROR at their status bits
  void UpdateStop(simpc::VirtualTime now);
  void TracePins(simpc::VirtualTime now);
  void DeclareTrace(BaseUnitTrace trace);

  const AdapterRow* adapter_;
  FaultHooks& faults_;
  StopButton stop_;
  std::vector<Line> lines_;
  std::array<LineId, kBaseOutputs> outputLine_{};
  std::array<LineId, kBaseInputs> inputLine_{};
  std::unique_ptr<Target> target_;
  std::unique_ptr<Target> pulledOut_;
  std::uint8_t data_ = 0;
  bool supplyRequested_ = false;
  bool supplied_ = false;
  bool stopPressed_ = false;

  // The trace, when there is one: the port's pins, then the target's.
  VcdTrace* trace_ = nullptr;
  bool portTraced_ = false;
  bool targetTraced_ = false;
  std::array<VcdTrace::Signal, 8> dataSignals_{};
  VcdTrace::Signal strobeSignal_ = 0;
  std::array<VcdTrace::Signal, 5> statusSignals_{};  // BUSY, ACK, PE, SLCT, ERROR
  VcdTrace::Signal vccSignal_ = 0;
  std::vector<std::pair<std::string, VcdTrace::Signal>> pinSignals_;
};

}  // namespace tormix::bench
