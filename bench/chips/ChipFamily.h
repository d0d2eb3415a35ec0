#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "bench/adapter/PlugInAdapters.h"
#include "bench/chips/ChipCatalogue.h"

namespace tormix::bench {

// How a family of chip models joins the bench: the parts of its own catalogue, the
// plug-in adapter they sit in, and the factory of its model. Each family exports one from
// its folder under bench/chips/; ChipFamilies.cpp lists them, and the socket's part list
// and the adapter list are built from them, so a part name is written once.
struct ChipFamily {
  std::string_view name;       // "i2c"
  const AdapterRow* adapter;   // its own adapter, or the one of the family it shares
  std::vector<std::string_view> (*parts)();
  std::unique_ptr<Target> (*make)(const ChipSetup& setup);
};

// Every chip family of the bench.
std::span<const ChipFamily* const> ChipFamilies();

}  // namespace tormix::bench
