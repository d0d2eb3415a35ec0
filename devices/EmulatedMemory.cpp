/*
 * Keeps a private copy of an image's bytes, collects stores in one dirty range and copies that
 * range back on request.
 */
#include "devices/EmulatedMemory.h"

#include <algorithm>

namespace tormix {

EmulatedMemory::EmulatedMemory(const HexDocument& image, std::uint32_t size)
    : cells_(image.Data(), image.Data() + size) {}

void EmulatedMemory::Set(std::uint32_t offset, std::uint8_t value) {
  {
    std::lock_guard lock(mutex_);
    cells_[offset] = value;
    if (dirtyFirst_ == dirtyEnd_) {
      dirtyFirst_ = offset;
      dirtyEnd_ = offset + 1;
    } else {
      dirtyFirst_ = std::min(dirtyFirst_, offset);
      // Offsets 2 and then 10 give the range 2 to 11, so ApplyTo also copies the cells between
      // them.
      dirtyEnd_ = std::max(dirtyEnd_, offset + 1);
    }
  }
  // Runs after the lock is released; under it, a hook that led to ApplyTo would deadlock.
  if (hook_) hook_();
}

bool EmulatedMemory::ApplyTo(HexDocument& image) {
  {
    std::lock_guard lock(mutex_);
    if (dirtyFirst_ == dirtyEnd_) return false;
    for (std::uint32_t offset = dirtyFirst_; offset < dirtyEnd_; ++offset) {
      image.SetByte(static_cast<std::int32_t>(offset), cells_[offset]);
    }
    dirtyFirst_ = dirtyEnd_ = 0;
  }
  image.History().Reset();
  image.SetModified(true);
  image.RedrawData();
  return true;
}

}  // namespace tormix
