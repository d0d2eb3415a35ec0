#pragma once

#include <string>

namespace tormix {

// What a file dialog is asked: its caption, the filter in the program's own form
// ("description|patterns|description|patterns..."), the name it starts with and, for an
// open dialog, whether it offers the read-only box.
struct FileDialogRequest {
  std::string caption;
  std::string filter;
  std::string fileName;
  bool offerReadOnly = false;
};

// What the user chose: the name (empty when cancelled), the filter shown when the dialog
// closed (1 for the first) and the read-only box.
struct FileDialogAnswer {
  std::string fileName;
  int filterIndex = 1;
  bool readOnly = false;
};

// The name a save dialog's answer stands for: the chosen filter's default extension ("hex"
// for "*.hex", none for "*.*" or a list of patterns) added to a name that has none; empty
// when cancelled.
std::string ChosenSaveName(const FileDialogAnswer& answer, const std::string& filter);

}  // namespace tormix
