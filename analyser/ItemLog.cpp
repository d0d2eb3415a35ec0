#include "analyser/ItemLog.h"

namespace tormix {

ItemLog::ItemLog() : items_(kKept) {}

void ItemLog::Clear() {
  count_ = 0;
  items_[0] = Item{};
}

void ItemLog::ShiftIn(bool bit) {
  Item& item = Open();
  item.data = static_cast<std::uint16_t>((item.data << 1) | (bit ? 1 : 0));
  ++item.bits;
}

void ItemLog::Close(std::uint32_t lastRead) {
  Open().end = lastRead;
  ++count_;
  Open() = Item{};
}

}  // namespace tormix
