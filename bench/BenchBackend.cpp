/*
 * Builds a simulated PC from a bench profile and hangs devices on its ports: a base unit on a
 * printer port, a programmer box or loopback on serial ports, and a chip, signal source or target
 * system in the socket. The constructor settles the adapter, makes any source, opens the trace,
 * hangs the units and connects the serial peers last. Afterwards DeviceChosen swaps chips in an
 * auto socket, and SaveKeptState writes out chip memory and the target log. Both work on
 * socketUnit_ with the bus held, and the destructor unhooks the ports before the devices go.
 */
#include "bench/BenchBackend.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/PlatformFault.h"
#include "platform/SafeSave.h"
#include "bench/chips/ChipMemory.h"
#include "bench/signals/AnalyserAdapter.h"
#include "bench/signals/SignalSource.h"
#include "bench/signals/SourceChoice.h"

namespace tormix::bench {

namespace {

// The adapter goes on the first printer port; with no printer port the name stays empty, and the
// constructor then hangs no base unit.
BenchProfile ProfileOnPc(simpc::SimPcConfig config) {
  BenchProfile profile;
  profile.pc = std::move(config);
  profile.adapterPort = profile.pc.printerPorts.empty() ? std::string() : profile.pc.printerPorts.front().name;
  return profile;
}

// With the socket on auto any adapter may come in, so the trace names every target pin.
std::vector<std::string> EveryAdapterPin() {
  std::vector<std::string> pins;
  for (const AdapterRow& row : PlugInAdapters()) {
    for (const AdapterRoute& route : row.routes) {
      if (std::find(pins.begin(), pins.end(), route.pin) == pins.end()) pins.emplace_back(route.pin);
    }
  }
  return pins;
}

std::string KnownParts(std::span<const ChipModelRow> chips) {
  if (chips.empty()) return "the bench has no chip models yet";
  std::string known = "parts: ";
  for (std::size_t i = 0; i < chips.size(); ++i) known += (i ? ", " : "") + std::string(chips[i].part);
  return known;
}

}  // namespace

BenchBackend::BenchBackend(simpc::SimPcConfig config) : BenchBackend(ProfileOnPc(std::move(config))) {}

// profile_ must stay declared ahead of pc_ and faults_, because both are built from it and members
// are initialised in declaration order.
BenchBackend::BenchBackend(BenchProfile profile, std::span<const ChipModelRow> chips)
    : profile_(std::move(profile)), chips_(chips), pc_(profile_.pc), faults_(profile_.faults) {
  const AdapterRow* adapter = FindAdapter(profile_.adapter);
  if (!adapter) throw PlatformFault(profile_.Where(profile_.adapterLine) + ": no adapter \"" + profile_.adapter + "\"");
  const ChipModelRow* part = nullptr;
  if (profile_.socket == SocketChoice::Part) {
    part = FindChipModel(chips_, profile_.socketPart);
    if (!part) {
      throw PlatformFault(profile_.Where(profile_.socketLine) + ": no chip model of \"" + profile_.socketPart + "\" (" +
                          KnownParts(chips_) + ")");
    }
    // A line of 0 means the profile named no adapter, so the part brings its own. A named adapter
    // is kept, and must be the one the part sits in.
    if (profile_.adapterLine == 0) {
      adapter = FindAdapter(part->adapter);
    } else if (part->adapter != adapter->key) {
      throw PlatformFault(profile_.Where(profile_.socketLine) + ": the " + std::string(part->part) + " sits in the " +
                          std::string(part->adapter) + " adapter, not in " + profile_.adapter);
    }
    if (!adapter) throw std::logic_error("chip model " + std::string(part->part) + " names an unknown adapter");
  }
  // These may replace the adapter, so they run before any unit is made from it. Each also sets the
  // socket to Empty, which TraceSetup and DeviceChosen read later.
  if (!profile_.signalSource.empty()) adapter = SourceAdapter(*adapter);
  if (!profile_.busTarget.bus.empty()) adapter = TargetAdapter(*adapter);
  if (!profile_.traceFile.empty()) {
    // The trace must exist before the units, since TraceSetup hands them its raw pointer.
    trace_ = std::make_unique<VcdTrace>(profile_.traceFile);
    for (const auto& uart : pc_.Uarts()) serialTraces_.push_back(std::make_unique<SerialLineTrace>(*trace_, *uart));
  }
  adapterPort_ = profile_.adapterPort.empty() ? nullptr : pc_.FindPrinterPort(profile_.adapterPort);
  if (!profile_.serialProgrammerPort.empty()) {
    // The box is made first because PlugBaseUnit looks at box_ to decide who holds the socket. The
    // base unit beside it is then bare, without the profile's chip.
    HangSerialProgrammer(*adapter, part);
    if (adapterPort_) PlugBaseUnit(BareBaseUnit(), nullptr);
  } else if (adapterPort_) {
    PlugBaseUnit(*adapter, part);
  }
  if (!profile_.serialLoopbackPort.empty()) {
    loopbackPort_ = pc_.FindUart(profile_.serialLoopbackPort);
    if (!loopbackPort_) {
      throw PlatformFault(profile_.Where(profile_.serialLoopbackLine) + ": the PC has no " + profile_.serialLoopbackPort);
    }
    loopback_ = std::make_unique<Loopback>(&faults_);
  }
  // The serial lines report their levels at once, and the box moves its socket's lines as
  // soon as it is on the line, so both wait until every signal of the trace is declared.
  for (auto& trace : serialTraces_) trace->Attach();
  if (box_) boxPort_->Connect(box_.get());
  if (loopback_) loopbackPort_->Connect(loopback_.get());
}

// A unit without the socket gets no target scope. Naming each adapter's pins matters for an auto
// socket, where DeviceChosen can plug another adapter after the trace's signals are declared.
BaseUnitTrace BenchBackend::TraceSetup(std::string portScope, bool holdsSocket) const {
  BaseUnitTrace setup;
  setup.file = trace_.get();
  setup.portScope = std::move(portScope);
  if (!holdsSocket) setup.targetScope.clear();
  if (profile_.socket == SocketChoice::Auto) setup.targetPins = EveryAdapterPin();
  return setup;
}

// An adapter or socket line of 0 marks a default, which gives way to the source; a value the
// profile wrote itself raises a fault instead. Adapter rows are compared by address, so a copy of
// a row would not match.
const AdapterRow* BenchBackend::SourceAdapter(const AdapterRow& chosen) {
  const std::string where = profile_.sourceLine ? profile_.Where(profile_.sourceLine) : std::string("signal source");
  if (profile_.adapterLine != 0 && &chosen != &kAnalyserAdapter) {
    throw PlatformFault(where + ": a signal source plays in the analyser adapter, not in " + profile_.adapter);
  }
  if (profile_.socket != SocketChoice::Empty && profile_.socketLine != 0) {
    throw PlatformFault(where + ": a signal source takes the socket, which the profile gives to a chip (line " +
                        std::to_string(profile_.socketLine) + ")");
  }
  // From here on DeviceChosen returns at its first test, so a device chosen in the programmer
  // can't pull the source out.
  profile_.socket = SocketChoice::Empty;
  try {
    // The source and the Stop Button share this playback, which lets a press be timed from the
    // source's start or end.
    playback_ = std::make_shared<SourcePlayback>();
    source_ = std::make_unique<SignalSource>(MakeSignalSource(profile_.signalSource), playback_);
  } catch (const std::invalid_argument& error) {
    throw PlatformFault(where + ": " + error.what());
  }
  return &kAnalyserAdapter;
}

const AdapterRow* BenchBackend::TargetAdapter(const AdapterRow& chosen) {
  const std::string where = profile_.targetLine ? profile_.Where(profile_.targetLine) : std::string("target system");
  const AdapterRow* own = &BusTargetAdapter(profile_.busTarget);
  if (!profile_.signalSource.empty()) throw PlatformFault(where + ": a target system and a signal source both want the socket");
  if (profile_.adapterLine != 0 && &chosen != own) {
    throw PlatformFault(where + ": the target system hangs on the " + std::string(own->key) + " adapter, not on " + profile_.adapter);
  }
  if (profile_.socket != SocketChoice::Empty && profile_.socketLine != 0) {
    throw PlatformFault(where + ": a target system takes the socket, which the profile gives to a chip (line " +
                        std::to_string(profile_.socketLine) + ")");
  }
  if (!profile_.serialProgrammerPort.empty()) {
    throw PlatformFault(where + ": the emulator answers on the printer port's adapter, not in the serial programmer box");
  }
  profile_.socket = SocketChoice::Empty;
  try {
    playback_ = std::make_shared<SourcePlayback>();
    BusTarget target = MakeBusTarget(profile_.busTarget, playback_);
    // The master travels in source_, so PlugBaseUnit inserts it just like a signal source; the
    // report is kept apart because it is read after source_ has been moved away.
    source_ = std::move(target.master);
    targetReport_ = std::move(target.report);
  } catch (const std::invalid_argument& error) {
    throw PlatformFault(where + ": " + error.what());
  }
  return own;
}

std::optional<std::string> BenchBackend::SaveTargetLog() const {
  if (!targetReport_ || profile_.busTarget.log.empty()) return std::nullopt;
  std::string text;
  for (const std::string& line : targetReport_->Lines()) text += line + "\n";
  const FileResult saved = SaveFile(profile_.busTarget.log, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (saved) return std::nullopt;
  return "the target log was not saved: " + saved.problem;
}

void BenchBackend::PlugBaseUnit(const AdapterRow& adapter, const ChipModelRow* part) {
  const bool holdsSocket = !box_;
  std::vector<StopPress> presses = profile_.stopPresses;
  // With nothing else to end a capture, the Stop Button goes down when the source ends:
  // two bus accesses later, so that a capture samples the source's last change, or a
  // target system's margin after its script.
  if (source_ && presses.empty() && profile_.stopButtonLine == 0) {
    // "stop-button = never" also leaves presses empty, but it sets stopButtonLine and so gets no
    // automatic press. For a plain source with a bus cost of 1000 ns, the press comes 2000 ns
    // after the source ends.
    presses.push_back({StopPress::Clock::SourceEnd, targetReport_ ? BusTargetSetup::kStopMargin : 2 * profile_.pc.busCost});
  }
  baseUnit_ = std::make_unique<BaseUnit>(adapter, faults_, StopButton(std::move(presses), &pc_.Clock(), playback_),
                                         TraceSetup(adapterPort_->Name(), holdsSocket));
  if (holdsSocket) socketUnit_ = baseUnit_.get();
  if (source_) {
    // A source takes precedence over a part. Moving it in leaves source_ null, and socketPart_
    // stays empty because no chip is in the socket.
    baseUnit_->Insert(std::move(source_), 0);
  } else if (part) {
    baseUnit_->Insert(MakeChip(*part), 0);
    socketPart_ = std::string(part->part);
  }
  adapterPort_->Plug(baseUnit_.get());
}

void BenchBackend::HangSerialProgrammer(const AdapterRow& adapter, const ChipModelRow* part) {
  boxPort_ = pc_.FindUart(profile_.serialProgrammerPort);
  if (!boxPort_) {
    throw PlatformFault(profile_.Where(profile_.serialProgrammerLine) + ": the PC has no " + profile_.serialProgrammerPort);
  }
  // The port scope is empty because the box's unit is not on a printer port. The box is not
  // connected to its UART here; the constructor does that once the trace is complete.
  box_ = std::make_unique<SerialProgrammerBox>(adapter, faults_, profile_.serialProgrammerVersion, TraceSetup({}, true));
  socketUnit_ = &box_->Unit();
  if (part) {
    socketUnit_->Insert(MakeChip(*part), 0);
    socketPart_ = std::string(part->part);
  }
}

BenchBackend::~BenchBackend() {
  // The PC outlives the units, as members are destroyed in reverse order, so its ports must let go
  // of them first.
  if (boxPort_) boxPort_->Connect(nullptr);  // takes the bus itself
  if (loopbackPort_) loopbackPort_->Connect(nullptr);
  if (adapterPort_) pc_.Bus().WithBusHeld([&] { adapterPort_->Plug(nullptr); });
}

std::unique_ptr<Target> BenchBackend::MakeChip(const ChipModelRow& row) const {
  // The bench's own store of chip files is made when first needed; a chip image the user
  // named must be in a folder that exists.
  if (profile_.chipImage.empty() && !profile_.memoryDirectory.empty()) {
    std::error_code ignored;  // a store that cannot be made fails the chip's own open, with its reason
    std::filesystem::create_directories(profile_.memoryDirectory, ignored);
  }
  return row.make(ChipSetup{std::string(row.part), profile_.MemoryFileFor(row.part)});
}

std::optional<std::string> BenchBackend::SaveMemoryOf(Target& target) {
  ChipMemory* memory = target.Memory();
  if (!memory) return std::nullopt;
  const FileResult saved = memory->Save();
  if (saved) return std::nullopt;
  return "the chip image was not saved: " + saved.problem;
}

// The caller holds the bus. Saving must come before the end of the function, where out is
// destroyed along with the chip.
void BenchBackend::TakeOutChip(simpc::VirtualTime now) {
  std::unique_ptr<Target> out = socketUnit_->Remove(now);
  socketPart_.clear();
  if (out) {
    if (auto failed = SaveMemoryOf(*out)) failedSaves_.push_back(*failed);
  }
}

std::vector<std::string> BenchBackend::SaveKeptState() {
  std::vector<std::string> failed = std::move(failedSaves_);
  // A moved-from vector is left in an unspecified state; clearing it makes sure that an old
  // failure is reported once.
  failedSaves_.clear();
  if (auto problem = SaveTargetLog()) failed.push_back(*problem);
  if (!socketUnit_) return failed;
  pc_.Bus().WithBusHeld([&] {
    for (Target* target : {socketUnit_->InSocket(), socketUnit_->PulledOut()}) {
      if (!target) continue;
      if (auto problem = SaveMemoryOf(*target)) failed.push_back(*problem);
    }
  });
  return failed;
}

// Works in three steps: with the bus held it keeps or removes the old chip, with the bus free it
// makes the new one, then it takes the bus again to insert it. An unknown part still empties the
// socket before false is returned.
bool BenchBackend::DeviceChosen(std::string_view part) {
  if (profile_.socket != SocketChoice::Auto || !socketUnit_) return false;
  const ChipModelRow* row = FindChipModel(chips_, part);
  const AdapterRow* adapter = row ? FindAdapter(row->adapter) : nullptr;
  const bool stays = pc_.Bus().WithBusHeld([&] {
    // Choosing the same part again keeps the chip that is in, with its state. A non-null adapter
    // implies a non-null row, which the comparison relies on.
    if (adapter && row->part == socketPart_ && socketUnit_->InSocket()) return true;
    // The chip that was in goes first: it may hold the file the next one keeps its memory in.
    TakeOutChip(pc_.Clock().Now());
    return false;
  });
  if (stays) return true;
  if (!adapter) return false;
  // Made with the bus free: the chip may wait for its file while another run holds it.
  std::unique_ptr<Target> chip = MakeChip(*row);
  pc_.Bus().WithBusHeld([&] {
    // Read again, since virtual time may have moved on while the chip was being made.
    const simpc::VirtualTime now = pc_.Clock().Now();
    if (&socketUnit_->Adapter() != adapter) socketUnit_->PlugAdapter(*adapter, now);
    socketUnit_->Insert(std::move(chip), now);
    socketPart_ = std::string(row->part);
  });
  return true;
}

std::string BenchBackend::Describe() const {
  std::string text = pc_.Describe();
  std::string socket = socketPart_.empty() ? "empty" : socketPart_;
  if (!profile_.signalSource.empty()) socket = "signal source " + profile_.signalSource;
  if (!profile_.busTarget.bus.empty()) socket = "target system " + profile_.busTarget.bus + " playing " + profile_.busTarget.script;
  if (profile_.socket == SocketChoice::Auto) socket += " (follows the programmer's device)";
  auto unitText = [&](const BaseUnit& unit) {
    if (&unit != socketUnit_) return std::string(unit.Adapter().name) + ", no socket in use";
    return std::string(unit.Adapter().name) + ", socket " + socket;
  };
  if (!baseUnit_) {
    text += "Base unit: not plugged in (no printer port)\n";
  } else {
    text += "Base unit: on " + adapterPort_->Name() + ", " + unitText(*baseUnit_) + "\n";
  }
  if (box_) {
    const auto& v = box_->Version();
    text += "Serial programmer: on " + boxPort_->Name() + ", version " + std::to_string(v[0]) + "." + std::to_string(v[1]) +
            "." + std::to_string(v[2]) + "." + std::to_string(v[3]) + ", " + unitText(box_->Unit()) + "\n";
  }
  if (loopback_) text += "Serial loopback: on " + loopbackPort_->Name() + "\n";
  text += "Chip memory: " + (profile_.memoryDirectory.empty() ? std::string("for the run only") : profile_.memoryDirectory) + "\n";
  std::string stop = profile_.stopPresses.empty() ? std::string("never pressed")
                                                  : std::to_string(profile_.stopPresses.size()) + " presses scheduled";
  // The same conditions as in PlugBaseUnit, to be changed together; a stop-button line in the
  // profile, even never, turns the automatic press off.
  if (!profile_.signalSource.empty() && profile_.stopPresses.empty() && profile_.stopButtonLine == 0) {
    stop = "pressed when the signal source ends";
  }
  if (!profile_.busTarget.bus.empty() && profile_.stopPresses.empty() && profile_.stopButtonLine == 0) {
    stop = "pressed 1 ms after the target's script has ended";
  }
  text += "Stop Button: " + stop + "\n";
  const std::string faults = faults_.Describe();
  text += "Faults: " + (faults.empty() ? std::string("none") : faults) + "\n";
  text += "Trace: " + (trace_ ? trace_->Path() : std::string("none")) + "\n";
  return text;
}

std::string BenchBackend::Notes() const {
  const std::string faults = faults_.Describe();
  return faults.empty() ? std::string() : "Bench faults on, " + faults;
}

}  // namespace tormix::bench
