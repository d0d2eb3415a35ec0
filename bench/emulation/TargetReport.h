#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace tormix::bench {

// What the target system saw, one line per line of its script: the bytes or words it read
// in hexadecimal, "NACK" when a byte it sent was refused, "READY" or "BUSY" for a poll,
// separated by blanks (empty when there is nothing to tell). Filled as the script plays
// (with the bus held) and read once the run is over, from another thread.
class TargetReport {
 public:
  explicit TargetReport(std::size_t lines) : lines_(lines) {}

  void Add(std::size_t line, const std::string& word) {
    std::lock_guard lock(mutex_);
    std::string& text = lines_.at(line);
    text += (text.empty() ? "" : " ") + word;
  }
  // The script plays again from the start.
  void Clear() {
    std::lock_guard lock(mutex_);
    for (std::string& line : lines_) line.clear();
    finished_ = false;
  }
  void Finished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Whether the whole script has played.
  bool Done() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  bool finished_ = false;
};

}  // namespace tormix::bench
