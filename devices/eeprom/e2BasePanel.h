#pragma once

#include "devices/PanelBinding.h"
#include "devices/eeprom/e2Base.h"

namespace tormix {

// The serial-EEPROM panel's binding, for every family on TE2BaseFrame: the operation
// buttons, the range and register fields.
PanelBinding BindE2BasePanel(TE2BaseFrame& module);

}  // namespace tormix
