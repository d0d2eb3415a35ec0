#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bench/target/Target.h"

namespace tormix::bench {

// What a chip model is made with.
struct ChipSetup {
  std::string part;
  // Where the chip keeps its memory between runs (see ChipMemory); empty: for this run only.
  std::string memoryFile;
};

// One part the bench can put into a socket. The parameters of the part (sizes, page
// lengths, timing) belong to the model, from the part's datasheet, never to the program's
// device table.
struct ChipModelRow {
  std::string_view part;     // "24C02"
  std::string_view adapter;  // the plug-in adapter it sits in, by its profile key ("i2c")
  std::unique_ptr<Target> (*make)(const ChipSetup& setup);
};

// Every part of every chip family (ChipFamilies()), family by family.
std::span<const ChipModelRow> ChipModels();
// The row for `part` (compared without regard to case), or null.
const ChipModelRow* FindChipModel(std::span<const ChipModelRow> catalogue, std::string_view part);

}  // namespace tormix::bench
