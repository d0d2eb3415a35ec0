/*
 * Treats the settings as uncalibrated once any of four values is zero.
 */
#include "ports/CalibrationWarning.h"

namespace tormix {

bool NeedsCalibration(const PortSettings& settings) {
  return settings.Delay == 0 || settings.CycleTime == 0 || settings.PrinterPortAddress == 0 ||
         settings.ComPortAddress == 0;
}

}  // namespace tormix
