#pragma once

#include "devices/DeviceFrame.h"
#include "devices/FamilyDescriptor.h"
#include "devices/FamilyFrame.h"

namespace tormix {

// The group page: the devices of a group row in a list (`DeviceList`). Clicking one turns
// the selector into "..." and the group's devices, and selects the one clicked, which
// dispatches it to its family.
class TGroupDevFrame : public TFamilyFrame {
 public:
  explicit TGroupDevFrame(Session& session);

  // Group rows are shown through SetGroup; a device row never reaches this page.
  void SetDevice(DeviceRow) override {}
  void SetGroup(DeviceRow row, TDeviceFrame& selector);
  void DeviceListClick(int index);

 private:
  DeviceRow group_ = 0;
  TDeviceFrame* selector_ = nullptr;
};

PanelBinding BindGroupDevPanel(TGroupDevFrame& module);
extern const FamilyDescriptor kGroupDevFamily;

}  // namespace tormix
