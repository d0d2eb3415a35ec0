// Bench profiles: a profile parses or is refused with a PlatformFault that names its line.
// Paths in it resolve against a folder that does not exist, so nothing is opened or made.
#include <string_view>

#include "bench/BenchProfile.h"
#include "platform/PlatformFault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    tormix::bench::ParseBenchProfile(text, "fuzz", "/nonexistent/tormix-fuzz");
  } catch (const tormix::PlatformFault&) {
  }
  return 0;
}
