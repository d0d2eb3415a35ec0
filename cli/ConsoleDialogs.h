#pragma once

#include <ostream>

#include "session/Dialogs.h"

namespace tormix::cli {

// Dialogs for the command line: each box becomes a line on the error stream and is
// answered with its default button, since a command runs without a person at hand.
class ConsoleDialogs : public Dialogs {
 public:
  explicit ConsoleDialogs(std::ostream& out) : out_(out) {}
  DialogButton ShowMessage(const MessageBoxRequest& request) override;
  void ShowGeneralError(const std::string& text) override;
  void Beep() override;

 private:
  std::ostream& out_;
};

}  // namespace tormix::cli
