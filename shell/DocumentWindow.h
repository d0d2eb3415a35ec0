#pragma once

#include <string>

class QWidget;

namespace tormix {

// A window that holds documents of one kind: the hex editor window (images), the analyser
// window (recordings), the script editor (scripts). The main window opens files into it,
// shows and hides it, and asks it at exit whether the program may close.
class DocumentWindow {
 public:
  virtual ~DocumentWindow() = default;

  virtual QWidget& Window() = 0;
  // Shows the window with the file opened as a new document; false when it could not be
  // opened (the window has told the user why).
  virtual bool OpenDocument(const std::string& fileName) = 0;
  // Shows the window with a new, empty "Untitled" document (the New File dialog's choice).
  virtual void NewDocument() = 0;
  // Asks every document it holds whether it may close (each unsaved one gets its question,
  // even after an earlier one said no); true when all may.
  virtual bool CloseQuery() = 0;
};

}  // namespace tormix
