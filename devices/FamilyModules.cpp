#include "devices/FamilyModules.h"

#include <array>

#include "devices/FileBase.h"
#include "devices/GroupDevBase.h"
#include "devices/eeprom/i2c.h"
#include "devices/eeprom/microwire.h"
#include "devices/eeprom/spi.h"
#include "devices/eeprom/spi8.h"

namespace tormix {

namespace {

constexpr const FamilyDescriptor* kModules[] = {
    &kI2cFamily,
    &kMicrowireFamily,
    &kSpiFamily,
    &kSpi8Family,
    &kFileFamily,
    &kGroupDevFamily,
};

constexpr std::array<std::string_view, 44> kCreationOrder{
    "i2cn", "i2cx", "miwi", "spis", "sdes", "cxso", "tcto", "xxio", "ford", "i2cs", "i2co",
    "spi8", "mc05", "mc11", "11k4", "p12c", "p16c", "p16f", "m6m8", "file", "hcs2", "hcsx",
    "fl32", "gdev", "m350", "er14", "ml28", "908a", "90s2", "89s5", "p18f", "m705", "m912",
    "spi0", "p168", "11es", "nvm3", "p12f", "11ea", "05h1", "05e6", "miws", "05p3", "9s12",
};

}  // namespace

std::span<const FamilyDescriptor* const> FamilyModules() { return kModules; }

const FamilyDescriptor* FindFamilyModule(std::string_view code) {
  for (const FamilyDescriptor* descriptor : kModules) {
    if (descriptor->code == code) return descriptor;
  }
  return nullptr;
}

std::span<const std::string_view> ModuleCreationOrder() { return kCreationOrder; }

}  // namespace tormix
