// I2C on the adapter's lines, on the I2C families' bus object: its line pointers, its
// bit wait and its START, STOP and receive. A script also sends a byte without the
// acknowledge clock and gives the acknowledge itself, which the families never do, so
// those two steps are here.
#include "devices/eeprom/I2cBus.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "script/HostFunctions.h"
#include "script/ScriptSettings.h"

namespace tormix::script {

namespace {

constexpr std::int64_t kDefaultClockTime = 20;      // µs
constexpr std::int64_t kDefaultWriteTime = 10'000;  // µs

// A script's I2C lines are fixed, whatever a family's Connect or the serial-programmer
// setting chose: SDA on data bit 3 (Output4), SCL on data bit 4 (Output5), both low when
// the bit is set, and SDA read back on ACK, inverted.
void UseScriptLines(I2cBus& bus) {
  bus.SclLow = SetOutput5;
  bus.SclHigh = ClearOutput5;
  bus.SdaLow = SetOutput4;
  bus.SdaHigh = ClearOutput4;
  bus.SdaRead = ReadInput2Inverted;
}

void BitWait(Session& session, const I2cBus& bus) { ClockLoops(session, bus.BitWait); }

void Configure(Session& session, std::int64_t clockTime, std::int64_t writeTime) {
  I2cBus& bus = I2cBus::Of(session);
  bus.Stop(session);
  bus.BitWait = static_cast<std::uint64_t>(LoopsFor(session, clockTime));
  ScriptSettings::Of(session).I2cWriteWait.store(LoopsFor(session, writeTime), std::memory_order_relaxed);
}

// Eight bits, most significant first, each clocked once; no acknowledge clock.
void SendBits(Session& session, const I2cBus& bus, std::uint8_t byte) {
  for (int bit = 7; bit >= 0; --bit) {
    (((byte >> bit) & 1) ? bus.SdaHigh : bus.SdaLow)(session);
    bus.SclHigh(session);
    BitWait(session, bus);
    bus.SclLow(session);
    BitWait(session, bus);
  }
}

// The device's acknowledge: true when it held SDA low during the ninth clock. The clock
// wait after SCL falls keeps its low time: the next byte's first bit would otherwise raise
// SCL again two port accesses later, shorter than a chip's minimum.
bool AcknowledgeClock(Session& session, const I2cBus& bus) {
  bus.SdaHigh(session);
  bus.SclHigh(session);
  BitWait(session, bus);
  const bool released = bus.SdaRead(session);
  bus.SclLow(session);
  BitWait(session, bus);
  return !released;
}

// The host's acknowledge of a received byte, asking the device for the next one.
void GiveAcknowledge(Session& session, const I2cBus& bus) {
  bus.SdaLow(session);
  bus.SclHigh(session);
  BitWait(session, bus);
  bus.SclLow(session);
  bus.SdaHigh(session);
}

}  // namespace

void ResetI2c(Session& session) {
  UseScriptLines(I2cBus::Of(session));
  Configure(session, kDefaultClockTime, kDefaultWriteTime);
}

void RegisterI2cFunctions(Executor& executor, const HostContext& host) {
  Session& session = host.session;
  const I2cBus& bus = I2cBus::Of(session);
  executor.RegisterFunction("CONFIGI2C", "-ii", [&session](HostCall& call) { Configure(session, call.Int(0), call.Int(1)); });
  executor.RegisterFunction("STARTI2C", "-", [&session, &bus](HostCall&) { bus.Start(session); });
  executor.RegisterFunction("STOPI2C", "-", [&session, &bus](HostCall&) { bus.Stop(session); });
  executor.RegisterFunction("WRITEBYTEI2C", "ob", [&session, &bus](HostCall& call) {
    SendBits(session, bus, static_cast<std::uint8_t>(call.Int(0)));
    call.ReturnBool(true);
  });
  executor.RegisterFunction("WRITEBYTEAI2C", "ob", [&session, &bus](HostCall& call) {
    SendBits(session, bus, static_cast<std::uint8_t>(call.Int(0)));
    call.ReturnBool(AcknowledgeClock(session, bus));
  });
  executor.RegisterFunction("READBYTEI2C", "o@b", [&session, &bus](HostCall& call) {
    call.SetInt(0, bus.Receive(session));
    call.ReturnBool(true);
  });
  executor.RegisterFunction("READBYTEAI2C", "o@b", [&session, &bus](HostCall& call) {
    call.SetInt(0, bus.Receive(session));
    GiveAcknowledge(session, bus);
    call.ReturnBool(true);
  });
  const StopFlag& stop = host.stop;
  executor.RegisterFunction("WAITWRITETIMEI2C", "-", [&session, &stop](HostCall&) {
    WaitLoops(session, stop, ScriptSettings::Of(session).I2cWriteWait.load(std::memory_order_relaxed));
  });
}

}  // namespace tormix::script
