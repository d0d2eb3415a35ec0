#include "sim/chips/I2cEepromCatalogue.h"

namespace tormix::bench {

namespace {
constexpr simpc::VirtualTime kMicrosecond = 1'000;
constexpr simpc::VirtualTime kMillisecond = 1'000'000;
}  // namespace

// Figures from the parts' datasheets: the 24Cxx family (standard-mode bus, 4.0 µs high and
// 4.7 µs low at the least, a 10 ms write cycle at most, 8-byte pages up to 2 Kbit and
// 16-byte pages above), the 85C72/82/92 (Microchip, 8-byte pages) and the PCF8582C-2
// (Philips, 8-byte pages, PTC on pin 7).
const std::vector<I2cEepromPart>& I2cEepromParts() {
  static const std::vector<I2cEepromPart> parts{
      {"24C01", 128, 8, 0, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"24C02", 256, 8, 0, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"24C04", 512, 16, 1, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"24C08", 1024, 16, 2, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"24C16", 2048, 16, 3, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"85C72", 128, 8, 0, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"85C82", 256, 8, 0, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"85C92", 512, 8, 1, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::WriteProtect},
      {"PCF8582", 256, 8, 0, 10 * kMillisecond, 4 * kMicrosecond, 4700, Pin7Role::ProgrammingTimer},
  };
  return parts;
}

const I2cEepromPart* FindI2cEepromPart(std::string_view name) {
  for (const I2cEepromPart& part : I2cEepromParts()) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

}  // namespace tormix::bench
