#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/LockedFile.h"

namespace tormix::bench {

// The non-volatile cells of a chip model. With a file, they outlive the run, so that a
// program and a later read (a later tormix-cli call, say) meet the same chip; without one
// they last as long as the object. A file of another length gives what fits, the rest
// erased. The file stays locked while the chip exists: a second chip on the same file, in
// this run or another, waits a moment for it and then fails.
class ChipMemory {
 public:
  // Throws PlatformFault when the file cannot be had (a path that is no regular file, a
  // missing folder, another chip holding it).
  ChipMemory(std::string file, std::size_t size, std::uint8_t erased);
  ~ChipMemory();  // saves what changed, if no one has yet
  ChipMemory(const ChipMemory&) = delete;
  ChipMemory& operator=(const ChipMemory&) = delete;

  std::size_t Size() const { return cells_.size(); }
  std::uint8_t Get(std::size_t address) const { return cells_.at(address); }
  void Set(std::size_t address, std::uint8_t value);
  const std::string& File() const { return file_; }

  // Writes the cells to the file if they changed since the last save, replacing it whole;
  // when that fails the old file is left as it was and the cells stay unsaved.
  FileResult Save();

  // How long a chip waits for another to let go of its file.
  static constexpr std::chrono::milliseconds kPatience{2000};

 private:
  std::string file_;
  std::unique_ptr<LockedFile> locked_;
  std::vector<std::uint8_t> cells_;
  bool dirty_ = false;
};

}  // namespace tormix::bench
