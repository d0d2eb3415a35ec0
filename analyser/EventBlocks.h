#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analyser/Recording.h"

namespace tormix {

// A summary of a recording's events in blocks of kBlock, so that a paint can ask what a
// pixel column's thousands of events hold without reading them: which inputs change in a
// range, and where its first marker is. Rebuilt when the events are replaced; a single
// event's change updates its block.
class EventBlocks {
 public:
  static constexpr std::uint32_t kBlock = 256;

  void Rebuild(const Recording& recording);
  void Update(const Recording& recording, std::uint32_t event);
  // Whether the summary was built for a recording of this many events.
  bool Covers(const Recording& recording) const { return count_ == recording.SampleCount(); }

  // The value bits that are not the same in all events first .. last - 1.
  std::uint8_t Changing(const Recording& recording, std::uint32_t first, std::uint32_t last) const;
  // The value bits that are set in any of events first .. last - 1.
  std::uint8_t AnyHigh(const Recording& recording, std::uint32_t first, std::uint32_t last) const;
  // The first event in first .. last - 1 with a marker.
  std::optional<std::uint32_t> FirstMarker(const Recording& recording, std::uint32_t first, std::uint32_t last) const;

 private:
  struct Block {
    std::uint8_t any = 0;  // OR of the values
    std::uint8_t all = 0;  // AND of the values
    bool marked = false;
  };
  // The summary of events first .. last - 1; with untilAllChange it may stop early, once
  // every input is seen to change.
  Block Fold(const Recording& recording, std::uint32_t first, std::uint32_t last, bool untilAllChange) const;
  static Block Summarise(const Recording& recording, std::uint32_t first, std::uint32_t last);

  std::vector<Block> blocks_;
  std::uint32_t count_ = 0;
};

}  // namespace tormix
