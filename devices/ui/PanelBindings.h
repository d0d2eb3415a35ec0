#pragma once

#include "devices/DeviceFrame.h"
#include "devices/FamilyFrame.h"
#include "devices/ui/PanelView.h"

namespace tormix {

// The binding of a module's panel: the handlers of the most derived module class that has
// a binding (a family without controls of its own gets an empty one, and its panel still
// shows its model).
//
// A family with a panel of its own adds, in PanelBindings.cpp, its tables of control name
// to handler and its row in kFamilyBinders, above the row of the class it derives from; a
// family that adds controls to a base's panel lets its fill function call the base's.
PanelBinding BindFamilyPanel(TFamilyFrame& module);

// The device selector's binding.
PanelBinding BindDeviceFrame(TDeviceFrame& selector);

}  // namespace tormix
