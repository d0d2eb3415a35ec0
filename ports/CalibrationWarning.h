#pragma once

#include "session/PortSettings.h"

namespace tormix {

// Shown at start-up while the timing or a port is not set up.
inline constexpr const char* kCalibrationWarningText =
    "You have to calibrate programmer and analyser!\rGo to Tools/Options/Programmer and click AutoCalibrate "
    "button\ror enter properly values manual. See Help for more Informaion.";

// Whether the settings leave the program unable to time or reach the adapter: `Delay` or
// `CycleTime` is 0 (missing, or out of range where it was stored), or a port's address is
// 0 (the port does not open).
bool NeedsCalibration(const PortSettings& settings);

}  // namespace tormix
