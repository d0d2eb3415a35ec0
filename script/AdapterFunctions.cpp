// The adapter's lines on the printer port, its supply, the calibrated waits and raw port
// access, on the port layer's pin, power and delay routines.
#include <algorithm>
#include <array>
#include <limits>

#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "script/HostFunctions.h"

namespace tormix::script {

namespace {

// Output N is high when its data bit is clear (the adapter's open-collector drivers invert).
constexpr std::array<PinOperation, 8> kOutputHigh{ClearOutput1, ClearOutput2, ClearOutput3, ClearOutput4,
                                                  ClearOutput5, ClearOutput6, ClearOutput7, ClearOutput8};
constexpr std::array<PinOperation, 8> kOutputLow{SetOutput1, SetOutput2, SetOutput3, SetOutput4,
                                                 SetOutput5, SetOutput6, SetOutput7, SetOutput8};

// The status bits of Input1 .. Input4 and of the Stop Button, and whether a set bit means
// the input is high (BUSY, Input1, and the Stop Button) or low (the others, which the
// adapter inverts).
struct InputLine {
  const char* name;
  PinQuery bitClear;
  bool highWhenSet;
};
constexpr std::array<InputLine, 5> kInputs{{
    {"IN1", lptpins::StatusBitClear<0x80>, true},
    {"IN2", lptpins::StatusBitClear<0x40>, false},
    {"IN3", lptpins::StatusBitClear<0x20>, false},
    {"IN4", lptpins::StatusBitClear<0x10>, false},
    {"STOPBTN", lptpins::StatusBitClear<0x08>, true},
}};

std::int32_t ClampToInteger(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void RegisterAdapterFunctions(Executor& executor, const HostContext& host) {
  Session& session = host.session;
  for (std::size_t n = 0; n < kOutputHigh.size(); ++n) {
    const std::string name = "OUT" + std::to_string(n + 1);
    const PinOperation high = kOutputHigh[n];
    const PinOperation low = kOutputLow[n];
    executor.RegisterFunction(name + "_HI", "-", [&session, high](HostCall&) { high(session); });
    executor.RegisterFunction(name + "_LO", "-", [&session, low](HostCall&) { low(session); });
  }
  executor.RegisterFunction("SETOUTPUTS", "-b", [&session](HostCall& call) {
    WriteOutputsInverted(session, static_cast<std::uint8_t>(call.Int(0)));
  });
  for (const InputLine& input : kInputs) {
    const PinQuery bitClear = input.bitClear;
    const bool highWhenSet = input.highWhenSet;
    const std::string name = input.name;
    executor.RegisterFunction("CHECK_" + name, "o", [&session, bitClear, highWhenSet](HostCall& call) {
      call.ReturnBool(bitClear(session) != highWhenSet);
    });
    executor.RegisterFunction("CHECK_NOT" + name, "o", [&session, bitClear, highWhenSet](HostCall& call) {
      call.ReturnBool(bitClear(session) == highWhenSet);
    });
  }

  executor.RegisterFunction("POWERON", "-", [&session](HostCall&) { PowerOn(session); });
  executor.RegisterFunction("POWEROFF", "-", [&session](HostCall&) { PowerOff(session); });

  const StopFlag& stop = host.stop;
  executor.RegisterFunction("WAIT", "-i", [&session, &stop](HostCall& call) {
    WaitLoops(session, stop, LoopsFor(session, call.Int(0)));
  });
  executor.RegisterFunction("WAITCYCLES", "-i", [&session, &stop](HostCall& call) {
    WaitLoops(session, stop, call.Int(0));
  });
  executor.RegisterFunction("TIMETOCYCLE", "ii", [&session](HostCall& call) {
    // A count past Integer's range is capped rather than wrapped into a negative wait.
    call.ReturnInt(ClampToInteger(LoopsFor(session, call.Int(0))));
  });

  // Any port at all: the platform refuses one the process may not touch, and that fault
  // ends the run with its message.
  executor.RegisterFunction("READPORT", "iw", [&session](HostCall& call) {
    call.ReturnInt(session.Ports().In8(static_cast<std::uint16_t>(call.Int(0))));
  });
  executor.RegisterFunction("WRITEPORT", "-wb", [&session](HostCall& call) {
    session.Ports().Out8(static_cast<std::uint16_t>(call.Int(0)), static_cast<std::uint8_t>(call.Int(1)));
  });
  executor.RegisterFunction("GETLPTPORT", "i", [&session](HostCall& call) {
    call.ReturnInt(session.portSettings.PrinterPortAddress);
  });
  executor.RegisterFunction("GETCOMPORT", "i", [&session](HostCall& call) {
    call.ReturnInt(session.portSettings.ComPortAddress);
  });
}

}  // namespace tormix::script
