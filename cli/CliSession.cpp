#include "cli/CliSession.h"

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "app/Startup.h"

#ifdef TORMIX_QT_SETTINGS
#include "platform/qt/QtSettingsRegistry.h"
#else
#include "platform/MemoryRegistry.h"
#endif

namespace tormix::cli {

namespace {
Pacing ParsePacing(const CommandLine& line) {
  const std::string pacing = line.Value("pacing").value_or("fast");
  if (pacing == "fast") return Pacing::Fast;
  if (pacing == "realtime") return Pacing::Realtime;
  throw UsageError("--pacing takes fast or realtime, not \"" + pacing + "\"");
}

// --stop-after SECONDS in nanoseconds, 0 when not given.
std::uint64_t ParseStopAfter(const CommandLine& line) {
  const auto text = line.Value("stop-after");
  if (!text) return 0;
  double seconds = 0;
  std::size_t used = 0;
  try {
    seconds = std::stod(*text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Up to about four months of bench time, far below where the clock's nanoseconds wrap.
  if (used == 0 || used != text->size() || !(seconds > 0) || seconds > 1e7) {
    throw UsageError("--stop-after takes seconds above 0, such as 0.5, not \"" + *text + "\"");
  }
  return static_cast<std::uint64_t>(std::llround(seconds * 1e9));
}

std::unique_ptr<Registry> OpenSettings(const StartupOptions& options) {
#ifdef TORMIX_QT_SETTINGS
  auto store = std::make_unique<QtSettingsRegistry>(QtSettingsRegistry::UserConfigDirectory());
  // The port settings are kept per backend, so the store must know which one runs before
  // anything reads them.
  store->SelectBackend(ChooseBackend(options, *store));
  return store;
#else
  (void)options;
  return std::make_unique<MemoryRegistry>();
#endif
}
}  // namespace

CliSession::CliSession(CommandContext& context, const std::string& defaultChip, const std::string& defaultSource,
                       const std::string& busTarget)
    : dialogs_(context.err),
      statusDisplay_(context.err, context.errIsTerminal),
      messageDisplay_(context.out, &statusDisplay_) {
  StartupOptions options;
  options.backend = context.line.Value("backend").value_or("");
  options.platform.pacing = ParsePacing(context.line);
  options.platform.programDirectory = context.programDirectory;
  options.platform.benchProfile = context.line.Value("bench").value_or("");
  options.platform.traceFile = context.line.Value("trace").value_or("");
  options.platform.chip = context.line.Value("chip").value_or(options.platform.benchProfile.empty() ? defaultChip : "");
  options.platform.chipImage = context.line.Value("chip-image").value_or("");
  options.platform.signalSource = context.line.Value("source").value_or("");
  options.platform.defaultSignalSource = defaultSource;
  options.platform.stopAfter = ParseStopAfter(context.line);
  options.platform.busTarget = busTarget;
  options.platform.busTargetRate = context.line.Value("rate").value_or("");
  options.platform.busTargetLog = context.line.Value("target-log").value_or("");
  settings_ = OpenSettings(options);
  options.portAccess = &portAccess_;
  session_ = StartSession(options, *settings_, dialogs_);
  if (session_) {
    const std::string notes = session_->Platform().Notes();
    if (!notes.empty()) context.err << notes << '\n';
    session_->Status().SetDisplay(&statusDisplay_);
    session_->Messages().SetDisplay(&messageDisplay_);
    pump_ = std::make_unique<ConsolePump>(session_->Status());
    session_->SetEventPump(pump_.get());
  }
}

CliSession::~CliSession() { StopSession(std::move(session_)); }

}  // namespace tormix::cli
