#pragma once

#include <memory>

#include "cli/ConsoleDialogs.h"
#include "session/Session.h"
#include "cli/Command.h"
#include "cli/ConsoleStatus.h"
#include "platform/Registry.h"
#include "ports/PortStartup.h"

namespace tormix::cli {

// A session started from the common options of a command, with the console's dialogs,
// status line, message lines and event pump, and the program's settings store (the user's
// own, when the program is built with Qt; one that lasts for the command otherwise).
class CliSession {
 public:
  // Throws UsageError for a bad option value; returns with Get() null when the start-up
  // stopped (its message is on the error stream).
  // `defaultChip`: the bench's socket when neither --chip nor a bench profile says
  // otherwise (device commands put the device's own part in); `defaultSource` the analyser's
  // signal source when neither --source nor the profile names one and the socket is free. --stop-after SECONDS, where the command takes
  // it, presses the bench's Stop Button that long after the source began.
  // `busTarget`: the emulator's target system ("i2c FILE", "microwire 7 8 FILE"), with the
  // command's --rate and --target-log.
  explicit CliSession(CommandContext& context, const std::string& defaultChip = {}, const std::string& defaultSource = {},
                      const std::string& busTarget = {});
  ~CliSession();

  Session* Get() { return session_.get(); }

 private:
  std::unique_ptr<Registry> settings_;
  ConsoleDialogs dialogs_;
  ConsoleStatusDisplay statusDisplay_;
  ConsoleMessageDisplay messageDisplay_;
  std::unique_ptr<ConsolePump> pump_;
  PortStartup portAccess_;
  std::unique_ptr<Session> session_;
};

}  // namespace tormix::cli
