#pragma once

#include <memory>

#include "app/ConsoleDialogs.h"
#include "app/Session.h"
#include "cli/Command.h"
#include "platform/MemoryRegistry.h"
#include "ports/NTDriver.h"

namespace tormix::cli {

// A session started from the common options of a command, with the console's dialogs.
class CliSession {
 public:
  // Throws UsageError for a bad option value; returns with Get() null when the start-up
  // stopped (its message is on the error stream).
  explicit CliSession(CommandContext& context);
  ~CliSession();

  Session* Get() { return session_.get(); }

 private:
  MemoryRegistry settings_;
  ConsoleDialogs dialogs_;
  NTDriverPortAccess portAccess_;
  std::unique_ptr<Session> session_;
};

}  // namespace tormix::cli
