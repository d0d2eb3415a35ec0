#include "script/HostFunctions.h"

#include <algorithm>
#include <cstdint>

#include "session/Format.h"

namespace tormix::script {

void RegisterHostFunctions(Executor& executor, const HostContext& host) {
  RegisterWindowFunctions(executor, host);
  RegisterAdapterFunctions(executor, host);
  RegisterComFunctions(executor, host);
  RegisterI2cFunctions(executor, host);
  RegisterSpiFunctions(executor, host);
  RegisterFormatFunctions(executor);
}

void RegisterFormatFunctions(Executor& executor) {
  executor.RegisterFunction("INTTOHEX", "sii", [](HostCall& call) {
    // A 32-bit value's digits; the width is capped so that no script can ask for a
    // gigabyte of zeros.
    const int digits = static_cast<int>(std::clamp<std::int64_t>(call.Int(1), 0, 255));
    call.ReturnStr(FormatHex(static_cast<std::uint32_t>(call.Int(0)), digits));
  });
}

std::string RuntimeErrorLine(const Executor& executor) {
  return "[Runtime Error] : " + executor.ExceptionText() + " in " + std::to_string(executor.ExceptionProcedure()) + " at " +
         std::to_string(executor.ExceptionPosition());
}

}  // namespace tormix::script
