#pragma once

#include <span>
#include <string_view>

#include "devices/FamilyDescriptor.h"

namespace tormix {

// Every family that has a module, and the group page and the "File" row; a family joins
// by adding its descriptor to the list in FamilyModules.cpp.
std::span<const FamilyDescriptor* const> FamilyModules();
// The descriptor of a family code, or null for a family without a module.
const FamilyDescriptor* FindFamilyModule(std::string_view code);

// The order in which a programmer panel makes its modules, by family code. It is part of
// what a user sees: the panels' component names ("E2BaseFrame_N") count in this order.
// A family whose code is not here is never made.
std::span<const std::string_view> ModuleCreationOrder();

}  // namespace tormix
