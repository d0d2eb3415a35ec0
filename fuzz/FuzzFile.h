#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

inline const std::string& WriteInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file) {
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}

}  // namespace tormix::fuzz
