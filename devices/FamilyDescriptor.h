#pragma once

#include <memory>
#include <string_view>

#include "devices/FamilyFrame.h"
#include "devices/PanelBinding.h"

namespace tormix {

// How a family joins the program: its family code, the module class that serves its
// rows, the factory that makes the module and the binding of the module's panel. Each
// family exports one from its own folder; devices/FamilyModules.cpp lists them, and the
// family self-check test holds every entry against the table, the panel and the bench.
struct FamilyDescriptor {
  std::string_view code;         // "i2cn"
  std::string_view moduleClass;  // "TI2CFrame"
  std::unique_ptr<TFamilyFrame> (*make)(Session& session);
  PanelBinding (*bindPanel)(TFamilyFrame& module);
};

template <typename Module>
std::unique_ptr<TFamilyFrame> MakeModule(Session& session) {
  return std::make_unique<Module>(session);
}

// A binding function of a module class (or of the base whose panel it keeps) as the
// descriptor's; a module of another class throws std::bad_cast.
template <typename Module, typename PanelOwner, PanelBinding (*Bind)(PanelOwner&)>
PanelBinding BindPanelOf(TFamilyFrame& module) {
  return Bind(dynamic_cast<Module&>(module));
}

}  // namespace tormix
