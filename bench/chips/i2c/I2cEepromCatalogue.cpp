#include "bench/chips/i2c/I2cEepromCatalogue.h"

namespace tormix::bench {

namespace {
constexpr simpc::VirtualTime kMicrosecond = 1'000;
constexpr simpc::VirtualTime kMillisecond = 1'000'000;
}  // namespace

// Figures from the parts' datasheets: the 24Cxx family (standard-mode bus, 4.0 µs high and
// 4.7 µs low at the least, a 10 ms write cycle at most, 8-byte pages up to 2 Kbit and
// 16-byte pages above), the 85C72/82/92 (Microchip), the PCF858x/859x/851xx (Philips, PTC
// on pin 7 for the PCF8582/94/98), the SDA25xx/35xx (Siemens, 8-byte pages, a 20 ms write
// cycle for the SDA25xx) and the MCM2814 (Motorola, pin 7 to be left open). For the parts
// whose datasheets are not public (KKZ-06f, GRM-00x, BAW574252) the bench stands in a
// 256-byte 24C02-like part.
const std::vector<I2cEepromPart>& I2cEepromParts() {
  constexpr simpc::VirtualTime kHigh = 4 * kMicrosecond;
  constexpr simpc::VirtualTime kLow = 4700;
  constexpr simpc::VirtualTime k10ms = 10 * kMillisecond;
  constexpr simpc::VirtualTime k20ms = 20 * kMillisecond;
  static const std::vector<I2cEepromPart> parts{
      {"24C01", 128, 8, 0, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"24C02", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"24C04", 512, 16, 1, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"24C08", 1024, 16, 2, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"24C16", 2048, 16, 3, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"85C72", 128, 8, 0, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"85C82", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"85C92", 512, 8, 1, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"KKZ-06f", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"MCM2814", 256, 8, 0, k20ms, kHigh, kLow, Pin7Role::ProgrammingTimer},
      {"PCA8581", 128, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"PCF8581", 128, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"PCF8582", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::ProgrammingTimer},
      {"PCF8594", 512, 8, 1, k10ms, kHigh, kLow, Pin7Role::ProgrammingTimer},
      {"PCF8598", 1024, 8, 2, k10ms, kHigh, kLow, Pin7Role::ProgrammingTimer},
      {"PCF85102", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"PCF85116", 2048, 16, 3, k10ms, kHigh, kLow, Pin7Role::WriteProtect},
      {"SDA2516", 128, 8, 0, k20ms, kHigh, kLow, Pin7Role::NotConnected},
      {"SDA2526", 256, 8, 0, k20ms, kHigh, kLow, Pin7Role::NotConnected},
      {"SDA2546", 512, 8, 1, k20ms, kHigh, kLow, Pin7Role::NotConnected},
      {"SDA3526", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"SDA3546", 512, 8, 1, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"SDA3586", 1024, 8, 2, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"GRM-003", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"GRM-004", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"GRM-005", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::NotConnected},
      {"BAW574252", 256, 8, 0, k10ms, kHigh, kLow, Pin7Role::ProgrammingTimer},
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
