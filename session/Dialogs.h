#pragma once

#include <string>
#include <vector>

#include "session/FileDialogs.h"

namespace tormix {

enum class DialogIcon { None, Information, Warning, Error, Confirmation };
enum class DialogButton { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageBoxRequest {
  std::string text;  // "\r" separates lines, as in the program's fixed texts
  std::string caption;
  DialogIcon icon = DialogIcon::None;
  std::vector<DialogButton> buttons{DialogButton::Ok};
  DialogButton defaultButton = DialogButton::Ok;
};

// The questions and messages core code puts to the user. The GUI shows message boxes,
// the CLI prints to stderr and takes the default answer, tests answer from a script.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Returns the button that closed the box.
  virtual DialogButton ShowMessage(const MessageBoxRequest& request) = 0;
  // The application's general error box: caption "General Error", error icon, OK.
  virtual void ShowGeneralError(const std::string& text) = 0;
  // The system's short warning sound.
  virtual void Beep() = 0;
  // The file dialogs: the name to open or to save under. They confirm nothing themselves;
  // the program asks its own questions about the name chosen. Where nobody can answer (the
  // command line) they answer as a cancelled dialog does.
  virtual FileDialogAnswer AskOpenFileName(const FileDialogRequest& /*request*/) { return {}; }
  virtual FileDialogAnswer AskSaveFileName(const FileDialogRequest& /*request*/) { return {}; }
};

// A box with the caption "Warning", the warning icon and one OK button, the form most of
// the program's messages take.
inline void ShowWarning(Dialogs& dialogs, const std::string& text) {
  dialogs.ShowMessage({text, "Warning", DialogIcon::Warning, {DialogButton::Ok}, DialogButton::Ok});
}

}  // namespace tormix
