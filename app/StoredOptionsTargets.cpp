#include "app/StoredOptionsTargets.h"

#include "analyser/AnalyserSettings.h"
#include "session/SettingsKeys.h"

namespace tormix {

std::uint32_t StoredSizeBuffer(Session& session) { return ReadSizeBuffer(session); }

void StoreSizeBuffer(Session& session, std::uint32_t events) {
  RegistrySection(session.Settings(), Hive::CurrentUser, std::string(kSettingsKey) + "\\Analyser")
      .WriteInteger("SizeBuffer", events);
}

HexDisplaySettings StoredOptionsTargets::HexEditorDisplay() { return ReadHexEditorSettings(session_.Settings()).Display; }

void StoredOptionsTargets::SetHexEditorDisplay(const HexDisplaySettings& display) {
  WriteHexDisplaySettings(session_.Settings(), display);
}

}  // namespace tormix
