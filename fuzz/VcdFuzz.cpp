// VCD files from any tool: a file reads as a recording, or as none with the line and the
// reason, never a crash. Half the inputs run with bus names as a decoder gives them, so
// the mapping by name is reached as well as the fall-back to the first wires.
#include <cstdlib>
#include <string_view>

#include "analyser/VcdReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tormix::VcdImportOptions options;
  if (size % 2) options.busNames = {{{"SCL", "SCK"}, {"SDA", "MOSI"}, {"MISO"}, {"CS"}}};
  const tormix::VcdImport imported = tormix::ReadVcdText(text, options);
  if (!imported.recording && (imported.line == 0 || imported.error.empty())) std::abort();
  return 0;
}
