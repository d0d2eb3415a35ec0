#include "devices/GroupDevBase.h"

namespace tormix {

TGroupDevFrame::TGroupDevFrame(Session& session)
    : TFamilyFrame(session, session.NextComponentName("GroupDevBaseFrame")) {
  Panel.Add("DeviceList", ControlKind::ListBox);
}

void TGroupDevFrame::SetGroup(DeviceRow row, TDeviceFrame& selector) {
  group_ = row;
  selector_ = &selector;
  std::vector<std::string> names;
  for (DeviceRow member : RowsInGroup(row)) names.emplace_back(DeviceInfo(member).Name);
  Panel.SetItems("DeviceList", std::move(names));
  BringToFront();
}

void TGroupDevFrame::DeviceListClick(int index) {
  const auto& items = Panel.Get("DeviceList").items;
  if (!selector_ || index < 0 || index >= static_cast<int>(items.size())) return;
  const std::string device = items[static_cast<std::size_t>(index)];
  selector_->FillWithGroup(DeviceInfo(group_).GroupSelect);
  selector_->InsertFirst("...");
  selector_->SelectByName(device);
}

namespace {
constexpr PickHandler<TGroupDevFrame> kPicks[] = {{"DeviceList", &TGroupDevFrame::DeviceListClick}};
}  // namespace

PanelBinding BindGroupDevPanel(TGroupDevFrame& module) {
  PanelBinding binding;
  AddHandlers(binding, module, kPicks);
  return binding;
}

const FamilyDescriptor kGroupDevFamily{"gdev", "TGroupDevFrame", &MakeModule<TGroupDevFrame>,
                                       &BindPanelOf<TGroupDevFrame, TGroupDevFrame, &BindGroupDevPanel>};

}  // namespace tormix
