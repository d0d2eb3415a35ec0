#include "bench/chips/ChipCatalogue.h"

#include <array>

#include "bench/chips/i2c/I2cEepromTarget.h"

namespace tormix::bench {

namespace {

// Every part a socket can hold, by name, with the adapter it sits in.
constexpr ChipModelRow kChipModels[] = {
    {"24C01", "i2c", &MakeI2cEeprom},   {"24C02", "i2c", &MakeI2cEeprom},    {"24C04", "i2c", &MakeI2cEeprom},
    {"24C08", "i2c", &MakeI2cEeprom},   {"24C16", "i2c", &MakeI2cEeprom},    {"85C72", "i2c", &MakeI2cEeprom},
    {"85C82", "i2c", &MakeI2cEeprom},   {"85C92", "i2c", &MakeI2cEeprom},    {"KKZ-06f", "i2c", &MakeI2cEeprom},
    {"MCM2814", "i2c", &MakeI2cEeprom}, {"PCA8581", "i2c", &MakeI2cEeprom},  {"PCF8581", "i2c", &MakeI2cEeprom},
    {"PCF8582", "i2c", &MakeI2cEeprom}, {"PCF8594", "i2c", &MakeI2cEeprom},  {"PCF8598", "i2c", &MakeI2cEeprom},
    {"PCF85102", "i2c", &MakeI2cEeprom}, {"PCF85116", "i2c", &MakeI2cEeprom}, {"SDA2516", "i2c", &MakeI2cEeprom},
    {"SDA2526", "i2c", &MakeI2cEeprom}, {"SDA2546", "i2c", &MakeI2cEeprom},  {"SDA3526", "i2c", &MakeI2cEeprom},
    {"SDA3546", "i2c", &MakeI2cEeprom}, {"SDA3586", "i2c", &MakeI2cEeprom},  {"GRM-003", "i2c", &MakeI2cEeprom},
    {"GRM-004", "i2c", &MakeI2cEeprom}, {"GRM-005", "i2c", &MakeI2cEeprom},  {"BAW574252", "i2c", &MakeI2cEeprom},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const ChipModelRow> ChipModels() { return kChipModels; }

const ChipModelRow* FindChipModel(std::span<const ChipModelRow> catalogue, std::string_view part) {
  for (const ChipModelRow& row : catalogue) {
    if (SameIgnoringCase(row.part, part)) return &row;
  }
  return nullptr;
}

}  // namespace tormix::bench
