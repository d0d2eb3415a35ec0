#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tormix {

// What the user's actions on a panel's controls mean to its module, by control name, and
// how its fields look. Each module class makes its own from small tables of member
// functions (see BindE2BasePanel); the panel view only calls what it finds here.
struct PanelBinding {
  // A button was clicked.
  std::map<std::string, std::function<void()>, std::less<>> clicks;
  // The user changed an edit's text: the whole new text, once per keystroke.
  std::map<std::string, std::function<void(const std::string&)>, std::less<>> edits;
  // The user chose entry `index` of a list or combo box.
  std::map<std::string, std::function<void(int)>, std::less<>> picks;
  // Edits that hold hexadecimal numbers: fixed pitch, as wide as this many digits.
  std::map<std::string, int, std::less<>> hexDigits;
};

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
void AddHandlers(PanelBinding& binding, Module& module, const ClickHandler<Base> (&table)[N]) {
  for (const auto& row : table) binding.clicks[std::string(row.control)] = [&module, h = row.handler] { (module.*h)(); };
}
template <typename Module, typename Base, std::size_t N>
void AddHandlers(PanelBinding& binding, Module& module, const EditHandler<Base> (&table)[N]) {
  for (const auto& row : table) {
    binding.edits[std::string(row.control)] = [&module, h = row.handler](const std::string& text) { (module.*h)(text); };
  }
}
template <typename Module, typename Base, std::size_t N>
void AddHandlers(PanelBinding& binding, Module& module, const PickHandler<Base> (&table)[N]) {
  for (const auto& row : table) {
    binding.picks[std::string(row.control)] = [&module, h = row.handler](int index) { (module.*h)(index); };
  }
}
template <std::size_t N>
void AddHexFields(PanelBinding& binding, const HexField (&table)[N]) {
  for (const auto& row : table) binding.hexDigits[std::string(row.control)] = row.digits;
}

}  // namespace tormix
