// Intel HEX files as the editor opens them, with a limit on the image that a fuzzer's
// memory can hold: the load ends in Loaded, NotThisFormat or Unreadable, never worse.
#include "editor/IntelHex.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tormix::HexDocument document;
  tormix::LoadIntelHex(document, tormix::fuzz::WriteInput(data, size), 1 << 20);
  return 0;
}
