#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "editor/HexDocument.h"

namespace tormix {

// The cells a target's bus sees while the adapter plays a memory: a copy of the document's
// image taken when the emulation starts, so the loop that answers the bus never waits for
// the document. The emulation alone writes the cells; what it writes reaches the document
// through ApplyTo, on the thread that owns the document, under the cells' lock.
class EmulatedMemory {
 public:
  // The first `size` bytes of `image` (the image holds at least that many).
  EmulatedMemory(const HexDocument& image, std::uint32_t size);

  std::uint32_t Size() const { return static_cast<std::uint32_t>(cells_.size()); }
  // The cell at `offset`, which lies inside the memory. Emulation thread only.
  std::uint8_t Get(std::uint32_t offset) const { return cells_[offset]; }
  // Stores a byte the target wrote and tells the store hook, if there is one.
  void Set(std::uint32_t offset, std::uint8_t value);
  // Called (on the emulation's thread) after each store.
  void SetStoreHook(std::function<void()> hook) { hook_ = std::move(hook); }

  // Copies the cells written since the last call into `image`; when there were any, the
  // image is marked modified, its undo history reset (as after a device read) and it is
  // repainted. Returns whether anything was written.
  bool ApplyTo(HexDocument& image);

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> cells_;
  std::uint32_t dirtyFirst_ = 0;
  std::uint32_t dirtyEnd_ = 0;  // dirtyFirst_ == dirtyEnd_: nothing written
  std::function<void()> hook_;
};

}  // namespace tormix
