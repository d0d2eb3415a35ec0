// Recording files (".ltf"): a file reads as a recording or as none, and a recording that
// was read encodes again.
#include "analyser/LtfFile.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<tormix::Recording> recording = tormix::ReadLtf(tormix::fuzz::WriteInput(data, size));
  if (recording) tormix::EncodeLtf(*recording);
  return 0;
}
