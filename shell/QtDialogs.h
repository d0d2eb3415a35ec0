#pragma once

#include "session/Dialogs.h"

namespace tormix {

// The program's message boxes on the screen: QMessageBox with the request's caption, text,
// icon and buttons, modal over the window the user is working in.
class QtDialogs : public Dialogs {
 public:
  DialogButton ShowMessage(const MessageBoxRequest& request) override;
  void ShowGeneralError(const std::string& text) override;
  void Beep() override;
};

}  // namespace tormix
