#include "analyser/EventBlocks.h"

#include <algorithm>

namespace tormix {

EventBlocks::Block EventBlocks::Summarise(const Recording& recording, std::uint32_t first, std::uint32_t last) {
  Block block{0, 0xFF, false};
  const auto& values = recording.SampleValues();
  const auto& markers = recording.SampleMarkers();
  for (std::uint32_t i = first; i < last; ++i) {
    block.any = static_cast<std::uint8_t>(block.any | values[i]);
    block.all = static_cast<std::uint8_t>(block.all & values[i]);
    block.marked = block.marked || markers[i] != 0;
  }
  return block;
}

void EventBlocks::Rebuild(const Recording& recording) {
  count_ = recording.SampleCount();
  blocks_.assign((count_ + kBlock - 1) / kBlock, Block{});
  for (std::uint32_t b = 0; b < blocks_.size(); ++b) {
    blocks_[b] = Summarise(recording, b * kBlock, std::min(count_, (b + 1) * kBlock));
  }
}

void EventBlocks::Update(const Recording& recording, std::uint32_t event) {
  if (!Covers(recording)) return Rebuild(recording);
  const std::uint32_t b = event / kBlock;
  blocks_.at(b) = Summarise(recording, b * kBlock, std::min(count_, (b + 1) * kBlock));
}

std::uint8_t EventBlocks::Changing(const Recording& recording, std::uint32_t first, std::uint32_t last) const {
  std::uint8_t any = 0;
  std::uint8_t all = 0xFF;
  const auto& values = recording.SampleValues();
  std::uint32_t i = first;
  while (i < last) {
    if (i % kBlock == 0 && i + kBlock <= last) {
      const Block& block = blocks_[i / kBlock];
      any = static_cast<std::uint8_t>(any | block.any);
      all = static_cast<std::uint8_t>(all & block.all);
      i += kBlock;
    } else {
      any = static_cast<std::uint8_t>(any | values[i]);
      all = static_cast<std::uint8_t>(all & values[i]);
      ++i;
    }
    if ((any & ~all) == 0xF0) break;  // every input already changes
  }
  return static_cast<std::uint8_t>(any & ~all);
}

std::optional<std::uint32_t> EventBlocks::FirstMarker(const Recording& recording, std::uint32_t first,
                                                      std::uint32_t last) const {
  const auto& markers = recording.SampleMarkers();
  std::uint32_t i = first;
  while (i < last) {
    if (i % kBlock == 0 && i + kBlock <= last && !blocks_[i / kBlock].marked) {
      i += kBlock;
      continue;
    }
    if (markers[i] != 0) return i;
    ++i;
  }
  return std::nullopt;
}

}  // namespace tormix
