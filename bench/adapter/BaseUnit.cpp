/*
 * Models the lines between a printer port and a target: a line is high only while neither the
 * adapter nor the target pulls it low. Port writes arrive in OutputsChanged, which switches the
 * supply and then settles the changed data lines, telling the target. The target answers through
 * Drive, which changes levels without calling it back. Port reads first let a supplied target
 * catch up to the current time.
 */
#include "bench/adapter/BaseUnit.h"

namespace tormix::bench {

namespace {
constexpr std::array<const char*, 5> kStatusPins{"BUSY", "ACK", "PE", "SLCT", "ERROR"};
// Index 0 gives 0x80 and index 4 gives 0x08, so kStatusPins must stay in the order of the status
// bits from 7 down.
constexpr std::uint8_t kStatusBit(std::size_t index) { return static_cast<std::uint8_t>(0x80 >> index); }
}  // namespace

BaseUnit::BaseUnit(const AdapterRow& adapter, FaultHooks& faults, StopButton stop, BaseUnitTrace trace)
    : adapter_(&adapter), faults_(faults), stop_(std::move(stop)) {
  Wire(adapter);
  DeclareTrace(std::move(trace));
}

// The target is told while the lines and fault hooks still exist, as members are destroyed after
// this body.
BaseUnit::~BaseUnit() {
  if (target_) target_->Removed();
}

void BaseUnit::DeclareTrace(BaseUnitTrace trace) {
  if (!trace.file) return;
  trace_ = trace.file;
  using Level = VcdTrace::Level;
  portTraced_ = !trace.portScope.empty();
  if (portTraced_) {
    for (std::size_t k = 0; k < dataSignals_.size(); ++k) {
      dataSignals_[k] = trace_->Declare(trace.portScope, "D" + std::to_string(k), (data_ >> k) & 1 ? Level::High : Level::Low);
    }
    strobeSignal_ = trace_->Declare(trace.portScope, "STROBE", supplyRequested_ ? Level::Low : Level::High);
    const std::uint8_t pins = PinLevels();
    for (std::size_t i = 0; i < kStatusPins.size(); ++i) {
      statusSignals_[i] = trace_->Declare(trace.portScope, kStatusPins[i], pins & kStatusBit(i) ? Level::High : Level::Low);
    }
  }
  targetTraced_ = !trace.targetScope.empty();
  if (!targetTraced_) return;
  if (trace.targetPins.empty()) {
    for (const Line& line : lines_) trace.targetPins.push_back(line.pin);
  }
  for (const std::string& pin : trace.targetPins) {
    // A pin the current adapter lacks is declared open but still kept in pinSignals_, so that
    // PlugAdapter can join it to a line later.
    const LineId id = FindLine(pin);
    const Level level = id == kNoLine ? Level::Open : lines_[id].high ? Level::High : Level::Low;
    const VcdTrace::Signal signal = trace_->Declare(trace.targetScope, pin, level);
    pinSignals_.emplace_back(pin, signal);
    if (id != kNoLine) {
      lines_[id].signal = signal;
      lines_[id].traced = true;
    }
  }
  vccSignal_ = trace_->Declare(trace.targetScope, "VCC", supplied_ ? Level::High : Level::Low);
}

// Routes to the same pin share one Line, which makes it bidirectional. Line ids are indexes into
// lines_, so rewiring voids those handed out before.
void BaseUnit::Wire(const AdapterRow& adapter) {
  adapter_ = &adapter;
  lines_.clear();
  outputLine_.fill(kNoLine);
  inputLine_.fill(kNoLine);
  for (const AdapterRoute& route : adapter.routes) {
    LineId id = FindLine(route.pin);
    if (id == kNoLine) {
      lines_.push_back({std::string(route.pin)});
      id = static_cast<LineId>(lines_.size() - 1);
    }
    const auto index = static_cast<std::size_t>(route.line);
    if (IsOutput(route.line)) {
      outputLine_[index] = id;
      // Data bits already set carry over to the new wiring: with data_ at 0x01, the pin on Output1
      // starts low.
      lines_[id].adapterLow = (data_ >> index) & 1;
    } else {
      inputLine_[index - kBaseOutputs] = id;
    }
  }
  for (Line& line : lines_) line.high = !line.adapterLow;
}

// The target must leave before Wire clears the lines that its ids refer to.
void BaseUnit::PlugAdapter(const AdapterRow& adapter, simpc::VirtualTime now) {
  Remove(now);
  Wire(adapter);
  if (!targetTraced_) return;
  for (const auto& [pin, signal] : pinSignals_) {
    const LineId id = FindLine(pin);
    if (id == kNoLine) {
      trace_->Change(signal, VcdTrace::Level::Open, now);
    } else {
      lines_[id].signal = signal;
      lines_[id].traced = true;
      trace_->Change(signal, lines_[id].high, now);
    }
  }
  TracePins(now);
}

void BaseUnit::Insert(std::unique_ptr<Target> target, simpc::VirtualTime now) {
  Remove(now);
  target_ = std::move(target);
  if (!target_) return;
  target_->Inserted(*this);
  if (supplied_) target_->SupplyChanged(true, now);
}

// The move empties target_ first, so a Drive call made from Removed() has no effect. SettleAll
// then releases what the target held low, and the caller owns the result.
std::unique_ptr<Target> BaseUnit::Remove(simpc::VirtualTime now) {
  if (!target_) return nullptr;
  std::unique_ptr<Target> out = std::move(target_);
  out->Removed();
  SettleAll(now);
  return out;
}

void BaseUnit::PullOut(simpc::VirtualTime now) { pulledOut_ = Remove(now); }

LineId BaseUnit::FindLine(std::string_view pin) const {
  for (std::size_t id = 0; id < lines_.size(); ++id) {
    if (lines_[id].pin == pin) return static_cast<LineId>(id);
  }
  return kNoLine;
}

bool BaseUnit::IsHigh(LineId line) const { return line >= lines_.size() || lines_[line].high; }

// A repeated request returns before the fault draws, so only a change of request is an occasion
// for them. Drop is drawn before flip: a low that is dropped and then flipped ends up low after
// all.
void BaseUnit::Drive(LineId id, bool high, simpc::VirtualTime now) {
  if (id >= lines_.size() || !target_ || !supplied_) return;
  Line& line = lines_[id];
  const bool wantsLow = !high;
  if (wantsLow == line.targetWantsLow) return;
  line.targetWantsLow = wantsLow;
  bool low = wantsLow;
  if (low && faults_.Armed(Fault::DropDrive) && faults_.Strikes(Fault::DropDrive, now)) low = false;
  if (faults_.Armed(Fault::FlipDrive) && faults_.Strikes(Fault::FlipDrive, now)) low = !low;
  line.targetLow = low;
  Settle(id, now, false);
}

void BaseUnit::Settle(LineId id, simpc::VirtualTime now, bool tell) {
  Line& line = lines_[id];
  const bool high = !(line.adapterLow || line.targetLow);
  if (high == line.high) return;
  line.high = high;
  if (line.traced) trace_->Change(line.signal, high, now);
  TracePins(now);
  if (!tell || !target_ || !supplied_) return;
  if (faults_.Armed(Fault::PullOut) && faults_.Strikes(Fault::PullOut, now)) {
    // PullOut has already released the target's drives and emptied target_, so LineChanged must
    // not be reached.
    PullOut(now);
    return;
  }
  target_->LineChanged(id, high, now);
}

// The target's drives end with its supply or its stay in the socket.
void BaseUnit::SettleAll(simpc::VirtualTime now) {
  for (Line& line : lines_) line.targetWantsLow = line.targetLow = false;
  for (std::size_t id = 0; id < lines_.size(); ++id) Settle(static_cast<LineId>(id), now, false);
}

void BaseUnit::SwitchSupply(bool on, simpc::VirtualTime now) {
  if (on) {
    // When the fault strikes, supplied_ stays false though supplyRequested_ is already true; the
    // supply is tried again only after control bit 0 has been cleared and set anew.
    if (supplied_ || (faults_.Armed(Fault::SupplyOff) && faults_.Strikes(Fault::SupplyOff, now))) return;
    supplied_ = true;
    if (targetTraced_) trace_->Change(vccSignal_, true, now);
    if (target_) target_->SupplyChanged(true, now);
    return;
  }
  if (!supplied_) return;
  // Cleared before the target hears of it, so that drives it attempts in SupplyChanged are
  // ignored.
  supplied_ = false;
  if (targetTraced_) trace_->Change(vccSignal_, false, now);
  if (target_) target_->SupplyChanged(false, now);
  SettleAll(now);
}

void BaseUnit::OutputsChanged(std::uint8_t data, std::uint8_t control, simpc::VirtualTime now) {
  UpdateStop(now);
  const bool supply = (control & 0x01) != 0;
  if (portTraced_) {
    for (std::size_t k = 0; k < dataSignals_.size(); ++k) trace_->Change(dataSignals_[k], ((data >> k) & 1) != 0, now);
    trace_->Change(strobeSignal_, !supply, now);  // the port drives STROBE inverted
  }
  // The supply goes first, so a write that both powers the target and moves data lines reaches a
  // target that is already supplied.
  if (supply != supplyRequested_) {
    supplyRequested_ = supply;
    SwitchSupply(supply, now);
  }
  // Data 0x03 after 0x01 gives 0x02, so only Output2 is settled. Several changed bits reach the
  // target one by one, lowest first.
  const auto changed = static_cast<std::uint8_t>(data ^ data_);
  data_ = data;
  for (std::size_t k = 0; changed && k < kBaseOutputs; ++k) {
    if (!((changed >> k) & 1) || outputLine_[k] == kNoLine) continue;
    lines_[outputLine_[k]].adapterLow = ((data >> k) & 1) != 0;
    Settle(outputLine_[k], now, true);
  }
}

std::uint8_t BaseUnit::InputPins(simpc::VirtualTime now) {
  UpdateStop(now);
  if (target_ && supplied_) target_->Advance(now);
  return PinLevels();
}

bool BaseUnit::InputHigh(std::size_t input) const { return IsHigh(inputLine_[input]); }

// A low line sets its bit: Input2 low with the other inputs high and the button up gives 0x40.
std::uint8_t BaseUnit::PinLevels() const {
  std::uint8_t pins = 0;
  for (std::size_t input = 0; input < kBaseInputs; ++input) {
    if (!InputHigh(input)) pins |= kStatusBit(input);  // the inverting input buffers
  }
  if (stopPressed_) pins |= simpc::lpt::kError;
  return pins;
}

// Runs at port writes and reads, so stopPressed_ follows the button only when the port is
// accessed.
void BaseUnit::UpdateStop(simpc::VirtualTime now) {
  const bool pressed = stop_.Pressed(now);
  if (pressed == stopPressed_) return;
  stopPressed_ = pressed;
  TracePins(now);
}

void BaseUnit::TracePins(simpc::VirtualTime now) {
  if (!portTraced_) return;
  const std::uint8_t pins = PinLevels();
  for (std::size_t i = 0; i < statusSignals_.size(); ++i) {
    trace_->Change(statusSignals_[i], (pins & kStatusBit(i)) != 0, now);
  }
}

}  // namespace tormix::bench
