/*
 * Allocates the ring once and restarts it at item 0; stale slots can stay, because Close empties
 * each slot it opens.
 */
#include "analyser/ItemLog.h"

namespace tormix {

ItemLog::ItemLog() : items_(kKept) {}

void ItemLog::Clear() {
  count_ = 0;
  open_ = 0;
  items_[0] = Item{};
}

}  // namespace tormix
