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

CliSession::CliSession(CommandContext& context)
    : dialogs_(context.err),
      statusDisplay_(context.err, context.errIsTerminal),
      messageDisplay_(context.out, &statusDisplay_) {
  StartupOptions options;
  options.backend = context.line.Value("backend").value_or("");
  options.pacing = ParsePacing(context.line);
  options.programDirectory = context.programDirectory;
  session_ = StartSession(options, settings_, dialogs_);
  if (session_) {
    session_->Status().SetDisplay(&statusDisplay_);
    session_->Messages().SetDisplay(&messageDisplay_);
    pump_ = std::make_unique<ConsolePump>(session_->Status());
    session_->SetEventPump(pump_.get());
  }
}

CliSession::~CliSession() { StopSession(std::move(session_)); }

}  // namespace tormix::cli
