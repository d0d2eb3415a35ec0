/*
 * Allocates the block raw and constructs cells in order from the bottom as the stack deepens, so
 * the cells from base_ up to made_ are the constructed ones and the destructor destroys just
 * those.
 */
#include "script/engine/ValueStack.h"

#include <algorithm>
#include <memory>
#include <new>

namespace tormix::script {
namespace {

constexpr std::size_t kChunkCells = 8192;  // made at a time, 256 KiB

}  // namespace

ValueStack::ValueStack(std::size_t cells, std::size_t reserve)
    : base_(std::allocator<Cell>().allocate(cells + reserve)), cells_(cells), reserve_(reserve), made_(base_) {
  if (!Reach(base_)) throw std::bad_alloc();
}

ValueStack::~ValueStack() {
  std::destroy(base_, made_);
  std::allocator<Cell>().deallocate(base_, cells_ + reserve_);
}

bool ValueStack::Reach(const Cell* top) {
  if (top > base_ + cells_) return false;
  // Makes a chunk more than asked so that the next pushes need no call, capped at the block's end.
  const std::size_t wanted = std::min(static_cast<std::size_t>(top - base_) + reserve_ + kChunkCells, cells_ + reserve_);
  for (Cell* const end = base_ + wanted; made_ < end; ++made_) new (made_) Cell();
  return true;
}

}  // namespace tormix::script
