#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Backend.h"
#include "platform/simpc/SimPc.h"
#include "bench/BenchProfile.h"
#include "bench/adapter/BaseUnit.h"
#include "bench/chips/ChipCatalogue.h"
#include "bench/faults/Faults.h"
#include "bench/serial/Loopback.h"
#include "bench/serial/SerialProgrammerBox.h"
#include "bench/signals/SourcePlayback.h"
#include "bench/trace/SerialLineTrace.h"
#include "bench/trace/VcdTrace.h"

namespace tormix::bench {

// The embedded default: the simulated PC with the bench hung on its ports, as a bench
// profile sets it up: the base unit with its plug-in adapter and socket on one printer
// port, the Stop Button's schedule, the faults and the trace.
class BenchBackend : public Backend, private StopButtonControl {
 public:
  // Throws PlatformFault for a profile the bench cannot build (naming its line), or a
  // trace file that cannot be created. Socket parts come from `chips`.
  explicit BenchBackend(BenchProfile profile, std::span<const ChipModelRow> chips = ChipModels());
  // The default bench on the PC `config` describes.
  explicit BenchBackend(simpc::SimPcConfig config);
  ~BenchBackend() override;

  std::string Name() const override { return "sim"; }
  PlatformFamily Family() const override { return pc_.Family(); }
  PortBus& Ports() override { return pc_.ProgramPorts(); }
  Cpu& Processor() override { return pc_.Processor(); }
  ProcessControl& Process() override { return pc_.Process(); }
  Files& FileSystem() override { return pc_.Files(); }
  ServiceManager& Services() override { return pc_.Services(); }
  std::string Describe() const override;
  std::string Notes() const override;
  std::uint64_t TimeNanoseconds() override { return pc_.Clock().Now(); }
  bool TimingKnown() const override { return true; }
  void DeviceSelected(const std::string& name) override { DeviceChosen(name); }
  SerialPorts& Serial() override { return pc_.Serial(); }
  // Pressable where the base unit, which carries the button, is on the printer port.
  StopButtonControl* PressableStopButton() override { return baseUnit_ ? this : nullptr; }
  // Saves the memory of the chip in the socket, and reports the saves that failed as chips
  // came out of it earlier in the run.
  std::vector<std::string> SaveKeptState() override;

  simpc::SimPc& Pc() { return pc_; }
  const BenchProfile& Profile() const { return profile_; }
  // The base unit on the printer port, or null when the simulated PC has none.
  BaseUnit* Adapter() { return baseUnit_.get(); }
  // The serial programmer box, or null when the profile hangs none on a COM port.
  SerialProgrammerBox* SerialProgrammer() { return box_.get(); }
  // The unit whose socket the profile's adapter and chip fill: the box's when there is a
  // box, else the base unit; null when there is neither.
  BaseUnit* SocketUnit() { return socketUnit_; }
  FaultHooks& Faults() { return faults_; }
  // What the profile's target system saw of its script, or null without one.
  const TargetReport* TargetSystem() const { return targetReport_.get(); }
  VcdTrace* Trace() { return trace_.get(); }

  // The device chosen in the programmer changed. With the socket on auto, the socket now
  // holds the bench's model of `part` in that part's adapter; false (and an empty socket)
  // when the bench has no model of it, and false when the socket is not on auto.
  bool DeviceChosen(std::string_view part);

 private:
  void PressStopButton() override { baseUnit_->PressStopButton(); }
  std::unique_ptr<Target> MakeChip(const ChipModelRow& row) const;
  // Makes the profile's signal source, which needs the analyser adapter and the socket.
  const AdapterRow* SourceAdapter(const AdapterRow& chosen);
  // Makes the profile's target system, which needs its own adapter and the socket.
  const AdapterRow* TargetAdapter(const AdapterRow& chosen);
  // Writes what the target system saw to the profile's target log.
  std::optional<std::string> SaveTargetLog() const;
  void PlugBaseUnit(const AdapterRow& adapter, const ChipModelRow* part);
  void HangSerialProgrammer(const AdapterRow& adapter, const ChipModelRow* part);
  // What the trace shows of a unit, on `portScope` (empty: no printer port) and, when it
  // holds the socket, the target's pins.
  BaseUnitTrace TraceSetup(std::string portScope, bool holdsSocket) const;
  // Takes the chip out of the socket, its memory saved; a failure is kept for SaveKeptState.
  void TakeOutChip(simpc::VirtualTime now);
  // Saves `target`'s memory, if it keeps any: the line to report when that fails.
  static std::optional<std::string> SaveMemoryOf(Target& target);

  BenchProfile profile_;
  std::span<const ChipModelRow> chips_;
  simpc::SimPc pc_;
  FaultHooks faults_;
  std::unique_ptr<VcdTrace> trace_;
  std::vector<std::unique_ptr<SerialLineTrace>> serialTraces_;  // after the trace: they go first
  std::shared_ptr<SourcePlayback> playback_;
  std::unique_ptr<Target> source_;  // a signal source or a target system, until it goes into the socket
  std::shared_ptr<TargetReport> targetReport_;
  std::unique_ptr<BaseUnit> baseUnit_;
  simpc::PrinterPort* adapterPort_ = nullptr;
  std::unique_ptr<SerialProgrammerBox> box_;
  simpc::Uart16550* boxPort_ = nullptr;
  std::unique_ptr<Loopback> loopback_;
  simpc::Uart16550* loopbackPort_ = nullptr;
  BaseUnit* socketUnit_ = nullptr;
  std::string socketPart_;  // the part in the socket, if any
  std::vector<std::string> failedSaves_;  // of chips taken out of the socket
};

}  // namespace tormix::bench
