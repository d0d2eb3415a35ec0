#include "tests/support/RecordingDialogs.h"

namespace tormix {

DialogButton RecordingDialogs::ShowMessage(const MessageBoxRequest& request) {
  shown_.push_back(request);
  if (answers_.empty()) return request.defaultButton;
  DialogButton answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingDialogs::ShowGeneralError(const std::string& text) {
  shown_.push_back({text, "General Error", DialogIcon::Error, {DialogButton::Ok}, DialogButton::Ok});
}

FileDialogAnswer RecordingDialogs::NextFileAnswer(const FileDialogRequest& request) {
  fileRequests_.push_back(request);
  if (fileAnswers_.empty()) return {};
  FileDialogAnswer answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

std::vector<std::string> RecordingDialogs::Texts() const {
  std::vector<std::string> texts;
  for (const auto& request : shown_) texts.push_back(request.text);
  return texts;
}

}  // namespace tormix
