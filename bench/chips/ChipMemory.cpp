#include "bench/chips/ChipMemory.h"

#include <algorithm>

namespace tormix::bench {

ChipMemory::ChipMemory(std::string file, std::size_t size, std::uint8_t erased)
    : file_(std::move(file)), cells_(size, erased) {
  if (file_.empty()) return;
  locked_ = std::make_unique<LockedFile>(file_, kPatience);
  const std::vector<std::uint8_t> kept = locked_->Read(size);
  std::copy(kept.begin(), kept.end(), cells_.begin());
}

ChipMemory::~ChipMemory() {
  // Nothing is left to tell a failure to; the bench saves before this when it can report.
  if (dirty_) Save();
}

void ChipMemory::Set(std::size_t address, std::uint8_t value) {
  cells_.at(address) = value;
  dirty_ = true;
}

FileResult ChipMemory::Save() {
  if (!locked_ || !dirty_) return {};
  FileResult result = locked_->Save(cells_);
  if (result) dirty_ = false;
  return result;
}

}  // namespace tormix::bench
