// Motorola S-record files as the editor opens them, with a limit on the image that a
// fuzzer's memory can hold.
#include "editor/SRecords.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tormix::HexDocument document;
  tormix::LoadSRecords(document, tormix::fuzz::WriteInput(data, size), 1 << 20);
  return 0;
}
