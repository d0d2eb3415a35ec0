/*
 * Keeps the message lines and passes each change on to the display when one is attached. Lines
 * added before that are not replayed to it.
 */
#include "session/status/MessageLog.h"

namespace tormix {

void MessageLog::LogResult(OperationCode code, std::string_view deviceName, std::uint32_t errorCount,
                           std::uint32_t last, std::uint32_t first, bool cancelled, bool success) {
  ResultLine line = FormatResultLine(code, deviceName, errorCount, last, first, cancelled, success);
  Add(std::move(line.text));
  // The line is added first, so the window comes up with it already listed.
  if (line.showWindow) ShowWindow();
}

void MessageLog::AddVerifyError(std::uint32_t offset, std::uint32_t imageValue, std::uint32_t deviceValue) {
  Add(VerifyErrorLine(offset, imageValue, deviceValue));
}

void MessageLog::AddProgrammingError(std::string_view deviceName, std::uint32_t address, std::string_view text) {
  Add(ProgrammingErrorLine(deviceName, address, text));
  ShowWindow();
}

void MessageLog::AddMessage(std::string_view text) { Add(std::string(text)); }

void MessageLog::Clear() {
  lines_.clear();
  if (display_) display_->Cleared();
}

void MessageLog::ShowWindow() {
  if (display_) display_->ShowWindow();
}

void MessageLog::SelectLastLine() {
  if (display_) display_->SelectLastLine();
}

void MessageLog::Add(std::string line) {
  lines_.push_back(std::move(line));
  // The argument has been moved from, so the display gets the stored line; that reference holds
  // only until the list next changes.
  if (display_) display_->LineAdded(lines_.back());
}

}  // namespace tormix
