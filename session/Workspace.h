#pragma once

#include <memory>

namespace tormix {

class HexDocument;
class SharedRecording;

// What the program's commands that work on "the document" or "the recording" (the
// script host, the converters) reach them through: the hex editor and analyser windows
// in the desktop program, one headless document in the command-line program, a fake in
// tests.
class Workspace {
 public:
  virtual ~Workspace() = default;
  // The document the user works on; null when none is open.
  virtual HexDocument* ActiveDocument() = 0;
  // The recording of the analyser's active page; null when no page is open (or where
  // there is no analyser).
  virtual std::shared_ptr<SharedRecording> ActiveRecording() { return nullptr; }
};

}  // namespace tormix
