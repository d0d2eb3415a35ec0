// The COM port's lines and bytes, straight through the UART's registers, and its settings
// through the system, on the port layer's serial routines. The run opens the port before
// the script starts; without it the byte functions give false.
#include <array>

#include "ports/ComPort.h"
#include "script/HostFunctions.h"

namespace tormix::script {

namespace {

// "_HI" is the line's high level, which is the register bit's opposite for RTS and TxD:
// RTS high clears the modem-control bit, TxD high clears the break.
struct ComLine {
  const char* name;
  ComLineOperation high;
  ComLineOperation low;
};
constexpr std::array<ComLine, 3> kLines{{
    {"RTS", RtsOff, RtsOn},
    {"DTR", DtrOn, DtrOff},
    {"TXD", TxdBreakOff, TxdBreakOn},
}};

}  // namespace

void RegisterComFunctions(Executor& executor, const HostContext& host) {
  Session& session = host.session;
  for (const ComLine& line : kLines) {
    const ComLineOperation high = line.high;
    const ComLineOperation low = line.low;
    executor.RegisterFunction(std::string(line.name) + "_HI", "-", [&session, high](HostCall&) { high(session); });
    executor.RegisterFunction(std::string(line.name) + "_LO", "-", [&session, low](HostCall&) { low(session); });
  }
  executor.RegisterFunction("CHECK_CTS", "o", [&session](HostCall& call) { call.ReturnBool(ReadCtsInverted(session)); });
  executor.RegisterFunction("CHECK_NOTCTS", "o", [&session](HostCall& call) { call.ReturnBool(!ReadCtsInverted(session)); });

  executor.RegisterFunction("CONFIGCOM", "oibbb", [&session](HostCall& call) {
    // A negative rate is no rate; the byte size, parity and stop bits are the system's
    // codes, which the system itself accepts or refuses.
    const std::int64_t baud = call.Int(0);
    call.ReturnBool(baud > 0 && SetComState(session, static_cast<std::uint32_t>(baud), static_cast<std::uint8_t>(call.Int(1)),
                                            static_cast<std::uint8_t>(call.Int(2)), static_cast<std::uint8_t>(call.Int(3))));
  });
  executor.RegisterFunction("READBYTECOM", "o@b", [&session](HostCall& call) {
    std::uint8_t byte = 0;
    const bool received = ComReadByte(session, byte);
    if (received) call.SetInt(0, byte);
    call.ReturnBool(received);
  });
  const StopFlag& stop = host.stop;
  executor.RegisterFunction("WRITEBYTECOM", "ob", [&session, &stop](HostCall& call) {
    call.ReturnBool(ComWriteByte(session, static_cast<std::uint8_t>(call.Int(0)), stop));
  });
}

}  // namespace tormix::script
