/*
 * Keeps a device list, its description text and a change callback in step. The list is filled from
 * table rows, but a selection is carried by name: the code, name and index routes all end in one
 * step that looks the panel's text up in the table again. That lookup is what lets the list hold
 * entries in another order than the table, or only some of its rows.
 */
#include "devices/DeviceFrame.h"

#include <algorithm>

namespace tormix {

TDeviceFrame::TDeviceFrame(std::string name) : Panel(std::move(name)) {
  Panel.Add("SelectDeviceBox", ControlKind::ComboBox);
  Panel.Add("e2InfoText", ControlKind::StaticText);
  Panel.Add("RunButton", ControlKind::Button);
  std::vector<DeviceRow> all(kDeviceRowCount);
  for (int row = 0; row < kDeviceRowCount; ++row) all[static_cast<std::size_t>(row)] = static_cast<DeviceRow>(row);
  Fill(all);
  // OnChangeDevice is still empty during construction, so this first selection sets the
  // description but calls nobody.
  SelectIndex(0);
}

void TDeviceFrame::Fill(const std::vector<DeviceRow>& rows) {
  std::vector<std::string> names;
  names.reserve(rows.size());
  for (DeviceRow row : rows) names.emplace_back(DeviceInfo(row).Name);
  Panel.SetItems("SelectDeviceBox", std::move(names));
  ApplySelection();
}

void TDeviceFrame::FillWithCapabilities(ElementSet elements) { Fill(RowsWithCapabilities(elements)); }

void TDeviceFrame::FillWithGroup(ElementSet elements) {
  std::vector<DeviceRow> rows;
  const auto& table = DeviceTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    // A row must have every category in elements, not just one of them.
    if (table[row].Categories.ContainsAll(elements)) rows.push_back(static_cast<DeviceRow>(row));
  }
  Fill(rows);
}

bool TDeviceFrame::SelectByCode(std::string_view code) {
  const int row = FindRowByCode(code);
  if (row < 0) return false;
  // A row the list does not hold leaves nothing selected.
  if (!SelectByName(DeviceInfo(static_cast<DeviceRow>(row)).Name)) SelectIndex(-1);
  return true;
}

bool TDeviceFrame::SelectByName(std::string_view name) {
  const auto& items = Panel.Get("SelectDeviceBox").items;
  // With equal names in the list, the first one is selected.
  auto found = std::find(items.begin(), items.end(), name);
  if (found == items.end()) return false;
  SelectIndex(static_cast<int>(found - items.begin()));
  return true;
}

void TDeviceFrame::SelectIndex(int index) {
  Panel.SetItemIndex("SelectDeviceBox", index);
  ApplySelection();
}

// Does not apply a selection, so neither the description nor the callback is touched by this
// function itself.
void TDeviceFrame::InsertFirst(std::string entry) {
  std::vector<std::string> items = Panel.Get("SelectDeviceBox").items;
  items.insert(items.begin(), std::move(entry));
  Panel.SetItems("SelectDeviceBox", std::move(items));
}

void TDeviceFrame::ApplySelection() {
  const std::optional<DeviceRow> row = FindRowByName(Text());
  // A text that names no table row leaves the old description standing and makes no callback.
  if (!row) return;
  Panel.SetText("e2InfoText", std::string(DeviceInfo(*row).Description));
  if (OnChangeDevice) OnChangeDevice(*this, *row);
}

void TDeviceFrame::SelectDeviceBoxChange(int index) { SelectIndex(index); }

namespace {
constexpr PickHandler<TDeviceFrame> kPicks[] = {{"SelectDeviceBox", &TDeviceFrame::SelectDeviceBoxChange}};
}  // namespace

PanelBinding BindDeviceFrame(TDeviceFrame& selector) {
  PanelBinding binding;
  AddHandlers(binding, selector, kPicks);
  return binding;
}

}  // namespace tormix
