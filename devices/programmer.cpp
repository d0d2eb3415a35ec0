#include "devices/programmer.h"

#include "devices/FamilyModules.h"

namespace tormix {

TProgrammerFrame::TProgrammerFrame(Session& session) : DeviceFrame1("DeviceFrame1"), session_(session) {
  for (const std::string_view code : ModuleCreationOrder()) {
    const FamilyDescriptor* family = FindFamilyModule(code);
    if (!family) continue;
    std::unique_ptr<TFamilyFrame> module = family->make(session_);
    module->SetFrontHandler([this](TFamilyFrame& frame) {
      front_ = &frame;
      if (OnFrontChanged) OnFrontChanged(frame);
    });
    if (code == "gdev") group_ = static_cast<TGroupDevFrame*>(module.get());
    modules_.push_back({family, std::move(module)});
  }
  DeviceFrame1.Panel.SetVisible("RunButton", false);
  DeviceFrame1.OnChangeDevice = [this](TDeviceFrame&, DeviceRow row) { Dispatch(row); };
  ShowGroups();
  emulator_ = std::make_unique<TEmulatorPage>(*this);
}

void TProgrammerFrame::ShowGroups() {
  DeviceFrame1.FillWithCapabilities({kCapGroup});
  DeviceFrame1.SelectIndex(0);
}

void TProgrammerFrame::SetHexEdit(HexDocument* image) {
  for (auto& [family, module] : modules_) {
    if (family->code != "file" && family->code != "gdev") module->HexEdit = image;
  }
}

TFamilyFrame* TProgrammerFrame::ModuleFor(std::string_view familyCode) const {
  for (const auto& [family, module] : modules_) {
    if (family->code == familyCode) return module.get();
  }
  return nullptr;
}

PanelBinding TProgrammerFrame::PanelBindingOf(TFamilyFrame& module) const {
  for (const auto& entry : modules_) {
    if (entry.module.get() == &module) return entry.family->bindPanel(module);
  }
  return {};
}

std::vector<TFamilyFrame*> TProgrammerFrame::Modules() const {
  std::vector<TFamilyFrame*> all;
  all.reserve(modules_.size());
  for (const auto& entry : modules_) all.push_back(entry.module.get());
  return all;
}

void TProgrammerFrame::Dispatch(DeviceRow row) {
  const std::string_view family = DeviceInfo(row).FamilyCode();
  if (family == "gdev") {
    if (group_) group_->SetGroup(row, DeviceFrame1);
  } else if (family == "exit") {
    ShowGroups();
  } else if (TFamilyFrame* module = ModuleFor(family)) {
    module->SetDevice(row);
    session_.Platform().DeviceSelected(std::string(DeviceInfo(row).Name));
  }
}

}  // namespace tormix
