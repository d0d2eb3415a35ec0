#pragma once

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

// The analyser adapter: the base unit's four inputs on its probe pins Input1..Input4 (the
// Stop Button is the base unit's own). Signal sources sit in its socket; it has no chips,
// so it joins the bench as a family without parts.
extern const AdapterRow kAnalyserAdapter;
extern const ChipFamily kAnalyserFamily;

}  // namespace tormix::bench
