#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "devices/DeviceFrame.h"
#include "devices/EmulatorPage.h"
#include "devices/FamilyDescriptor.h"
#include "devices/FamilyFrame.h"
#include "devices/GroupDevBase.h"

namespace tormix {

// A document's programmer panel: the two-step device selector and one module of every
// family (made in ModuleCreationOrder), of which the one for the chosen row is in front.
// A row goes to its module by the family code, the first four characters of its Code.
class TProgrammerFrame {
 public:
  explicit TProgrammerFrame(Session& session);

  TDeviceFrame DeviceFrame1;
  // The "Emulator" page.
  TEmulatorPage& Emulator() const { return *emulator_; }

  // Every module that works on the image gets the document's image.
  void SetHexEdit(HexDocument* image);
  void Dispatch(DeviceRow row);

  // The module of a family code; null for a family without a module.
  TFamilyFrame* ModuleFor(std::string_view familyCode) const;
  TGroupDevFrame& GroupFrame() const { return *group_; }
  // Every module, in the order they were made.
  std::vector<TFamilyFrame*> Modules() const;
  // The binding of a module's panel, as its family's descriptor makes it.
  PanelBinding PanelBindingOf(TFamilyFrame& module) const;
  // The panel in front, and the device row it was last set to.
  TFamilyFrame* Front() const { return front_; }
  std::function<void(TFamilyFrame&)> OnFrontChanged;

 private:
  void ShowGroups();

  Session& session_;
  struct Entry {
    const FamilyDescriptor* family;
    std::unique_ptr<TFamilyFrame> module;
  };
  std::vector<Entry> modules_;
  TGroupDevFrame* group_ = nullptr;
  TFamilyFrame* front_ = nullptr;
  std::unique_ptr<TEmulatorPage> emulator_;
};

}  // namespace tormix
