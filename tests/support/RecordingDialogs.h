#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "session/Dialogs.h"

namespace tormix {

// Dialogs for tests: every request is recorded, and each box is answered with the next
// scripted answer, or with its default button once the script is used up.
class RecordingDialogs : public Dialogs {
 public:
  DialogButton ShowMessage(const MessageBoxRequest& request) override;
  void ShowGeneralError(const std::string& text) override;
  void Beep() override { ++beeps_; }
  // File dialogs take the next scripted answer too, a cancel once none is left.
  FileDialogAnswer AskOpenFileName(const FileDialogRequest& request) override { return NextFileAnswer(request); }
  FileDialogAnswer AskSaveFileName(const FileDialogRequest& request) override { return NextFileAnswer(request); }
  void AnswerFile(FileDialogAnswer answer) { fileAnswers_.push_back(std::move(answer)); }
  void AnswerFile(const std::string& name) { AnswerFile(FileDialogAnswer{name}); }
  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
  int Beeps() const { return beeps_; }

  void Answer(DialogButton button) { answers_.push_back(button); }
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  // The texts of the boxes shown so far, in order.
  std::vector<std::string> Texts() const;
  void Clear() { shown_.clear(); }

 private:
  FileDialogAnswer NextFileAnswer(const FileDialogRequest& request);

  std::deque<DialogButton> answers_;
  std::deque<FileDialogAnswer> fileAnswers_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<MessageBoxRequest> shown_;
  int beeps_ = 0;
};

}  // namespace tormix
