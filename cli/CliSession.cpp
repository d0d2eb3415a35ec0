#include "cli/CliSession.h"

#include "app/Startup.h"

namespace tormix::cli {

namespace {
Pacing ParsePacing(const CommandLine& line) {
  const std::string pacing = line.Value("pacing").value_or("fast");
  if (pacing == "fast") return Pacing::Fast;
  if (pacing == "realtime") return Pacing::Realtime;
  throw UsageError("--pacing takes fast or realtime, not \"" + pacing + "\"");
}
}  // namespace

CliSession::CliSession(CommandContext& context) : dialogs_(context.err) {
  StartupOptions options;
  options.backend = context.line.Value("backend").value_or("");
  options.pacing = ParsePacing(context.line);
  options.programDirectory = context.programDirectory;
  options.portAccess = &portAccess_;
  session_ = StartSession(options, settings_, dialogs_);
}

CliSession::~CliSession() { StopSession(std::move(session_)); }

}  // namespace tormix::cli
