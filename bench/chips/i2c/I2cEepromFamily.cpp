/*
 * Joins the I2C EEPROM catalogue to the bench, with the adapter's routes, the part names and the
 * maker of the model.
 */
#include "bench/chips/i2c/I2cEepromFamily.h"

#include <array>

#include "bench/chips/i2c/I2cEepromCatalogue.h"
#include "bench/chips/i2c/I2cEepromTarget.h"

namespace tormix::bench {

namespace {

// SDA has two routes because the adapter drives it on one line and reads it back on another.
constexpr std::array<AdapterRoute, 4> kI2cRoutes{{
    {BaseLine::Output1, "WP"},
    {BaseLine::Output4, "SDA"},
    {BaseLine::Output5, "SCL"},
    {BaseLine::Input2, "SDA"},
}};

std::vector<std::string_view> I2cEepromPartNames() {
  std::vector<std::string_view> names;
  for (const I2cEepromPart& part : I2cEepromParts()) names.push_back(part.name);
  return names;
}

}  // namespace

const AdapterRow kI2cAdapter{"i2c", "I2C Adapter", kI2cRoutes};
const ChipFamily kI2cEepromFamily{"i2c", &kI2cAdapter, &I2cEepromPartNames, &MakeI2cEeprom};

}  // namespace tormix::bench
