/*
 * Reads and writes option values directly through the session's settings store, keeping no copy of
 * its own that could go stale.
 */
#include "app/StoredOptionsTargets.h"

#include "analyser/AnalyserSettings.h"
#include "session/SettingsKeys.h"

namespace tormix {

HexDisplaySettings StoredOptionsTargets::HexEditorDisplay() { return ReadHexEditorSettings(session_.Settings()).Display; }

void StoredOptionsTargets::SetHexEditorDisplay(const HexDisplaySettings& display) {
  WriteHexDisplaySettings(session_.Settings(), display);
}

std::uint32_t StoredOptionsTargets::SizeBuffer() { return ReadSizeBuffer(session_); }

// Writes under the Analyser subkey of the current user's settings key.
void StoredOptionsTargets::SetSizeBuffer(std::uint32_t events) {
  RegistrySection(session_.Settings(), Hive::CurrentUser, std::string(kSettingsKey) + "\\Analyser")
      .WriteInteger("SizeBuffer", events);
}

}  // namespace tormix
