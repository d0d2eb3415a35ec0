#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "devices/PanelBinding.h"
#include "devices/PanelModel.h"
#include "devices/e2device.h"

namespace tormix {

// The device selector: a drop-down list of device names (`SelectDeviceBox`), the chosen
// row's description (`e2InfoText`) and a run button. Applying a selection looks the text
// up by name and reports the row through OnChangeDevice.
class TDeviceFrame {
 public:
  explicit TDeviceFrame(std::string name);

  PanelModel Panel;
  std::function<void(TDeviceFrame&, DeviceRow)> OnChangeDevice;

  // Lists the rows whose Capabilities contain `elements`, in table order, and applies the
  // (then empty) selection.
  void FillWithCapabilities(ElementSet elements);
  // The same with Categories.
  void FillWithGroup(ElementSet elements);
  // Selects the first row with `code`; false when there is none.
  bool SelectByCode(std::string_view code);
  // Selects the entry with that text and applies it; false when the list has none.
  bool SelectByName(std::string_view name);
  void SelectIndex(int index);
  void InsertFirst(std::string entry);
  void ApplySelection();

  // The user picked entry `index` in SelectDeviceBox.
  void SelectDeviceBoxChange(int index);

  std::string Text() const { return Panel.Get("SelectDeviceBox").text; }

 private:
  void Fill(const std::vector<DeviceRow>& rows);
};

// The selector's binding.
PanelBinding BindDeviceFrame(TDeviceFrame& selector);

}  // namespace tormix
