#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/SafeSave.h"

namespace tormix {

// One of the user's files held under an advisory lock while the object lives, so that two
// runs on the same file take turns instead of losing each other's writes. Saves replace the
// file as SaveFile does, and the lock moves on to the new file before it takes the name, so
// nobody gets in between.
class LockedFile {
 public:
  // Opens the file at `path` (through symbolic links) and locks it, waiting up to `patience`
  // while another holder has it. A missing file is made empty, and goes again if it is still
  // empty and never saved when the lock is let go. Throws PlatformFault for a path that
  // CheckSaveTarget refuses, or when the lock is not had in time.
  LockedFile(const std::string& path, std::chrono::milliseconds patience);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // The file the lock is on (the end of the symbolic links).
  const std::string& Path() const { return target_; }
  // At most the first `limit` bytes of the file.
  std::vector<std::uint8_t> Read(std::size_t limit) const;
  FileResult Save(std::span<const std::uint8_t> bytes);

 private:
  std::string target_;
  int descriptor_ = -1;
  bool madeHere_ = false;  // the file did not exist before
  bool saved_ = false;
};

}  // namespace tormix
