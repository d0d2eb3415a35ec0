#include "devices/ui/PanelBindings.h"

#include <string_view>

#include "devices/GroupDevBase.h"
#include "devices/eeprom/e2Base.h"

namespace tormix {

namespace {

// One row of a module class's tables: a control and the handler it calls.
template <typename Module>
struct ClickHandler {
  std::string_view control;
  void (Module::*handler)();
};
template <typename Module>
struct EditHandler {
  std::string_view control;
  void (Module::*handler)(const std::string&);
};
template <typename Module>
struct PickHandler {
  std::string_view control;
  void (Module::*handler)(int);
};
struct HexField {
  std::string_view control;
  int digits;
};

template <typename Module, typename Base, std::size_t N>
void Add(PanelBinding& binding, Module& module, const ClickHandler<Base> (&table)[N]) {
  for (const auto& row : table) binding.clicks[std::string(row.control)] = [&module, h = row.handler] { (module.*h)(); };
}
template <typename Module, typename Base, std::size_t N>
void Add(PanelBinding& binding, Module& module, const EditHandler<Base> (&table)[N]) {
  for (const auto& row : table) {
    binding.edits[std::string(row.control)] = [&module, h = row.handler](const std::string& text) { (module.*h)(text); };
  }
}
template <typename Module, typename Base, std::size_t N>
void Add(PanelBinding& binding, Module& module, const PickHandler<Base> (&table)[N]) {
  for (const auto& row : table) {
    binding.picks[std::string(row.control)] = [&module, h = row.handler](int index) { (module.*h)(index); };
  }
}
template <std::size_t N>
void Add(PanelBinding& binding, const HexField (&table)[N]) {
  for (const auto& row : table) binding.hexDigits[std::string(row.control)] = row.digits;
}

// Serial EEPROMs: every family on TE2BaseFrame.
constexpr ClickHandler<TE2BaseFrame> kE2BaseClicks[] = {
    {"ReadBtn", &TE2BaseFrame::ReadBtnClick},
    {"ProgramBtn", &TE2BaseFrame::ProgramBtnClick},
    {"VerifyBtn", &TE2BaseFrame::VerifyBtnClick},
    {"BlankCheckBtn", &TE2BaseFrame::BlankCheckBtnClick},
    {"EraseBtn", &TE2BaseFrame::EraseBtnClick},
    {"ReadStatusBtn", &TE2BaseFrame::ReadStatusBtnClick},
    {"WriteStatusBtn", &TE2BaseFrame::WriteStatusBtnClick},
    {"ClearProtectBtn", &TE2BaseFrame::ClearProtectBtnClick},
};
constexpr EditHandler<TE2BaseFrame> kE2BaseEdits[] = {
    {"StartEdit", &TE2BaseFrame::StartEditChange},
    {"EndEdit", &TE2BaseFrame::EndEditChange},
    {"RegisterEdit", &TE2BaseFrame::RegisterEditChange},
};
// The range takes up to eight digits, the status register two.
constexpr HexField kE2BaseHexFields[] = {{"StartEdit", 8}, {"EndEdit", 8}, {"RegisterEdit", 2}};

void FillE2Base(TE2BaseFrame& module, PanelBinding& binding) {
  Add(binding, module, kE2BaseClicks);
  Add(binding, module, kE2BaseEdits);
  Add(binding, kE2BaseHexFields);
}

// The group page.
constexpr PickHandler<TGroupDevFrame> kGroupDevPicks[] = {{"DeviceList", &TGroupDevFrame::DeviceListClick}};

void FillGroupDev(TGroupDevFrame& module, PanelBinding& binding) { Add(binding, module, kGroupDevPicks); }

// The selector.
constexpr PickHandler<TDeviceFrame> kDeviceFramePicks[] = {{"SelectDeviceBox", &TDeviceFrame::SelectDeviceBoxChange}};

// Fills the binding when the module is a Module; false otherwise.
using FamilyBinder = bool (*)(TFamilyFrame&, PanelBinding&);

template <typename Module, void (*Fill)(Module&, PanelBinding&)>
bool BindAs(TFamilyFrame& frame, PanelBinding& binding) {
  auto* module = dynamic_cast<Module*>(&frame);
  if (!module) return false;
  Fill(*module, binding);
  return true;
}

// Most derived classes first: the first row that fits binds the panel.
constexpr FamilyBinder kFamilyBinders[] = {
    &BindAs<TE2BaseFrame, &FillE2Base>,
    &BindAs<TGroupDevFrame, &FillGroupDev>,
};

}  // namespace

PanelBinding BindFamilyPanel(TFamilyFrame& module) {
  PanelBinding binding;
  for (FamilyBinder bind : kFamilyBinders) {
    if (bind(module, binding)) break;
  }
  return binding;
}

PanelBinding BindDeviceFrame(TDeviceFrame& selector) {
  PanelBinding binding;
  Add(binding, selector, kDeviceFramePicks);
  return binding;
}

}  // namespace tormix
