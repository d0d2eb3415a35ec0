/*
 * Connects the controls of the serial-EEPROM panel to the methods of TE2BaseFrame through constant
 * tables, which BindE2BasePanel gathers into one binding.
 */
#include "devices/eeprom/e2BasePanel.h"

namespace tormix {

namespace {

// The names repeat those the TE2BaseFrame constructor gives its controls, so a rename has to be
// made in both places.
constexpr ClickHandler<TE2BaseFrame> kClicks[] = {
    {"ReadBtn", &TE2BaseFrame::ReadBtnClick},
    {"ProgramBtn", &TE2BaseFrame::ProgramBtnClick},
    {"VerifyBtn", &TE2BaseFrame::VerifyBtnClick},
    {"BlankCheckBtn", &TE2BaseFrame::BlankCheckBtnClick},
    {"EraseBtn", &TE2BaseFrame::EraseBtnClick},
    {"ReadStatusBtn", &TE2BaseFrame::ReadStatusBtnClick},
    {"WriteStatusBtn", &TE2BaseFrame::WriteStatusBtnClick},
    {"ClearProtectBtn", &TE2BaseFrame::ClearProtectBtnClick},
};
constexpr EditHandler<TE2BaseFrame> kEdits[] = {
    {"StartEdit", &TE2BaseFrame::StartEditChange},
    {"EndEdit", &TE2BaseFrame::EndEditChange},
    {"RegisterEdit", &TE2BaseFrame::RegisterEditChange},
};
// The range takes up to eight digits, the status register two.
constexpr HexField kHexFields[] = {{"StartEdit", 8}, {"EndEdit", 8}, {"RegisterEdit", 2}};

}  // namespace

// The tables point at base-class methods, so one set serves a family that overrides virtual
// operations such as ReadDevice.
PanelBinding BindE2BasePanel(TE2BaseFrame& module) {
  PanelBinding binding;
  AddHandlers(binding, module, kClicks);
  AddHandlers(binding, module, kEdits);
  AddHexFields(binding, kHexFields);
  return binding;
}

}  // namespace tormix
