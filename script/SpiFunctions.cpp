// SPI on the adapter's lines, on the SPI families' bus object: its line pointers and bit
// wait. A script's bits follow their own rhythm (a wait after each clock edge, the sample
// after the wait), not a family's pacing, so the bit loops are here.
#include "devices/eeprom/SpiBus.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "script/HostFunctions.h"
#include "script/ScriptSettings.h"

namespace tormix::script {

namespace {

constexpr std::int64_t kDefaultClockTime = 20;      // µs
constexpr std::int64_t kDefaultWriteTime = 10'000;  // µs

// A script's SPI lines are fixed: CS on data bit 2 (Output3, set = selected), SI on bit 3
// and SCK on bit 4 (set = low), SO read back on PE, inverted.
void UseScriptLines(SpiBus& bus) {
  bus.SpiCsLow = SetOutput3;
  bus.SpiCsHigh = ClearOutput3;
  bus.SiLow = SetOutput4;
  bus.SiHigh = ClearOutput4;
  bus.SckLow = SetOutput5;
  bus.SckHigh = ClearOutput5;
  bus.SoRead = ReadInput3Inverted;
}

void BitWait(Session& session, const SpiBus& bus) { ClockLoops(session, bus.BitWait); }

void Deselect(Session& session, const SpiBus& bus) {
  bus.SpiCsHigh(session);
  bus.SckLow(session);
  bus.SiLow(session);
}

void Configure(Session& session, std::int64_t clockTime, std::int64_t writeTime) {
  SpiBus& bus = SpiBus::Of(session);
  Deselect(session, bus);
  bus.BitWait = static_cast<std::uint64_t>(LoopsFor(session, clockTime));
  ScriptSettings::Of(session).SpiWriteWait.store(LoopsFor(session, writeTime), std::memory_order_relaxed);
}

}  // namespace

void ResetSpi(Session& session) {
  UseScriptLines(SpiBus::Of(session));
  Configure(session, kDefaultClockTime, kDefaultWriteTime);
}

void RegisterSpiFunctions(Executor& executor, const HostContext& host) {
  Session& session = host.session;
  const SpiBus& bus = SpiBus::Of(session);
  executor.RegisterFunction("CONFIGSPI", "-ii", [&session](HostCall& call) { Configure(session, call.Int(0), call.Int(1)); });
  executor.RegisterFunction("STARTSPI", "-", [&session, &bus](HostCall&) {
    bus.SckLow(session);
    bus.SiLow(session);
    bus.SpiCsLow(session);
  });
  executor.RegisterFunction("STOPSPI", "-", [&session, &bus](HostCall&) { Deselect(session, bus); });
  executor.RegisterFunction("WRITEBYTESPI", "ob", [&session, &bus](HostCall& call) {
    const auto byte = static_cast<std::uint8_t>(call.Int(0));
    for (int bit = 7; bit >= 0; --bit) {
      (((byte >> bit) & 1) ? bus.SiHigh : bus.SiLow)(session);
      bus.SckHigh(session);
      BitWait(session, bus);
      bus.SckLow(session);
      BitWait(session, bus);
    }
    call.ReturnBool(true);
  });
  executor.RegisterFunction("READBYTESPI", "o@b", [&session, &bus](HostCall& call) {
    std::uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
      bus.SckHigh(session);
      BitWait(session, bus);
      byte = static_cast<std::uint8_t>(byte << 1 | (bus.SoRead(session) ? 1 : 0));
      bus.SckLow(session);
      BitWait(session, bus);
    }
    call.SetInt(0, byte);
    call.ReturnBool(true);
  });
  const StopFlag& stop = host.stop;
  executor.RegisterFunction("WAITWRITETIMESPI", "-", [&session, &stop](HostCall&) {
    WaitLoops(session, stop, ScriptSettings::Of(session).SpiWriteWait.load(std::memory_order_relaxed));
  });
}

}  // namespace tormix::script
