/*
 * Keeps the OR and AND of the values and a marker flag for each block of 256 events, and answers
 * range queries from them. A query reads single events up to the first block boundary, then whole
 * blocks, then the remaining events. The answers hold only while the summary matches the
 * recording, so a changed value or marker needs Update, and replaced events need Rebuild.
 */
#include "analyser/EventBlocks.h"

#include <algorithm>

namespace tormix {

EventBlocks::Block EventBlocks::Summarise(const Recording& recording, std::uint32_t first, std::uint32_t last) {
  // 0 and 0xFF are the neutral starts for OR and AND. Values 0x90 and 0x80 give any 0x90 and all
  // 0x80; any & ~all is then 0x10, the bit that changes.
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
  // Rounds up so a partial last block counts: 600 events make 3 blocks, the last holding 512..599.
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

EventBlocks::Block EventBlocks::Fold(const Recording& recording, std::uint32_t first, std::uint32_t last,
                                     bool untilAllChange) const {
  Block folded{0, 0xFF, false};
  const std::uint8_t* values = recording.SampleValues().data();
  auto add = [&](std::uint8_t any, std::uint8_t all) {
    folded.any = static_cast<std::uint8_t>(folded.any | any);
    folded.all = static_cast<std::uint8_t>(folded.all & all);
  };
  // The four inputs are bits 7..4; once each has been both 0 and 1, further events cannot alter
  // the answer for them.
  auto settled = [&] { return untilAllChange && (folded.any & ~folded.all) == 0xF0; };
  // For events 100..699 the head ends at 256, block 1 covers 256..511 and the tail is 512..699. A
  // range inside one block ends in the head.
  const std::uint32_t headEnd = std::min(last, (first + kBlock - 1) / kBlock * kBlock);
  for (std::uint32_t i = first; i < headEnd; ++i) add(values[i], values[i]);
  std::uint32_t i = headEnd;
  for (; i + kBlock <= last && !settled(); i += kBlock) add(blocks_[i / kBlock].any, blocks_[i / kBlock].all);
  if (settled()) return folded;
  for (; i < last; ++i) add(values[i], values[i]);
  return folded;
}

std::uint8_t EventBlocks::Changing(const Recording& recording, std::uint32_t first, std::uint32_t last) const {
  const Block folded = Fold(recording, first, last, true);
  return static_cast<std::uint8_t>(folded.any & ~folded.all);
}

std::uint8_t EventBlocks::AnyHigh(const Recording& recording, std::uint32_t first, std::uint32_t last) const {
  return Fold(recording, first, last, false).any;
}

std::optional<std::uint32_t> EventBlocks::FirstMarker(const Recording& recording, std::uint32_t first,
                                                      std::uint32_t last) const {
  const std::uint16_t* markers = recording.SampleMarkers().data();
  auto find = [&](std::uint32_t from, std::uint32_t to) -> std::optional<std::uint32_t> {
    const std::uint16_t* found = std::find_if(markers + from, markers + to, [](std::uint16_t m) { return m != 0; });
    if (found == markers + to) return std::nullopt;
    return static_cast<std::uint32_t>(found - markers);
  };
  const std::uint32_t headEnd = std::min(last, (first + kBlock - 1) / kBlock * kBlock);
  if (const auto found = find(first, headEnd)) return found;
  std::uint32_t i = headEnd;
  for (; i + kBlock <= last; i += kBlock) {
    // The flag promises a marker in this block, so the search ends here.
    if (blocks_[i / kBlock].marked) return find(i, i + kBlock);
  }
  return find(i, last);
}

}  // namespace tormix
