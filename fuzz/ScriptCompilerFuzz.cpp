// The script compiler, text in, messages out, with the host's and the library's
// declarations as a script meets them: it compiles or reports, and what it compiles the
// executor loads.
#include <string_view>

#include "script/HostDeclarations.h"
#include "script/engine/Compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tormix::script::Compiler compiler;
  compiler.SetOnUses(tormix::script::UseUnit);
  compiler.Compile(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string code;
  compiler.GetOutput(code);
  return 0;
}
