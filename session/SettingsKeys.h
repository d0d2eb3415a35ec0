#pragma once

namespace tormix {

// The program's settings key under the current user, and its sections.
inline constexpr const char* kSettingsKey = "Software\\Korvelt\\Tormix2.2";
// Which backend a run uses when no option names one ("sim", "direct" or "ppdev").
inline constexpr const char* kBackendValue = "Backend";
// The message window's bounds (a window-bounds value, app/WindowBounds.h).
inline constexpr const char* kMessageWindowValue = "MessageWindow";

}  // namespace tormix
