#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tormix {

// A regular file's bytes, mapped read-only into memory for as long as the object lives:
// reading a large file this way costs no copy and no fresh memory.
class MappedFile {
 public:
  // Null when `path` is no regular file of 1 .. `limit` bytes or cannot be mapped; the
  // caller then reads the file the ordinary way, which says why.
  static std::unique_ptr<MappedFile> Open(const std::string& path, std::int64_t limit);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::uint8_t> Bytes() const { return {address_, size_}; }

 private:
  MappedFile(const std::uint8_t* address, std::size_t size) : address_(address), size_(size) {}

  const std::uint8_t* address_;
  std::size_t size_;
};

}  // namespace tormix
