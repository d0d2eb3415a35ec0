#pragma once

#include <cstdint>
#include <string>

#include "script/ImageWrites.h"
#include "script/ScriptWindows.h"
#include "script/engine/Executor.h"
#include "session/Session.h"
#include "session/StopFlag.h"
#include "session/UiThread.h"

namespace tormix::script {

// What the host functions of one run reach. They run on the script thread: the adapter
// and the COM port they use directly, the windows only through `ui`. `stop` is set by Stop
// and Pause, so that the host's own waits end with the run. `writes` collects the images
// the run wrote to.
struct HostContext {
  Session& session;
  UiThread& ui;
  ScriptWindows& windows;
  const StopFlag& stop;
  ImageWrites& writes;
};

// Every host function of the declaration table (HostDeclarations), bound by its name.
void RegisterHostFunctions(Executor& executor, const HostContext& host);

// By role, each in a file of its own.
void RegisterWindowFunctions(Executor& executor, const HostContext& host);   // messages, hex editor, analyser
void RegisterAdapterFunctions(Executor& executor, const HostContext& host);  // lines, power, waits, ports
void RegisterComFunctions(Executor& executor, const HostContext& host);
void RegisterI2cFunctions(Executor& executor, const HostContext& host);
void RegisterSpiFunctions(Executor& executor, const HostContext& host);
// IntToHex, which needs nothing of the host.
void RegisterFormatFunctions(Executor& executor);

// The I2C lines and waits a run starts with: the bus on the script's fixed lines of the
// printer-port adapter, a stop condition, clock wait 20 µs, write wait 10 000 µs.
void ResetI2c(Session& session);
// The same for SPI: the bus on the script's fixed lines, CS high, SCK low, SI low, clock
// wait 20 µs, write wait 10 000 µs.
void ResetSpi(Session& session);

// Busy-waits `loops` iterations of the delay loop in slices, returning early once `stop`
// is set; nothing for 0 or less.
void WaitLoops(Session& session, const StopFlag& stop, std::int64_t loops);
// Delay-loop iterations for `microseconds` at the calibrated speed; 0 for 0 or less.
std::int64_t LoopsFor(const Session& session, std::int64_t microseconds);

// The end-of-run line of a run that failed: "[Runtime Error] : " with the error's text,
// the procedure number and the position.
std::string RuntimeErrorLine(const Executor& executor);

}  // namespace tormix::script
