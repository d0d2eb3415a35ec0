#pragma once

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

// The I2C adapter: WP-7 on D0, SDA-5 on D3 and back on ACK, SCL-6 on D4, Vcc-8 on STROBE.
extern const AdapterRow kI2cAdapter;
// The I2C EEPROMs of the bench's catalogue, in the I2C adapter.
extern const ChipFamily kI2cEepromFamily;

}  // namespace tormix::bench
