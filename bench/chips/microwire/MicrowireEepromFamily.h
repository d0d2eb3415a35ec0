#pragma once

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

// The Microwire adapter: ORG-6 on D1, CS-1 on D2, DI-3 on D3, CLK-2 on D4, DO-4 back on PE,
// Vcc-8 on STROBE.
extern const AdapterRow kMicrowireAdapter;
// The Microwire EEPROMs of the bench's catalogue, in the Microwire adapter.
extern const ChipFamily kMicrowireEepromFamily;

}  // namespace tormix::bench
