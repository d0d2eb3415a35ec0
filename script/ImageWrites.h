#pragma once

#include <memory>
#include <vector>

#include "editor/HexDocument.h"

namespace tormix::script {

// The images one run wrote to. SetByteHexEdit and SetSizeHexEdit write past the undo
// history and leave Modified alone; at the end of the run each image still open is marked
// modified and its history emptied, as after a device Read, so that closing it asks before
// those bytes go and no undo step is applied to bytes it never saw.
class ImageWrites {
 public:
  // On the script thread, at each write.
  void Note(const std::shared_ptr<HexDocument>& image) {
    for (const std::weak_ptr<HexDocument>& known : images_) {
      if (!known.owner_before(image) && !image.owner_before(known)) return;
    }
    images_.push_back(image);
  }
  // On the user-interface thread, once the script thread has ended.
  void MarkModified() {
    for (const std::weak_ptr<HexDocument>& written : images_) {
      if (const std::shared_ptr<HexDocument> image = written.lock()) {
        const auto lock = image->Lock();
        image->History().Reset();
        image->SetModified(true);
      }
    }
    images_.clear();
  }

 private:
  std::vector<std::weak_ptr<HexDocument>> images_;
};

}  // namespace tormix::script
