/*
 * Puts an event pump, a QtUiThread and the windows on top of a session, and takes them down again
 * in a fixed order.
 */
#include "shell/program/DesktopProgram.h"

#include <QGuiApplication>

#include "app/Startup.h"

namespace tormix {

DesktopProgram::DesktopProgram(std::unique_ptr<Session> session)
    : session_(std::move(session)), pump_(std::make_unique<QtEventPump>(*session_)),
      uiThread_(std::make_unique<QtUiThread>(*session_)) {}

std::unique_ptr<DesktopProgram> DesktopProgram::Start(std::unique_ptr<Session> session) {
  if (!session) return nullptr;
  std::unique_ptr<DesktopProgram> program(new DesktopProgram(std::move(session)));
  QGuiApplication::setApplicationDisplayName(kApplicationTitle);
  program->windows_ = ProgramWindows::Create(*program->session_);
  // Returning here destroys program, whose destructor still stops the session.
  if (!program->windows_) return nullptr;
  return program;
}

DesktopProgram::~DesktopProgram() {
  // These three were made on *session_, so they must go before it is handed to StopSession.
  windows_.reset();
  uiThread_.reset();
  pump_.reset();
  StopSession(std::move(session_));
}

}  // namespace tormix
