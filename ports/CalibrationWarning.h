#pragma once

#include "session/PortSettings.h"

namespace tormix {

// What the user is told when the adapter's timing or ports are not set up yet: a delay or a
// sample period of 0 makes every wait and every recording meaningless, and a port base of 0
// means the program will touch no port at all.
inline constexpr const char* kCalibrationWarningText =
    "You have to calibrate programmer and analyser!\r"
    "Go to Tools/Options/Programmer and click AutoCalibrate button\r"
    "or enter properly values manual. See Help for more Informaion.";

inline bool CalibrationMissing(const PortSettings& settings) {
  return settings.Delay == 0 || settings.CycleTime == 0 || settings.PrinterPortAddress == 0 ||
         settings.ComPortAddress == 0;
}

}  // namespace tormix
