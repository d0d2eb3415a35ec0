#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tormix::bench {

// The non-volatile cells of a chip model. With a file, they outlive the run, so that a
// program and a later read (a later tormix-cli call, say) meet the same chip; without one
// they last as long as the object. A file of another length gives what fits, the rest
// erased.
class ChipMemory {
 public:
  ChipMemory(std::string file, std::size_t size, std::uint8_t erased);
  ~ChipMemory();  // saves what changed
  ChipMemory(const ChipMemory&) = delete;
  ChipMemory& operator=(const ChipMemory&) = delete;

  std::size_t Size() const { return cells_.size(); }
  std::uint8_t Get(std::size_t address) const { return cells_.at(address); }
  void Set(std::size_t address, std::uint8_t value);
  const std::string& File() const { return file_; }

  // Writes the cells to the file (replacing it whole); false when that fails, and the
  // old file is then left as it was.
  bool Save();

 private:
  std::string file_;
  std::vector<std::uint8_t> cells_;
  bool dirty_ = false;
};

}  // namespace tormix::bench
