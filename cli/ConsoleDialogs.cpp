#include "cli/ConsoleDialogs.h"

namespace tormix::cli {

namespace {
std::string ConsoleText(const std::string& text) {
  std::string lines;
  for (char c : text) lines += c == '\r' ? '\n' : c;
  return lines;
}
}  // namespace

DialogButton ConsoleDialogs::ShowMessage(const MessageBoxRequest& request) {
  out_ << request.caption << ": " << ConsoleText(request.text) << '\n';
  return request.defaultButton;
}

void ConsoleDialogs::Beep() { out_ << '\a' << std::flush; }

void ConsoleDialogs::ShowGeneralError(const std::string& text) {
  out_ << "General Error: " << ConsoleText(text) << '\n';
}

}  // namespace tormix::cli
