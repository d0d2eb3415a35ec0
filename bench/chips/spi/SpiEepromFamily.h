#pragma once

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

// The SPI adapter: CS-1 on D2, SI-5 on D3, SCK-6 on D4, SO-2 back on PE, Vcc-8 on STROBE.
extern const AdapterRow kSpiAdapter;
// The SPI EEPROMs of the bench's catalogue, in the SPI adapter.
extern const ChipFamily kSpiEepromFamily;

}  // namespace tormix::bench
