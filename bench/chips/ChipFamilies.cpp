/*
 * Holds the bench's list of chip families, from which the part catalogue is built.
 */
#include "bench/chips/ChipFamily.h"
#include "bench/chips/i2c/I2cEepromFamily.h"
#include "bench/chips/microwire/MicrowireEepromFamily.h"
#include "bench/chips/spi/SpiEepromFamily.h"
#include "bench/emulation/TargetAdapters.h"
#include "bench/signals/AnalyserAdapter.h"

namespace tormix::bench {

namespace {
// This order is also the order of the catalogue's rows, where a search returns the first match.
constexpr const ChipFamily* kFamilies[] = {
    &kI2cEepromFamily,
    &kAnalyserFamily,
    &kMicrowireEepromFamily,
    &kSpiEepromFamily,
    &kI2cTargetFamily,
    &kMicrowireTargetFamily,
};
}  // namespace

std::span<const ChipFamily* const> ChipFamilies() { return kFamilies; }

}  // namespace tormix::bench
