#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tormix::fuzz {

// The readers under test take a path, as the program gives them; each input goes into one
// file of the fuzzer's own, in memory where the machine has /dev/shm.
inline const std::string& InputPath() {
  static const std::string path = [] {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/tormix-fuzz-" + std::to_string(getpid());
  }();
  return path;
}

// A write that fails stops the run: the reader would otherwise be fed an old input or none,
// and the fuzzer would report a clean run of inputs it never tried.
inline const std::string& WriteInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
  if (file != nullptr && std::fclose(file) != 0) std::abort();
  if (!written) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

}  // namespace tormix::fuzz
