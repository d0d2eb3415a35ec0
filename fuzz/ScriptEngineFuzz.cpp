// The script engine on small programs that compile: with the standard library only (the
// host's functions reach the bench and the windows), each run ends within a step limit, by
// its end or by a run-time error, never by a crash.
#include <string_view>

#include "script/engine/Compiler.h"
#include "script/engine/Executor.h"
#include "script/engine/StandardLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // small programs: the compiler has a fuzzer of its own
  tormix::script::Compiler compiler;
  compiler.SetOnUses([](tormix::script::Compiler& c, const std::string& unit) {
    return unit == "SYSTEM" && tormix::script::DeclareStandardLibrary(c);
  });
  if (!compiler.Compile(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  std::string code;
  if (!compiler.GetOutput(code)) return 0;
  tormix::script::Executor executor;
  tormix::script::RegisterStandardLibrary(executor);
  if (executor.Load(code) != tormix::script::LoadResult::Loaded) return 0;
  executor.SetStepLimit(100'000);
  executor.Run();
  return 0;
}
