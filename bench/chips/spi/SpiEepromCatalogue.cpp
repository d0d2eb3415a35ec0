#include "bench/chips/spi/SpiEepromCatalogue.h"

namespace tormix::bench {

namespace {
constexpr simpc::VirtualTime kMillisecond = 1'000'000;
}  // namespace

// Figures from the parts' datasheets: Microchip 25xx010/020/040 (16-byte pages, one address
// byte, A8 in the instruction of the 25xx040, status bits 7..4 read 0), 25xx080/160
// (16-byte pages), 25xx320/640 (32-byte pages, WPEN), 25xx128/256 (64-byte pages, WPEN),
// all with a 5 ms write cycle; ST M95010/020/040 (16-byte pages, status bits 7..4 read 1),
// M95080..M95640 (32-byte pages, SRWD), 5 ms; the M25P10 (ST, a flash: 256-byte page
// program, three address bytes, 5 ms at the most per page here).
const std::vector<SpiEepromPart>& SpiEepromParts() {
  constexpr simpc::VirtualTime k5ms = 5 * kMillisecond;
  constexpr std::uint8_t kBp = 0x0C;
  constexpr std::uint8_t kBpAndTop = 0x8C;
  static const std::vector<SpiEepromPart> parts{
      {"25C010", 128, 16, 1, k5ms, 0x00, kBp, false},
      {"25C020", 256, 16, 1, k5ms, 0x00, kBp, false},
      {"25C040", 512, 16, 1, k5ms, 0x00, kBp, false},
      {"ST95010", 128, 16, 1, k5ms, 0xF0, kBp, false},
      {"ST95020", 256, 16, 1, k5ms, 0xF0, kBp, false},
      {"ST95040", 512, 16, 1, k5ms, 0xF0, kBp, false},
      {"25C080", 1024, 16, 2, k5ms, 0x00, kBp, false},
      {"25C160", 2048, 16, 2, k5ms, 0x00, kBp, false},
      {"25C320", 4096, 32, 2, k5ms, 0x00, kBpAndTop, false},
      {"25C640", 8192, 32, 2, k5ms, 0x00, kBpAndTop, false},
      {"25C128", 16384, 64, 2, k5ms, 0x00, kBpAndTop, false},
      {"25C256", 32768, 64, 2, k5ms, 0x00, kBpAndTop, false},
      {"M25P10 - not tested", 131072, 256, 3, k5ms, 0x00, kBpAndTop | 0x10, true},
      {"ST95080", 1024, 32, 2, k5ms, 0x00, kBpAndTop, false},
      {"ST95160", 2048, 32, 2, k5ms, 0x00, kBpAndTop, false},
      {"ST95320", 4096, 32, 2, k5ms, 0x00, kBpAndTop, false},
      {"ST95640", 8192, 32, 2, k5ms, 0x00, kBpAndTop, false},
  };
  return parts;
}

const SpiEepromPart* FindSpiEepromPart(std::string_view name) {
  for (const SpiEepromPart& part : SpiEepromParts()) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

}  // namespace tormix::bench
