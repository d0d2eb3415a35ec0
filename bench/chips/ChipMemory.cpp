#include "bench/chips/ChipMemory.h"

#include <filesystem>
#include <fstream>

namespace tormix::bench {

ChipMemory::ChipMemory(std::string file, std::size_t size, std::uint8_t erased)
    : file_(std::move(file)), cells_(size, erased) {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (in) in.read(reinterpret_cast<char*>(cells_.data()), static_cast<std::streamsize>(cells_.size()));
}

ChipMemory::~ChipMemory() {
  if (dirty_) Save();
}

void ChipMemory::Set(std::size_t address, std::uint8_t value) {
  cells_.at(address) = value;
  dirty_ = true;
}

bool ChipMemory::Save() {
  if (file_.empty()) return true;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path target(file_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  const fs::path partial = target.string() + ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(cells_.data()), static_cast<std::streamsize>(cells_.size()));
    if (!out.flush()) return false;
  }
  fs::rename(partial, target, error);
  if (error) return false;
  dirty_ = false;
  return true;
}

}  // namespace tormix::bench
