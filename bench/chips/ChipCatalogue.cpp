/*
 * Gathers the parts of all chip families into one table, built on the first call and kept from
 * then on, and searches such a table by part name.
 */
#include "bench/chips/ChipCatalogue.h"

#include <vector>

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const ChipModelRow> ChipModels() {
  static const std::vector<ChipModelRow> rows = [] {
    std::vector<ChipModelRow> all;
    for (const ChipFamily* family : ChipFamilies()) {
      // The row holds only a view of the name, so the characters behind a family's parts() must
      // outlive the table.
      for (const std::string_view part : family->parts()) all.push_back({part, family->adapter->key, family->make});
    }
    return all;
  }();
  return rows;
}

const ChipModelRow* FindChipModel(std::span<const ChipModelRow> catalogue, std::string_view part) {
  for (const ChipModelRow& row : catalogue) {
    if (SameIgnoringCase(row.part, part)) return &row;
  }
  return nullptr;
}

}  // namespace tormix::bench
