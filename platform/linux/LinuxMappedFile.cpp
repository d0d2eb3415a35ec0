#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/MappedFile.h"

namespace tormix {

std::unique_ptr<MappedFile> MappedFile::Open(const std::string& path, std::int64_t limit) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  void* address = MAP_FAILED;
  std::size_t size = 0;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 && status.st_size <= limit) {
    size = static_cast<std::size_t>(status.st_size);
    // The pages are read once, front to back.
    address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
  }
  close(descriptor);
  if (address == MAP_FAILED) return nullptr;
  madvise(address, size, MADV_SEQUENTIAL);
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const std::uint8_t*>(address), size));
}

MappedFile::~MappedFile() { munmap(const_cast<std::uint8_t*>(address_), size_); }

}  // namespace tormix
