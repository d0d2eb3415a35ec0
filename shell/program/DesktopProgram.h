#pragma once

#include <memory>

#include "session/Session.h"
#include "shell/QtEventPump.h"
#include "shell/QtUiThread.h"
#include "shell/program/ProgramWindows.h"

namespace tormix {

// One run of the desktop program once the start-up routine has brought the session up:
// the event pump, the application's title, and the windows in their order. At its end the
// windows go first, then the session's tear-down.
class DesktopProgram {
 public:
  static constexpr const char* kApplicationTitle = "Tormix v2.3";

  // `session` is what the start-up routine gave: null when it stopped the program, and
  // then no window is made. Null too when the main window's creation stopped it.
  static std::unique_ptr<DesktopProgram> Start(std::unique_ptr<Session> session);
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  Session& session() { return *session_; }
  ProgramWindows& Windows() { return *windows_; }

 private:
  explicit DesktopProgram(std::unique_ptr<Session> session);

  std::unique_ptr<Session> session_;
  std::unique_ptr<QtEventPump> pump_;
  std::unique_ptr<QtUiThread> uiThread_;
  std::unique_ptr<ProgramWindows> windows_;
};

}  // namespace tormix
