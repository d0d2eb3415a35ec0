#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

namespace tormix::fixtures {

// A fresh, empty directory under the system's temporary directory, removed with everything
// in it when the object goes.
class TempDirectory {
 public:
  TempDirectory() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    std::random_device random;  // tests run in parallel processes, each with its own directories
    do {
      path_ = base / ("tormix-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tormix::fixtures
