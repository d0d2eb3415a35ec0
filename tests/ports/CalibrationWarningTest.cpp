/*
 * Checks that complete port settings need no calibration and that a zero in any one of four fields
 * asks for it.
 */
#include "ports/CalibrationWarning.h"

#include <gtest/gtest.h>

namespace tormix {
namespace {

TEST(CalibrationWarning, AnyMissingTimingOrPortAsksForCalibration) {
  const PortSettings calibrated{1000, 500000, "LPT1", 0x378, "COM2", 0x2F8, false};
  EXPECT_FALSE(NeedsCalibration(calibrated));
  // The unary plus turns each lambda into a plain function pointer, giving the list one common
  // type.
  for (auto clear : {+[](PortSettings& s) { s.Delay = 0; }, +[](PortSettings& s) { s.CycleTime = 0; },
                     +[](PortSettings& s) { s.PrinterPortAddress = 0; }, +[](PortSettings& s) { s.ComPortAddress = 0; }}) {
    PortSettings settings = calibrated;
    clear(settings);
    EXPECT_TRUE(NeedsCalibration(settings));
  }
}

}  // namespace
}  // namespace tormix
