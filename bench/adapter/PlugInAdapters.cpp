/*
 * Builds the adapter table once, on first use, and answers look-ups by key from it. The table
 * never changes afterwards, so rows handed out by pointer or reference stay valid.
 */
#include "bench/adapter/PlugInAdapters.h"

#include <algorithm>
#include <vector>

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

namespace {

constexpr AdapterRow kBareBaseUnit{"none", "Base Unit", {}};

}  // namespace

std::span<const AdapterRow> PlugInAdapters() {
  // The bare base unit first, then each family's adapter once (families may share one).
  static const std::vector<AdapterRow> rows = [] {
    std::vector<AdapterRow> all{kBareBaseUnit};
    std::vector<const AdapterRow*> seen;
    for (const ChipFamily* family : ChipFamilies()) {
      // Compares addresses, not keys: families share an entry only by pointing at the same row.
      if (std::find(seen.begin(), seen.end(), family->adapter) != seen.end()) continue;
      seen.push_back(family->adapter);
      all.push_back(*family->adapter);
    }
    return all;
  }();
  return rows;
}

const AdapterRow* FindAdapter(std::string_view key) {
  for (const AdapterRow& row : PlugInAdapters()) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// Relies on the table starting with the bare unit.
const AdapterRow& BareBaseUnit() { return PlugInAdapters().front(); }

}  // namespace tormix::bench
