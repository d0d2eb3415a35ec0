#pragma once

namespace tormix {

class HexDocument;

// What the program's commands that work on "the document" (the script host, the
// converters) reach it through: the hex editor window in the desktop program, one
// headless document in the command-line program, a fake in tests.
class Workspace {
 public:
  virtual ~Workspace() = default;
  // The document the user works on; null when none is open.
  virtual HexDocument* ActiveDocument() = 0;
};

}  // namespace tormix
