/*
 * Converts markers between text and their packed form, and finds or clears them in a recording. A
 * marker holds its first character in the high byte and its second in the low one, so "AB" is
 * 0x4142; 0 means no marker.
 */
#include "analyser/Markers.h"

#include <algorithm>

namespace tormix {

std::string MarkerText(std::uint16_t marker) {
  if (marker == 0) return {};
  return {static_cast<char>(marker >> 8), static_cast<char>(marker & 0xFF)};
}

std::optional<std::uint16_t> MarkerFromText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Unsigned, so a character from 0x80 up does not sign-extend over the other byte; "A" alone
  // becomes 0x4120.
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text.size() > 1 ? text[1] : ' ');
  return static_cast<std::uint16_t>(first << 8 | second);
}

std::optional<std::int64_t> FindMarker(const Recording& recording, std::uint16_t marker, std::int64_t from,
                                       bool forward) {
  const auto& markers = recording.SampleMarkers();
  const auto count = static_cast<std::int64_t>(markers.size());
  // The signed index lets a backward search end at -1; a start outside the recording finds
  // nothing.
  for (std::int64_t i = from; i >= 0 && i < count; i += forward ? 1 : -1) {
    if (markers[static_cast<std::size_t>(i)] == marker) return i;
  }
  return std::nullopt;
}

bool ClearMarkers(Recording& recording, std::int64_t first, std::int64_t last) {
  // Without events this is -1, which ends in false below.
  const std::int64_t end = std::min<std::int64_t>(last, static_cast<std::int64_t>(recording.SampleCount()) - 1);
  const std::int64_t begin = std::max<std::int64_t>(first, 0);
  if (begin > end) return false;
  for (std::int64_t i = begin; i <= end; ++i) recording.SetMarker(static_cast<std::uint32_t>(i), 0);
  return true;
}

}  // namespace tormix
