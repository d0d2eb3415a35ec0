#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/status/StatusTexts.h"

namespace tormix {

// What shows the message window: the GUI's list window, the CLI's standard output, a
// recorder in tests. The lines themselves are kept by the MessageLog.
class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  virtual void LineAdded(const std::string& line) = 0;
  virtual void Cleared() = 0;
  // Bring the window up (a failure was logged, or the user or a script asked for it).
  virtual void ShowWindow() = 0;
  virtual void SelectLastLine() = 0;
};

// The message window's list: one line per finished operation, the verify differences and
// the other error lines, kept until cleared. User-interface thread only (workers post
// their lines to it).
class MessageLog {
 public:
  // Null: the lines are kept, nothing shows them.
  void SetDisplay(MessageDisplay* display) { display_ = display; }

  // The result line of an operation; failures bring the window up. The arguments come in
  // the order every caller already uses: the last offset before the first.
  void LogResult(OperationCode code, std::string_view deviceName, std::uint32_t errorCount, std::uint32_t last,
                 std::uint32_t first, bool cancelled, bool success);
  // One difference found by a verify; does not bring the window up, the result line will.
  void AddVerifyError(std::uint32_t offset, std::uint32_t imageValue, std::uint32_t deviceValue);
  // An error the device reported while it was programmed; brings the window up.
  void AddProgrammingError(std::string_view deviceName, std::uint32_t address, std::string_view text);
  void AddMessage(std::string_view text);

  // "Clear Messages".
  void Clear();
  void ShowWindow();
  void SelectLastLine();

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void Add(std::string line);

  MessageDisplay* display_ = nullptr;
  std::vector<std::string> lines_;
};

}  // namespace tormix
