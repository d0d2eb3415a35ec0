#pragma once

#include <cstddef>
#include <memory>

#include "platform/SafeSave.h"

namespace tormix {

// Gathers a writer's text in one block and hands the block to the sink when it fills, so a
// record costs no call to the sink.
class BlockWriter {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  explicit BlockWriter(SaveSink& sink) : sink_(sink), block_(new char[kBlockSize]) {}

  // Room for `size` more characters (at most a record's worth); Commit what was written.
  char* Reserve(std::size_t size) {
    if (used_ + size > kBlockSize) Flush();
    return block_.get() + used_;
  }
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }

  // False once any write of the sink failed.
  bool Flush() {
    if (used_ > 0 && ok_) {
      ok_ = sink_.Write({reinterpret_cast<const std::uint8_t*>(block_.get()), used_});
    }
    used_ = 0;
    return ok_;
  }

 private:
  SaveSink& sink_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace tormix
