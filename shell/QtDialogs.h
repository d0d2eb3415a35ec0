#pragma once

#include "session/Dialogs.h"

namespace tormix {

// The program's message boxes and file dialogs on the screen: QMessageBox with the
// request's caption, text, icon and buttons, and QFileDialog, modal over the window the
// user is working in.
class QtDialogs : public Dialogs {
 public:
  DialogButton ShowMessage(const MessageBoxRequest& request) override;
  void ShowGeneralError(const std::string& text) override;
  void Beep() override;
  // Qt's own file dialog, with overwrite confirmation off; the open dialog's read-only box
  // is a check box added to it.
  FileDialogAnswer AskOpenFileName(const FileDialogRequest& request) override;
  FileDialogAnswer AskSaveFileName(const FileDialogRequest& request) override;
};

}  // namespace tormix
