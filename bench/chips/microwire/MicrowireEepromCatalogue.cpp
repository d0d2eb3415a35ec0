#include "bench/chips/microwire/MicrowireEepromCatalogue.h"

namespace tormix::bench {

namespace {
constexpr simpc::VirtualTime kMillisecond = 1'000'000;
}  // namespace

// Figures from the parts' datasheets: the NMC93C06/93C14 (National: x16 only, 6 address
// bits, 10 ms write cycle, SK at 250 kHz with 1 us high and low), the 93C46..93C86
// (Microchip and ST M93Cx6: ORG high for x16, low for x8; the x8 organisation takes one
// address bit more; the 93C56 and 93C76 carry one address bit that is not decoded; the
// 93C57 of ST takes one bit less than the 93C56; 10 ms at the most for a write, 15 ms for
// ERAL and WRAL, SK high and low 250 ns at the least). For the parts whose datasheets are
// not public (7002MN010, KKZ-01, S220, S2914, ST61907, GRN-001, GRO-002) the bench stands
// in a 64 x 16 part without ORG, as the table sizes them.
const std::vector<MicrowireEepromPart>& MicrowireEepromParts() {
  constexpr simpc::VirtualTime k10ms = 10 * kMillisecond;
  constexpr simpc::VirtualTime k15ms = 15 * kMillisecond;
  constexpr simpc::VirtualTime kSlow = 1'000;
  constexpr simpc::VirtualTime kFast = 250;
  static const std::vector<MicrowireEepromPart> parts{
      {"93C06", 32, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"93C14", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"93C46", 128, 6, 7, k10ms, k15ms, kFast, kFast},
      {"93C46 x16", 128, 6, 7, k10ms, k15ms, kFast, kFast},
      {"93C56", 256, 8, 9, k10ms, k15ms, kFast, kFast},
      {"93C56 x16", 256, 8, 9, k10ms, k15ms, kFast, kFast},
      {"93C57", 256, 7, 8, k10ms, k15ms, kFast, kFast},
      {"93C66", 512, 8, 9, k10ms, k15ms, kFast, kFast},
      {"93C66 x16", 512, 8, 9, k10ms, k15ms, kFast, kFast},
      {"93C76", 1024, 10, 11, k10ms, k15ms, kFast, kFast},
      {"93C76 x16", 1024, 10, 11, k10ms, k15ms, kFast, kFast},
      {"93C86", 2048, 10, 11, k10ms, k15ms, kFast, kFast},
      {"93C86 x16", 2048, 10, 11, k10ms, k15ms, kFast, kFast},
      {"7002MN010", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"KKZ-01", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"S220", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"S2914", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"ST61907", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"GRN-001", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
      {"GRO-002", 128, 6, 0, k10ms, k10ms, kSlow, kSlow},
  };
  return parts;
}

const MicrowireEepromPart* FindMicrowireEepromPart(std::string_view name) {
  for (const MicrowireEepromPart& part : MicrowireEepromParts()) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

}  // namespace tormix::bench
