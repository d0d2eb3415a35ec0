/*
 * Describes how the emulator's adapter lines are wired to a target system's I2C or Microwire bus,
 * and offers each wiring as a chip family that lists no parts.
 */
#include "bench/emulation/TargetAdapters.h"

#include <array>
#include <stdexcept>

namespace tormix::bench {

namespace {

// SDA has two routes because the adapter both listens to it and pulls it low, on separate lines.
constexpr std::array<AdapterRoute, 3> kI2cRoutes{{
    {BaseLine::Input1, "SCL"},
    {BaseLine::Input2, "SDA"},
    {BaseLine::Output4, "SDA"},
}};

constexpr std::array<AdapterRoute, 4> kMicrowireRoutes{{
    {BaseLine::Input1, "SK"},
    {BaseLine::Input2, "DI"},
    {BaseLine::Input4, "CS"},
    {BaseLine::Output2, "DO"},
}};

std::vector<std::string_view> NoParts() { return {}; }

// Fills the family's place for making a chip; as NoParts names none, a call is a programming
// error.
std::unique_ptr<Target> NoChip(const ChipSetup& setup) {
  throw std::logic_error("a target system's socket holds no chip, not a " + setup.part);
}

}  // namespace

const AdapterRow kI2cTargetAdapter{"i2c-target", "I2C Target System", kI2cRoutes, AdapterRow::kWithoutLabels};
const AdapterRow kMicrowireTargetAdapter{"microwire-target", "Microwire Target System", kMicrowireRoutes,
                                         AdapterRow::kWithoutLabels};
const ChipFamily kI2cTargetFamily{"i2c-target", &kI2cTargetAdapter, &NoParts, &NoChip};
const ChipFamily kMicrowireTargetFamily{"microwire-target", &kMicrowireTargetAdapter, &NoParts, &NoChip};

}  // namespace tormix::bench
