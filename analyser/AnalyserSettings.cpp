/*
 * Reads the event capacity from the current user's registry and clamps it while still 64 bits
 * wide, so a stored -1 becomes 2 instead of wrapping to 4294967295.
 */
#include "analyser/AnalyserSettings.h"

#include <algorithm>

#include "session/SettingsKeys.h"

namespace tormix {

std::uint32_t ClampSizeBuffer(std::int64_t events) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(events, kMinSizeBuffer, kMaxSizeBuffer));
}

std::uint32_t ReadSizeBuffer(Session& session) {
  RegistrySection section(session.Settings(), Hive::CurrentUser, std::string(kSettingsKey) + "\\Analyser");
  return ClampSizeBuffer(section.ReadInteger("SizeBuffer", kDefaultSizeBuffer));
}

}  // namespace tormix
