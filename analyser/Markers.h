#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analyser/Recording.h"

namespace tormix {

// A marker's two characters as text; empty for no marker.
std::string MarkerText(std::uint16_t marker);
// The marker a text names: one character gets a blank after it, the first two count;
// none for an empty text.
std::optional<std::uint16_t> MarkerFromText(const std::string& text);

// The nearest event from `from` on (forward) or back (backward) whose marker is `marker`.
std::optional<std::int64_t> FindMarker(const Recording& recording, std::uint16_t marker, std::int64_t from,
                                       bool forward);

// Clears the markers of events first .. last (cut to those that exist); true when there
// was an event to clear.
bool ClearMarkers(Recording& recording, std::int64_t first, std::int64_t last);

}  // namespace tormix
