#include "devices/PanelModel.h"

#include <algorithm>
#include <stdexcept>

namespace tormix {

void PanelModel::Add(std::string name, ControlKind kind, std::string text, bool visible) {
  Control control;
  control.name = std::move(name);
  control.kind = kind;
  control.text = std::move(text);
  control.visible = visible;
  controls_.push_back(std::move(control));
}

const Control& PanelModel::Get(std::string_view name) const {
  auto found = std::find_if(controls_.begin(), controls_.end(), [&](const Control& c) { return c.name == name; });
  if (found == controls_.end()) throw std::out_of_range("panel " + name_ + " has no control " + std::string(name));
  return *found;
}

Control& PanelModel::Find(std::string_view name) { return const_cast<Control&>(Get(name)); }

void PanelModel::Notify(Change::Kind kind, std::string_view name) {
  if (listener_) listener_({kind, std::string(name)});
}

void PanelModel::SetText(std::string_view name, std::string text) {
  Find(name).text = std::move(text);
  Notify(Change::Kind::Control, name);
}

void PanelModel::SetVisible(std::string_view name, bool visible) {
  Find(name).visible = visible;
  Notify(Change::Kind::Control, name);
}

void PanelModel::SetEnabled(std::string_view name, bool enabled) {
  Find(name).enabled = enabled;
  Notify(Change::Kind::Control, name);
}

void PanelModel::SetItems(std::string_view name, std::vector<std::string> items) {
  Control& control = Find(name);
  control.items = std::move(items);
  control.itemIndex = -1;
  control.text.clear();
  Notify(Change::Kind::Control, name);
}

void PanelModel::SetItemIndex(std::string_view name, int index) {
  Control& control = Find(name);
  if (index < -1 || index >= static_cast<int>(control.items.size())) throw std::out_of_range("no such entry");
  control.itemIndex = index;
  control.text = index < 0 ? std::string() : control.items[static_cast<std::size_t>(index)];
  Notify(Change::Kind::Control, name);
}

void PanelModel::SelectAllText(std::string_view name) {
  Find(name);
  Notify(Change::Kind::SelectAllText, name);
}

}  // namespace tormix
