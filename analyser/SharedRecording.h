#pragma once

#include <mutex>

#include "analyser/Recording.h"

namespace tormix {

// An analyser page's recording, shared by the page and whoever reads it on another thread
// (a running script): every change or read of its events from more than one thread holds
// Lock(), and a reader keeps its shared pointer for the call, so that the page may close
// in the middle of it.
class SharedRecording {
 public:
  [[nodiscard]] std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(mutex_); }
  Recording& Events() { return recording_; }
  const Recording& Events() const { return recording_; }

 private:
  mutable std::mutex mutex_;
  Recording recording_;
};

}  // namespace tormix
