#include "cli/ConsoleDialogs.h"

#include "cli/VisibleText.h"

namespace tormix::cli {

namespace {
// The box's lines, one each; any other control character of the text (a profile's value
// in a message, say) is shown, not obeyed.
std::string ConsoleText(const std::string& text) {
  std::string lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\r', start);
    lines += VisibleText(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    lines += '\n';
    start = end + 1;
  }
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
